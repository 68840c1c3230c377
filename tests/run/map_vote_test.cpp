// The node vote: the single-player commit and its timing, the strict readers of peer payloads,
// and a co-op member's handling of votes and decisions through the lobby seam.

#include <gtest/gtest.h>

#include "run/map_selection_marker.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

TEST(MapVote, SinglePlayerCommitsAfterTheMarkerPulse) {
  struct Case {
    double speed, before, after;
  };
  for (const Case c : {Case{1.0, 0.5, 0.62}, Case{1.5, 0.34, 0.42}}) {
    RunFixture f(/*animations=*/true);
    f.game.settings.animation_speed = c.speed;
    begin_test_run(f.game, "witch");
    f.click(f.node_button(0, 0));
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
    EXPECT_TRUE(map_vote(f.game)->committing);
    ASSERT_EQ(f.all<MapSelectionMarker>().size(), 1u);
    EXPECT_TRUE(f.all<MapSelectionMarker>()[0]->confirmed);
    EXPECT_TRUE(f.node_button(0, 0)->is_disabled());
    f.driver.pump_seconds(c.before - f.driver.delta());
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::map) << c.speed;
    f.driver.pump_seconds(c.after - c.before);
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::combat) << c.speed;
    EXPECT_EQ(f.game.run.current_row, 1);
  }
}

TEST(MapVote, HeadlessClickEntersAtOnceAndASecondPressDoesNothing) {
  RunFixture f;
  begin_test_run(f.game, "witch");
  f.game.run.tower_map[0][0]["type"] = "rest";
  f.step();
  const Vec2 at = f.centre_of(f.node_button(0, 0));
  f.press_at(at);
  f.press_at(at);
  f.step();
  // The second press may land on the rest page's own "离开" (a live control); never on the old node.
  EXPECT_EQ(f.game.run.current_row, 1);
  EXPECT_EQ(f.game.run.path_taken, (std::vector<int64_t>{0}));
}

TEST(MapVote, ADroppedCommitKeepsItsVote) {
  RunFixture f(/*animations=*/true);
  begin_test_run(f.game, "witch");
  f.click(f.node_button(0, 0));
  f.game.hooks.show_deck(f.game);  // the page changes during the wait
  f.driver.pump_seconds(0.7);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::deck);
  EXPECT_FALSE(map_vote(f.game)->committing);
  EXPECT_EQ(map_vote(f.game)->votes.size(), 1u);
  render_map(f.game);
  f.step();
  EXPECT_EQ(f.all<MapSelectionMarker>().size(), 1u);  // the vote shows again
  EXPECT_EQ(f.game.run.current_row, 0);
}

TEST(MapVotePeerData, StrictReaders) {
  const Value p = Value::parse(R"({"row": 2, "col": 1.0, "sequence": "3", "seed": 4294967296,
                                   "split": 1, "round": 7})");
  EXPECT_EQ(peer_row_or_col(p, "row"), 2);
  EXPECT_EQ(peer_row_or_col(p, "col"), -1);
  EXPECT_EQ(peer_sequence(p), 0);
  EXPECT_EQ(peer_seed(p), 1u);
  EXPECT_FALSE(peer_split(p));
  EXPECT_EQ(peer_round(p), "");
  const Value ok = Value::parse(R"({"col": 0, "sequence": 2, "seed": 4294967295, "split": true,
                                    "round": "1:0:[]", "row": -1})");
  EXPECT_EQ(peer_row_or_col(ok, "row"), -1);
  EXPECT_EQ(peer_sequence(ok), 2);
  EXPECT_EQ(peer_seed(ok), 4294967295u);
  EXPECT_TRUE(peer_split(ok));
  EXPECT_EQ(peer_round(ok), "1:0:[]");
  EXPECT_EQ(peer_round(Value{{"round", std::string(257, 'x')}}), "");
  EXPECT_EQ(peer_sequence(Value::parse(R"({"sequence": 99999999999999})")), 0);
}

// One member of a three-member lobby, its seam filled by hand: member data, an owner and sends.
struct CoopMember {
  CoopMember() {
    f.game.multiplayer.multiplayer_map_seed = 77;
    ShellHooks& h = f.game.hooks;
    h.is_in_lobby = [](const Game&) { return true; };
    h.members = [this](const Game&) {
      std::vector<LobbyMember> out;
      for (int64_t id : member_ids) {
        LobbyMember m;
        m.steam_id = id;
        m.name = "m" + std::to_string(id);
        out.push_back(m);
      }
      return out;
    };
    h.member_count = [this](const Game&) { return static_cast<int64_t>(member_ids.size()); };
    h.local_steam_id = [](const Game&) -> int64_t { return 2; };
    h.has_member = [this](const Game&, int64_t id) {
      return std::find(member_ids.begin(), member_ids.end(), id) != member_ids.end();
    };
    h.lobby_owner_id = [](const Game&) -> int64_t { return 1; };
    h.is_host = [](const Game&) { return false; };
    h.get_member_data = [this](const Game&, int64_t id, std::string_view key) {
      auto it = data.find(std::to_string(id) + std::string(key));
      return it == data.end() ? std::string() : it->second;
    };
    h.set_member_data = [this](Game&, std::string_view key, std::string_view text) {
      data["2" + std::string(key)] = std::string(text);
      return true;
    };
    h.broadcast_game_message = [this](Game&, const Value& payload) {
      sent.push_back(payload);
      return true;
    };
    begin_test_run(f.game, "witch");
    f.step();
  }
  MapVoteController& vote() { return *map_vote(f.game); }
  Value vote_of(int64_t col, int64_t sequence) {
    return Value{
        {"kind", "map_vote"}, {"round", vote().round_id}, {"row", 0}, {"col", col}, {"sequence", sequence}};
  }

  RunFixture f;
  std::vector<int64_t> member_ids = {1, 2, 3};
  std::map<std::string, std::string> data;
  std::vector<Value> sent;
};

TEST(MapVoteCoop, OwnVoteIsStoredReceivedAndBroadcastOnce) {
  CoopMember m;
  m.f.click(m.f.node_button(0, 0));
  ASSERT_EQ(m.sent.size(), 1u);
  EXPECT_EQ(m.sent[0]["sequence"], 1);
  EXPECT_EQ(m.vote().votes.size(), 1u);
  m.vote().receive(2, m.sent[0]);  // the broadcast's own copy comes back: ignored
  EXPECT_EQ(m.vote().sequence, 1);
  EXPECT_FALSE(m.vote().committing);
  EXPECT_EQ(m.f.game.run.current_row, 0);  // a vote never enters on its own
}

TEST(MapVoteCoop, LateSequencesNonMembersAndNonOwnersAreIgnored) {
  CoopMember m;
  m.vote().receive(3, m.vote_of(0, 2));
  m.vote().receive(3, m.vote_of(0, 1));  // late
  EXPECT_EQ(peer_sequence(m.vote().votes[3]), 2);
  m.vote().receive(9, m.vote_of(0, 5));  // not a member
  EXPECT_FALSE(m.vote().votes.count(9));
  Value decision{{"kind", "node_enter"}, {"round", m.vote().round_id}, {"row", 0}, {"col", 0}, {"seed", 5}};
  m.vote().receive(3, decision);  // not the owner
  EXPECT_FALSE(m.vote().committing);
  m.data["1map_node_result"] = "{not json";
  m.vote().poll();
  EXPECT_FALSE(m.vote().committing);
  m.data["1map_node_result"] = std::string(5000, ' ') + decision.dump();
  m.vote().poll();
  EXPECT_FALSE(m.vote().committing);
}

// A member that missed the host's broadcast enters from the host's member data at the next poll,
// with the run generator reseeded from the decision.
TEST(MapVoteCoop, MissedDecisionIsReadFromTheHostsMemberData) {
  CoopMember m;
  m.data["1map_node_result"] = Value{
      {"kind", "node_enter"}, {"round", m.vote().round_id}, {"row", 0}, {"col", 0}, {"seed", 123},
      {"split", false}}.dump();
  m.f.driver.pump_seconds(0.4);
  EXPECT_EQ(m.f.game.shell.current_screen, ScreenId::combat);
  EXPECT_EQ(m.f.game.run.current_row, 1);
  EXPECT_FALSE(m.f.game.multiplayer.multiplayer_applying_node);
}

}  // namespace
}  // namespace qv

// The node vote across a lobby of several games in one process: the host's decision, the shared
// reseed, the badges every member sees, and the paths a lost, late or stale message takes.

#include <gtest/gtest.h>

#include <set>

#include "platform/controls/panel.h"
#include "run/relic_grant.h"
#include "support/fake_lobby.h"

namespace qv {
namespace {

using test::FakeLobby;

// Row 3 reached by columns 0, 1, 2: its columns 2 and 3 both follow the route.
constexpr int64_t ROW = 3;
const std::vector<int64_t> PATH = {0, 1, 2};

void vote_all(FakeLobby& lobby, const std::vector<int64_t>& cols) {
  for (size_t i = 0; i < cols.size(); ++i) {
    lobby[i].click(lobby[i].node_button(ROW, cols[i]));
    lobby.settle();
  }
}

// The badges on one member's page, by the member they stand for.
std::map<int64_t, Control*> badges(test::RunFixture& f) {
  std::map<int64_t, Control*> out;
  for (Panel* p : f.all<Panel>()) {
    if (p->has_meta("map_vote_badge")) out[p->get_meta_int("map_vote_badge", -1)] = p;
  }
  return out;
}

Vec2 badge_destination(test::RunFixture& f, int64_t col, int slot) {
  Control* b = f.node_button(ROW, col);
  return b->get_position() +
         Vec2(b->get_size().x / 2 - 17 + 36.0f * static_cast<float>(slot), b->get_size().y - 2);
}

TEST(MapVoteLobby, EveryMemberEntersTheHostsChoiceWithTheSameGenerator) {
  struct Case {
    std::vector<int64_t> cols;
    std::set<int64_t> allowed;
    std::string lead;
  };
  const Case cases[] = {
      {{2, 2, 3}, {2, 3}, "意见不同，随机前往："},
      {{2, 2, 2}, {2}, "即将前往："},
  };
  for (const Case& c : cases) {
    FakeLobby lobby(3, /*animations=*/true);
    lobby.begin_run("witch");
    lobby.place(ROW, 2, PATH);
    vote_all(lobby, c.cols);
    lobby.step();
    for (size_t i = 0; i < lobby.size(); ++i) {
      EXPECT_TRUE(lobby.vote(i).committing) << c.lead << " member " << i;
      ASSERT_TRUE(lobby.vote(i).status.get());
      EXPECT_EQ(lobby.vote(i).status.get()->get_text().rfind(c.lead, 0), 0u)
          << lobby.vote(i).status.get()->get_text();
    }
    lobby.pump_seconds(0.7);
    const RunState& host = lobby.game(0).run;
    EXPECT_EQ(host.current_row, ROW + 1);
    EXPECT_TRUE(c.allowed.count(host.current_col)) << host.current_col;
    for (size_t i = 1; i < lobby.size(); ++i) {
      EXPECT_EQ(lobby.game(i).run.path_taken, host.path_taken) << c.lead << " member " << i;
      EXPECT_EQ(lobby.game(i).shell.current_screen, lobby.game(0).shell.current_screen);
      EXPECT_EQ(lobby.game(i).shell.rng.state(), lobby.game(0).shell.rng.state())
          << c.lead << " member " << i;
    }
  }
}

TEST(MapVoteLobby, BadgesOnOneNodeSitSideBySide) {
  FakeLobby lobby(3);
  lobby.begin_run("witch");
  lobby.place(ROW, 2, PATH);
  vote_all(lobby, {2, 2});
  lobby.step();
  test::RunFixture& third = lobby[2];  // a member that has not voted sees both
  auto shown = badges(third);
  ASSERT_EQ(shown.size(), 2u);
  const Vec2 first = shown.at(lobby.id(0))->get_position();
  const Vec2 second = shown.at(lobby.id(1))->get_position();
  EXPECT_EQ(first, badge_destination(third, 2, 0));
  EXPECT_FLOAT_EQ(second.x - first.x, 36.0f);
  EXPECT_FLOAT_EQ(second.y, first.y);
  EXPECT_EQ(shown.at(lobby.id(1))->get_size(), Vec2(34, 34));
}

// A changed vote slides its badge; a stale copy of the earlier vote arriving afterwards is ignored.
TEST(MapVoteLobby, AChangedVoteSlidesAndALateEarlierVoteIsIgnored) {
  FakeLobby lobby(3, /*animations=*/true);
  lobby.begin_run("witch");
  lobby.place(ROW, 2, PATH);
  std::vector<std::string> member_chat;
  lobby.net.faults.choose = [&](SteamId to, const Value& event) {
    if (to == static_cast<SteamId>(lobby.id(0)) && get_int(event, "sender", 0) == lobby.id(1))
      member_chat.push_back(get_string(event, "text"));
    return FaultPlan::Fault::none;
  };
  test::RunFixture& watcher = lobby[0];
  lobby[1].click(lobby[1].node_button(ROW, 2));
  lobby.pump_seconds(0.3);
  Control* badge = badges(watcher).at(lobby.id(1));
  EXPECT_EQ(badge->get_position(), badge_destination(watcher, 2, 0));

  lobby[1].click(lobby[1].node_button(ROW, 3));
  lobby.settle();
  lobby.pump_seconds(0.1);
  const Vec2 from = badge_destination(watcher, 2, 0), to = badge_destination(watcher, 3, 0);
  EXPECT_GT(badge->get_position().x, from.x);
  EXPECT_LT(badge->get_position().x, to.x);
  lobby.pump_seconds(0.2);
  EXPECT_EQ(badge->get_position(), to);

  ASSERT_EQ(member_chat.size(), 2u);
  lobby.net.faults.choose = nullptr;
  ASSERT_TRUE(lobby.game(1).hooks.broadcast_game_message(lobby.game(1), Value::parse(member_chat[0])));
  lobby.settle();
  lobby.pump_seconds(0.4);
  EXPECT_EQ(peer_sequence(lobby.vote(0).votes.at(lobby.id(1))), 2);
  EXPECT_EQ(peer_row_or_col(lobby.vote(0).votes.at(lobby.id(1)), "col"), 3);
  EXPECT_EQ(badges(watcher).at(lobby.id(1))->get_position(), to);
}

// The host waits for a member still on the reward page, and decides at the first poll after that
// member's "map" and floor reach it (member data arrives a second late here; votes come at once).
TEST(MapVoteLobby, TheHostWaitsForAMemberOnTheRewardPage) {
  FakeLobby lobby(3);
  lobby.begin_run("witch");
  lobby.place(ROW, 2, PATH);
  Game& late = lobby.game(2);
  late.run.reward_cards = pick_unique_cards(late, 3);
  late.run.last_reward_gold = 20;
  late.hooks.render_reward(late);
  lobby.settle();
  lobby.net.faults.replication_delay_ms = 1000;

  vote_all(lobby, {2, 3});
  lobby[2].click(lobby[2].find_text("跳过"));
  ASSERT_EQ(late.shell.current_screen, ScreenId::map);
  lobby[2].click(lobby[2].node_button(ROW, 2));
  lobby.settle();
  EXPECT_EQ(lobby.vote(0).votes.size(), 3u);  // every vote is in, by message

  double waited = 0;
  const double frame = lobby[0].driver.delta();
  while (lobby.game(0).run.current_row == ROW && waited < 3.0) {
    lobby.step();
    waited += frame;
  }
  EXPECT_GE(waited, 1.0);
  EXPECT_LE(waited, 1.0 + 0.35 + 2 * frame);
  lobby.step();  // the decision reaches the others
  for (size_t i = 0; i < lobby.size(); ++i) EXPECT_EQ(lobby.game(i).run.current_row, ROW + 1) << i;
}

// A member whose copy of the decision is lost enters from the host's member data at its next
// poll; the others entered at once.
TEST(MapVoteLobby, AMemberThatMissedTheDecisionEntersFromTheHostsData) {
  FakeLobby lobby(3);
  lobby.begin_run("witch");
  lobby.place(ROW, 2, PATH);
  lobby.net.faults.choose = [&](SteamId to, const Value& event) {
    const bool decision = get_string(event, "text").find("node_enter") != std::string::npos;
    return decision && to == static_cast<SteamId>(lobby.id(2)) ? FaultPlan::Fault::drop
                                                               : FaultPlan::Fault::none;
  };
  vote_all(lobby, {3, 3, 3});
  EXPECT_EQ(lobby.game(0).run.current_row, ROW + 1);
  EXPECT_EQ(lobby.game(1).run.current_row, ROW + 1);
  EXPECT_EQ(lobby.game(2).run.current_row, ROW);
  lobby.pump_seconds(0.35 + lobby[2].driver.delta());
  EXPECT_EQ(lobby.game(2).run.current_row, ROW + 1);
  EXPECT_EQ(lobby.game(2).run.current_col, 3);
  EXPECT_EQ(lobby.game(2).shell.rng.state(), lobby.game(0).shell.rng.state());
}

// A member that vanishes stops counting: the two left decide between themselves.
TEST(MapVoteLobby, AMemberThatLeavesNoLongerHoldsTheVote) {
  FakeLobby lobby(3);
  lobby.begin_run("witch");
  lobby.place(ROW, 2, PATH);
  vote_all(lobby, {2, 2});
  EXPECT_EQ(lobby.game(0).run.current_row, ROW);
  lobby.remove(2);
  lobby.pump_seconds(0.4);
  EXPECT_EQ(lobby.game(0).run.current_row, ROW + 1);
  EXPECT_EQ(lobby.game(1).run.current_row, ROW + 1);
  EXPECT_EQ(lobby.game(1).shell.rng.state(), lobby.game(0).shell.rng.state());
}

// The host leaves the map while its commit waits: the others go on, and back on the map the host
// takes its own stored decision, so it joins them on the same node with the same generator.
TEST(MapVoteLobby, AHostCommitDroppedByAScreenChangeIsTakenUpAgain) {
  FakeLobby lobby(3, /*animations=*/true);
  lobby.begin_run("witch");
  lobby.place(ROW, 2, PATH);
  vote_all(lobby, {2, 3, 3});
  Game& host = lobby.game(0);
  host.hooks.show_deck(host);
  lobby.pump_seconds(0.7);
  EXPECT_EQ(host.run.current_row, ROW);
  EXPECT_FALSE(lobby.vote(0).committing);
  EXPECT_EQ(lobby.game(1).run.current_row, ROW + 1);

  render_map(host);
  lobby.pump_seconds(0.35 + 0.7);
  EXPECT_EQ(host.run.path_taken, lobby.game(1).run.path_taken);
  EXPECT_EQ(host.shell.rng.state(), lobby.game(1).shell.rng.state());
}

}  // namespace
}  // namespace qv

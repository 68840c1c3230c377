// Three real game processes fight one co-op combat together: they meet in a private room, start,
// vote into the first fight and play it to its end by script, each pressing its own cards and its
// end-turn button. Every member ends on the reward page with the same digest of the shared enemy.
// Then the same with the host's process killed by its id in the middle of the first enemy round:
// the two left go on under the new host and end the fight agreeing.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "broker_process.h"
#include "core/value.h"
#include "scripted_games.h"

namespace qv::test {
namespace {

constexpr const char* kPassword = "ink-and-iron";
// How long the broker waits on a silent peer; the killed host is gone for the others after this.
constexpr uint32_t kPeerTimeoutMs = 2000;
// Each game's own bound: three minutes of frames at the online pace.
constexpr int kGameFrames = 60 * 180;

// From the co-op room to the end of the first fight: the map's tour skipped, the first reachable
// node voted for (the host picks it among the votes), the fight played.
std::string into_the_fight() {
  return R"(
  {"step": "wait_screen", "screen": "map", "timeout": 40},
  {"step": "click", "text": "跳过引导"},
  {"step": "vote_node"},
  {"step": "wait_screen", "screen": "combat", "timeout": 20},)";
}

// The fight played to its end, the combat record written, and the game ended once `others` have
// written theirs (so no member leaves while another still fights).
std::string to_the_end(const std::string& name, const std::vector<std::string>& others) {
  std::string s = R"(
  {"step": "play_combat", "timeout": 150},
  {"step": "dump_combat", "file": ")" +
                  name + R"(.combat.json"},)";
  for (const std::string& o : others)
    s += "\n  {\"step\": \"wait_file\", \"file\": \"" + o + ".combat.json\", \"timeout\": 60},";
  return s + "\n  {\"step\": \"quit\"}\n]\n";
}

// The first turn ended at once, without a card: three players can fell a weak enemy within their
// first turn, and the fight with a killed host needs an enemy round.
constexpr const char* kEndFirstTurn = R"(
  {"step": "click", "text": "结束回合", "timeout": 20},)";

std::string host_script(const std::string& ending, const std::string& first_turn = "") {
  return "[" + to_coop_screen() + host_starts_private_room(kPassword, 3) + into_the_fight() + first_turn +
         ending;
}

std::string guest_script(const std::string& ending, const std::string& first_turn = "") {
  return "[" + to_coop_screen() + guest_joins_private_room(kPassword) + into_the_fight() + first_turn +
         ending;
}

// Whether the text holds a CJK ideograph (the game's player-facing lines are Chinese).
bool has_chinese(const std::string& text) {
  // U+4E00..U+9FFF are three bytes in UTF-8 with a lead byte of 0xE4..0xE9.
  for (unsigned char c : text)
    if (c >= 0xE4 && c <= 0xE9) return true;
  return false;
}

TEST(CoopFightProcesses, ThreeGamesPlayOneFightToVictoryAndAgree) {
  BrokerProcess broker(kPeerTimeoutMs, 200);
  ASSERT_TRUE(broker.running());
  ScriptedGames games("qv_coop_fight", kGameFrames);
  games.add("host", host_script(to_the_end("host", {"ann", "bea"})));
  games.add("ann", guest_script(to_the_end("ann", {"host", "bea"})));
  games.add("bea", guest_script(to_the_end("bea", {"host", "ann"})));
  ASSERT_TRUE(games.start(broker.port()));
  games.finish(std::chrono::seconds(190));
  std::map<std::string, Value> records = games.records(".combat.json");
  if (::testing::Test::HasFailure()) return;

  const Value& host = records["host"];
  EXPECT_TRUE(get_bool(host, "is_host"));
  for (const auto& [name, r] : records) {
    SCOPED_TRACE(name);
    EXPECT_EQ(r["outcome"], "victory");
    EXPECT_EQ(r["screen"], "reward");
    EXPECT_EQ(get_int(r, "enemy_hp", -1), 0);
    EXPECT_GT(get_int(r, "player_hp", 0), 0);
    EXPECT_EQ(r["coop_combat_digest"], host["coop_combat_digest"]);
    EXPECT_EQ(r["enemy_turn"], host["enemy_turn"]);
    EXPECT_TRUE(get_bool(r, "in_lobby"));
  }
}

TEST(CoopFightProcesses, TheTwoLeftFinishTheFightWhenTheHostDiesInAnEnemyRound) {
  BrokerProcess broker(kPeerTimeoutMs, 200);
  ASSERT_TRUE(broker.running());
  ScriptedGames games("qv_coop_fight_host_killed", kGameFrames);
  // Once the first enemy round is under way the host writes where the fight stands and stands
  // still there (nothing more of the round reaches it) until it is killed.
  games.add("host", host_script(R"(
  {"step": "play_combat", "until": "enemy_round", "file": "host.enemy_round.json", "hold": 120,
   "timeout": 120},
  {"step": "quit", "code": 9}
]
)",
                                kEndFirstTurn));
  games.add("ann", guest_script(to_the_end("ann", {"bea"}), kEndFirstTurn));
  games.add("bea", guest_script(to_the_end("bea", {"ann"}), kEndFirstTurn));
  ASSERT_TRUE(games.start(broker.port()));
  ASSERT_TRUE(games.wait_for_file("host.enemy_round.json", std::chrono::seconds(120)))
      << "the host never reached an enemy round:\n"
      << games.log("host");
  const auto killed_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(games.kill_game("host"));
  const Value at_kill = games.read_record("host.enemy_round.json");
  ASSERT_TRUE(at_kill.is_object());
  EXPECT_EQ(at_kill["outcome"], "fighting");
  games.finish(std::chrono::seconds(150));
  const double seconds_after =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - killed_at).count();
  std::map<std::string, Value> records = games.records(".combat.json");
  if (::testing::Test::HasFailure()) return;

  const Value& ann = records["ann"];
  const Value& bea = records["bea"];
  EXPECT_EQ(ann["outcome"], bea["outcome"]);
  if (ann["outcome"] == "victory") {
    // One of the two took the host's place, and the rounds went on past the one cut short.
    EXPECT_NE(get_bool(ann, "is_host"), get_bool(bea, "is_host"));
    EXPECT_GT(get_int(ann, "enemy_turn", 0), get_int(at_kill, "enemy_turn", 0));
    for (const Value* r : {&ann, &bea}) {
      EXPECT_EQ((*r)["screen"], "reward");
      EXPECT_EQ((*r)["coop_combat_digest"], ann["coop_combat_digest"]);
      EXPECT_EQ(get_int(*r, "enemy_hp", -1), 0);
    }
  } else {
    // Or the room was lost with its host: both back on the co-op screen, told why.
    for (const Value* r : {&ann, &bea}) {
      EXPECT_EQ((*r)["outcome"], "left");
      EXPECT_TRUE(has_chinese(get_string(*r, "status_message"))) << (*r).dump();
    }
  }
  RecordProperty("seconds_after_the_kill", std::to_string(seconds_after));
}

}  // namespace
}  // namespace qv::test

// No member acts for another in a round: the host's kinds count only from the lobby owner, and a
// report is only ever kept under the member that sent it.
#include <gtest/gtest.h>

#include "coop_round_fixture.h"

namespace qv::test {
namespace {

TEST(CoopRoundAuthority, HostKindsFromAGuestAreIgnoredEverywhere) {
  struct Case {
    const char* name;
    Value payload;
  };
  const Value dead_enemy{{"enemy_id", "origami_hound"}, {"enemy_hp", 0}, {"enemy_turn", 1}};
  const std::vector<Case> cases = {
      {"enemy_phase", Value{{"kind", "enemy_phase"}, {"round", 0}, {"enemy_state", dead_enemy}}},
      {"round_commit", Value{{"kind", "round_commit"},
                             {"round", 0},
                             {"enemy_state", dead_enemy},
                             {"all_defeated", false},
                             {"enemy_defeated", true}}},
      {"round_commit all defeated",
       Value{{"kind", "round_commit"}, {"round", 0}, {"all_defeated", true}, {"enemy_defeated", false}}},
      {"combat_defeat", Value{{"kind", "combat_defeat"}, {"round", 0}}},
  };
  for (const Case& k : cases) {
    RoundParty p(3);
    CoopMember& forger = *p.members[1];
    // Also while the round is waiting for exactly such a message.
    p.end_turn(p.host());
    p.end_turn(*p.members[2]);
    p.h.pump(3);
    const Value before = RoundParty::shared(p.host());
    p.send(forger, k.payload);
    p.h.pump(20);
    for (CoopMember* m : p.members) {
      EXPECT_EQ(m->screen(), ScreenId::combat) << k.name;
      EXPECT_EQ(RoundParty::shared(*m), before) << k.name;
      EXPECT_EQ(m->game.multiplayer.multiplayer_enemy_phase_started_round, -1) << k.name;
      EXPECT_TRUE(m->game.multiplayer.multiplayer_last_round_commit_payload.empty()) << k.name;
    }
    // The round itself still completes from the real host.
    p.end_turn(forger);
    EXPECT_TRUE(p.settle()) << k.name;
    for (CoopMember* m : p.members) EXPECT_EQ(m->game.combat.enemy_turn, 1) << k.name;
  }
}

TEST(CoopRoundAuthority, AReportIsKeptOnlyUnderItsSender) {
  RoundParty p(3);
  CoopMember& host = p.host();
  CoopMember& a = *p.members[1];
  CoopMember& b = *p.members[2];
  // A names B as the member reporting; the stamped sender is what counts.
  const std::string b_id = std::to_string(p.id(b));
  p.send(a, Value{{"kind", "turn_ready"},
                  {"round", 0},
                  {"enemy_delta", Value::object()},
                  {"player_defeated", false},
                  {"sender", p.id(b)},
                  {"steam_id", p.id(b)},
                  {"member", b_id}});
  p.h.pump(3);
  const Value& states = host.game.multiplayer.multiplayer_turn_ready_states;
  ASSERT_EQ(states.size(), 1u);
  EXPECT_TRUE(states.contains(std::to_string(p.id(a))));
  // Host-bound kinds do nothing at another member.
  for (CoopMember* m : {&a, &b}) EXPECT_TRUE(m->game.multiplayer.multiplayer_turn_ready_states.empty());

  // B's own end of turn still counts as B's: the host waits for its own report only.
  p.end_turn(b);
  p.h.pump(3);
  EXPECT_EQ(states.size(), 2u);
  EXPECT_FALSE(host.game.multiplayer.multiplayer_resolving_enemy_round);

  // In the enemy half B misses the start for a while; A's copy of its report naming B is A's.
  p.muted[&b].insert("enemy_phase");
  p.end_turn(host);
  const Value& results = host.game.multiplayer.multiplayer_round_results;
  const std::string a_id = std::to_string(p.id(a));
  ASSERT_TRUE(p.h.pump_until([&] { return results.contains(a_id); }));
  Value forged = p.got(host, "round_result", p.id(a)).front();
  forged["sender"] = p.id(b);
  forged["member"] = b_id;
  p.send(a, forged);
  p.h.pump(3);
  EXPECT_FALSE(results.contains(b_id));
  EXPECT_EQ(results.size(), 2u);
  // Members keep the reports too (for a host change), under the same rule.
  for (CoopMember* m : {&a, &b}) EXPECT_FALSE(m->game.multiplayer.multiplayer_round_results.contains(b_id));
  // The host's re-sent enemy phase reaches B once its messages get through again.
  p.muted[&b].clear();
  ASSERT_TRUE(p.settle());
  for (CoopMember* m : p.members) EXPECT_EQ(m->game.combat.enemy_turn, 1);
}

}  // namespace
}  // namespace qv::test

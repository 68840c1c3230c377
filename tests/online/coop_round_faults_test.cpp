// Rounds over a faulty network: lost, doubled, reordered and late copies change nothing of what
// is committed, and every member resolves each enemy round exactly once.
#include <gtest/gtest.h>

#include "coop_round_fixture.h"

namespace qv::test {
namespace {

TEST(CoopRoundFaults, EveryRoundCommitsOnceOnEveryMember) {
  struct Case {
    const char* name;
    FaultPlan plan;
  };
  FaultPlan lost;
  lost.drop = 0.3;
  lost.duplicate = 0.3;
  FaultPlan shuffled;
  shuffled.reorder = 0.4;
  shuffled.delay = 0.3;
  shuffled.delay_ms = 400;
  FaultPlan late_data;
  late_data.drop = 0.5;
  late_data.replication_delay_ms = 300;
  late_data.coalesce = true;
  const std::vector<Case> cases = {{"lost and doubled copies", lost},
                                   {"reordered and late copies", shuffled},
                                   {"late, coalesced data", late_data}};
  constexpr int kRounds = 4;
  for (const Case& k : cases) {
    RoundParty p(3);
    p.h.net.faults = k.plan;
    for (int round = 1; round <= kRounds; ++round) {
      for (CoopMember* m : p.members) p.end_turn(*m);
      ASSERT_TRUE(p.settle(30)) << k.name << " round " << round;
      for (CoopMember* m : p.members) {
        EXPECT_EQ(m->game.combat.enemy_turn, round) << k.name;
        EXPECT_EQ(m->screen(), ScreenId::combat) << k.name;
        EXPECT_FALSE(m->game.combat.combat_animating) << k.name;
        // Each member's own copy of the enemy hit it once a round, so the players stay equal too.
        EXPECT_EQ(m->game.run.player_hp, p.host().game.run.player_hp) << k.name;
        EXPECT_EQ(RoundParty::shared(*m), RoundParty::shared(p.host())) << k.name;
      }
    }
    EXPECT_LT(p.host().game.run.player_hp, p.host().game.run.player_max_hp) << k.name;
  }
}

}  // namespace
}  // namespace qv::test

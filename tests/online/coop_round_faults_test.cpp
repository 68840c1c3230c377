// Rounds over a faulty network: lost, doubled, reordered and late copies change nothing of what
// is committed, and every member resolves each enemy round exactly once.
#include <gtest/gtest.h>

#include "coop_round_fixture.h"
#include "support/coop_bot.h"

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

// Card messages travel ahead of the rest: the next round's first play can reach a member before
// the commit of the round it is still in. The play's enemy is the committed one moved on, so the
// member ends its round there, and the commit, when it comes, takes nothing back.
TEST(CoopRoundFaults, APlayOvertakingTheRoundCommitEndsTheRoundOnItsEnemy) {
  for (const FirstPlayer& k : FIRST_PLAYERS) {
    RoundParty p(3);
    CoopMember& late = *p.members[1];
    CoopMember& player = *p.members[k.player];
    p.muted[&late].insert("round_commit");
    ASSERT_TRUE(p.everyone_ends_the_first_turn(player)) << k.name;
    ASSERT_EQ(late.game.multiplayer.multiplayer_round_number, 0) << k.name;
    const size_t hand = late.game.combat.hand.size();

    CoopBot bot(player, 5);
    const std::vector<int64_t> cards = bot.affordable();
    ASSERT_FALSE(cards.empty()) << k.name;
    spawn(play_card(player.game, cards.front()));
    const std::string key = std::to_string(p.id(player)) + ":1";
    ASSERT_TRUE(p.h.pump_until([&] {
      return late.game.multiplayer.multiplayer_logged_card_actions.contains(key) &&
             p.host().game.multiplayer.multiplayer_host_action_owner == 0;
    })) << k.name;
    p.h.pump(3);
    const MultiplayerState& m = late.game.multiplayer;
    EXPECT_EQ(m.multiplayer_round_number, -1) << k.name;
    EXPECT_FALSE(m.multiplayer_resolving_enemy_round) << k.name;
    EXPECT_EQ(late.game.combat.enemy_turn, 1) << k.name;
    EXPECT_EQ(RoundParty::shared(late), RoundParty::shared(p.host())) << k.name;

    // The commit arrives after all: a round gone by.
    p.muted[&late].clear();
    p.send(p.host(), p.host().game.multiplayer.multiplayer_last_round_commit_payload);
    p.h.pump(5);
    EXPECT_EQ(RoundParty::shared(late), RoundParty::shared(p.host())) << k.name;
    EXPECT_EQ(late.game.combat.enemy_turn, 1) << k.name;
    EXPECT_EQ(late.game.combat.hand.size(), hand) << k.name << ": no second turn start";
    EXPECT_FALSE(late.game.combat.combat_animating) << k.name;
  }
}

}  // namespace
}  // namespace qv::test

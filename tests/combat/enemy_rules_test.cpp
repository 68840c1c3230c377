// The enemy's reactions to cards, its end-of-turn rules, the archive dragon's thresholds, the pile
// operations of its intents and card seals.

#include <gtest/gtest.h>

#include "combat/card_seals.h"
#include "combat/enemy_rules.h"
#include "combat/statuses.h"
#include "combat_fixture.h"

namespace qv {
namespace {

// The fixture gives the tests a witch at 70 life against an enemy at 100 of 100 life, so an
// enemy_hp of 35 also reads as 35 percent.
class EnemyRulesTest : public test::CombatTest {
 protected:
  void SetUp() override {
    start({"origami_hound"}, "witch");
    g.run.player_hp = 70;
    // Assigning a whole new map drops the rule keys the started enemy came with. A test switches a
    // rule on by writing its key into c.enemy or its field in c.
    c.enemy = Value{{"name", "折纸猎犬"}, {"max_hp", 100}};
    c.enemy_hp = 100;
    c.enemy_block = 0;
  }
};

// Each of the three matching cards costs 5 life, 70 - 3 * 5 = 55, while the ready flag lets the
// block of 3 through once. The skill does not match the decree, so life stays at 55.
TEST_F(EnemyRulesTest, DecreeCostsLifeEveryCardAndBlocksOnce) {
  c.enemy_decree = "攻击";
  c.enemy_decree_block_ready = true;
  for (int i = 0; i < 3; ++i) handle_enemy_card_played(g, "攻击");
  EXPECT_EQ(g.run.player_hp, 55);
  EXPECT_EQ(c.enemy_block, 3);
  EXPECT_EQ(c.player_cards_played_this_turn, 3);
  EXPECT_EQ(get_int(c.player_card_types_this_turn, "攻击"), 3);
  handle_enemy_card_played(g, "技能");
  EXPECT_EQ(g.run.player_hp, 55);
}

// The assault stance multiplies what the player takes by 1.25 and rounds up. The attack meets only
// enemy_thorns and the skill only enemy_skill_thorns: the second card costs 5 + 5 = 10, and 17
// would mean that both thorns had answered it.
TEST_F(EnemyRulesTest, ThornsAndPunishmentAreScaledByTheStance) {
  h.set_character("swordsman");
  c.swordsman_stance = "assault";
  c.enemy_thorns = 5;
  c.enemy_skill_thorns = 4;
  c.enemy["every_n_cards"] = 2;
  c.enemy["card_punish_damage"] = 4;
  handle_enemy_card_played(g, "攻击");  // thorns ceil(6.25) = 7
  EXPECT_EQ(g.run.player_hp, 63);
  handle_enemy_card_played(g, "技能");  // skill thorns 5, second card punishment 5
  EXPECT_EQ(g.run.player_hp, 53);
}

// The second attack must leave the block at 4; a rule that ignored the turn's type counts would
// give 8.
TEST_F(EnemyRulesTest, FirstCardBlockOnlyOnTheTurnsFirstOfItsType) {
  c.enemy["first_attack_block"] = 4;
  handle_enemy_card_played(g, "攻击");
  handle_enemy_card_played(g, "攻击");
  EXPECT_EQ(c.enemy_block, 4);
  EXPECT_TRUE(logged("折纸猎犬借红线获得 4 点格挡。"));
}

// Losing the last layer wipes the block of 9 and adds 2 vulnerable. The second attack finds no
// layer, so it must neither repeat the break nor push the count below 0.
TEST_F(EnemyRulesTest, ScriptLayersBreakToVulnerable) {
  c.enemy["boss_mode"] = "ninefold_script";
  c.enemy_script_layers = 1;
  c.enemy_block = 9;
  handle_enemy_card_played(g, "攻击");
  EXPECT_EQ(c.enemy_block, 0);
  EXPECT_EQ(c.enemy_vulnerable, 2);
  handle_enemy_card_played(g, "攻击");
  EXPECT_EQ(c.enemy_vulnerable, 2);
  EXPECT_EQ(c.enemy_script_layers, 0);
}

// Ending the turn with 1 energy under energy_empty costs 12 life, 70 to 58, and clears the decree.
// Thorns whose timer runs out fall back to permanent_thorns, here 2, and not to 0. The card counts
// move to the last-turn fields before this turn's are reset.
TEST_F(EnemyRulesTest, EndOfTurnTimersAndCounts) {
  c.enemy["permanent_thorns"] = 2;
  c.enemy_thorns = 6;
  c.enemy_thorns_turns = 1;
  c.enemy_skill_thorns = 3;
  c.enemy_skill_thorns_turns = 0;  // no timer: stays for good
  c.enemy_decree = "energy_empty";
  c.player_energy = 1;
  c.player_weak = 1;
  c.player_dampen_block_turns = 0;
  c.player_cards_played_this_turn = 4;
  c.player_card_types_this_turn["防御"] = 4;
  resolve_enemy_end_player_turn_rules(g);
  EXPECT_EQ(g.run.player_hp, 58);
  EXPECT_EQ(c.enemy_decree, "");
  EXPECT_EQ(c.enemy_thorns, 2);
  EXPECT_EQ(c.enemy_skill_thorns, 3);
  EXPECT_EQ(c.player_weak, 0);
  EXPECT_EQ(c.player_dampen_block_turns, 0);
  EXPECT_EQ(c.player_cards_played_last_turn, 4);
  EXPECT_EQ(get_int(c.player_card_types_last_turn, "防御"), 4);
  EXPECT_EQ(c.player_card_types_this_turn, empty_card_type_counts());

  // The opposite decree charges the same 12 life for ending the turn with no energy, 58 to 46.
  c.enemy_decree = "energy_reserve";
  c.player_energy = 0;
  resolve_enemy_end_player_turn_rules(g);
  EXPECT_EQ(g.run.player_hp, 46);
}

// In multiplayer this call leaves the decree and the thorn timer as they are, where the
// single-player path above would clear the one and count down the other.
TEST_F(EnemyRulesTest, CoopKeepsDecreeAndThornTimers) {
  g.run.game_mode = "multiplayer";
  c.enemy_decree = "技能";
  c.enemy_thorns = 3;
  c.enemy_thorns_turns = 1;
  resolve_enemy_end_player_turn_rules(g);
  EXPECT_EQ(c.enemy_decree, "技能");
  EXPECT_EQ(c.enemy_thorns_turns, 1);
}

TEST_F(EnemyRulesTest, AfterCardFirstHitStrengthAndDebuffGuard) {
  c.enemy["on_first_hit_strength"] = 2;
  c.enemy_first_hit_strength_ready = true;
  c.enemy_debuff_guard_ready = true;
  c.enemy_freeze = 1;
  const int64_t before = 1;
  c.enemy_vulnerable = 2;  // the card added 2 vulnerable
  // The guard compares the debuff total with the one from before the card: freeze 1 plus
  // vulnerable 2 is 3, more than 1. It then strips two layers, the freeze and one vulnerable,
  // gives 3 block and is spent.
  handle_enemy_after_card(g, before, 5);
  EXPECT_EQ(c.enemy_strength, 2);
  EXPECT_FALSE(c.enemy_first_hit_strength_ready);
  EXPECT_EQ(c.enemy_freeze, 0);
  EXPECT_EQ(c.enemy_vulnerable, 1);
  EXPECT_EQ(c.enemy_block, 3);
  EXPECT_FALSE(c.enemy_debuff_guard_ready);
  // With the current total passed as the earlier one there is no rise, and the first-hit flag is
  // already spent, so strength stays at 2.
  handle_enemy_after_card(g, enemy_debuff_total(g), 5);
  EXPECT_EQ(c.enemy_strength, 2);
}

// One blow to 35 percent crosses 70 and 40 in the same call. The first threshold washes off 4 burn
// for 2 strength, and the second still fires and logs with nothing left to wash.
TEST_F(EnemyRulesTest, ArchiveDragonBothThresholdsInOneBlow) {
  c.enemy["boss_mode"] = "archive_dragon";
  c.enemy_burn = 4;
  c.enemy_hp = 35;
  apply_enemy_threshold_passives(g);
  EXPECT_EQ(c.enemy_strength, 2);
  EXPECT_TRUE(logged("黑潮洗去 4 层负面，折纸猎犬获得 2 点锋锐。"));
  EXPECT_TRUE(logged("黑潮洗去 0 层负面，折纸猎犬获得 0 点锋锐。"));
  EXPECT_EQ(c.enemy_thresholds_triggered, (std::vector<std::string>{"70", "40"}));
  // Both marks are recorded by now, so new burn stays even though life is still below them.
  c.enemy_burn = 5;
  apply_enemy_threshold_passives(g);
  EXPECT_EQ(c.enemy_burn, 5);
}

TEST_F(EnemyRulesTest, ThresholdPercentRoundsDown) {
  c.enemy["boss_mode"] = "archive_dragon";
  c.enemy["max_hp"] = 3;
  c.enemy_hp = 2;  // 66 %
  apply_enemy_threshold_passives(g);
  EXPECT_EQ(c.enemy_thresholds_triggered, std::vector<std::string>{"70"});
}

TEST_F(EnemyRulesTest, CorrodeTakesTemporaryBlockFirst) {
  c.player_block = 10;
  c.player_persistent_block = 4;
  // player_block includes the persistent part, so 10 with 4 persistent means 6 temporary.
  // Corroding 8 takes those 6 and then 2 persistent, and gives 8 / 4 = 2 strength.
  corrode_player_block(g, 8, 4);
  EXPECT_EQ(c.player_block, 2);
  EXPECT_EQ(c.player_persistent_block, 2);
  EXPECT_EQ(c.enemy_strength, 2);
  // Only 2 block is left to take. Strength grows by the amount really removed, 2 / 1 = 2, and not
  // by the 8 asked for.
  corrode_player_block(g, 8, 0);  // step 0 counts as 1
  EXPECT_EQ(c.player_block, 0);
  EXPECT_EQ(c.player_persistent_block, 0);
  EXPECT_EQ(c.enemy_strength, 4);
}

// The back of draw_pile is its top. Milling 5 from a pile of two stops when the pile is empty.
TEST_F(EnemyRulesTest, PileOperations) {
  c.draw_pile = {make_card_entry("strike"), make_card_entry("defend")};
  mill_player_draw_pile(g, 5);
  ASSERT_EQ(c.discard_pile.size(), 2u);
  EXPECT_EQ(get_string(c.discard_pile[0], "id"), "defend");  // the top card goes first

  Value temp = make_card_entry("ink_stain");
  set_card_entry_flag(temp, "temporary", true);
  c.hand = {temp, make_card_entry("strike")};
  c.exhaust_pile = {make_card_entry("ink_stain")};
  // Of the two ink stains, one in hand and one exhausted, just one is counted, and moving the hand
  // to the discard pile below does not change that.
  EXPECT_EQ(player_ink_stain_count(g), 1);
  c.player_next_turn_discard = 3;
  // Three discards are pending against a hand of two. The result is the number really discarded,
  // and the remainder is dropped with the counter, so the second call returns 0.
  EXPECT_EQ(apply_pending_page_tear(g), 2);
  EXPECT_EQ(c.player_next_turn_discard, 0);
  EXPECT_TRUE(c.hand.empty());
  EXPECT_EQ(c.discard_pile.size(), 4u);  // the temporary card too
  EXPECT_EQ(player_ink_stain_count(g), 1);
  EXPECT_EQ(apply_pending_page_tear(g), 0);
}

TEST_F(EnemyRulesTest, ScriptLayerRestoreUpToTheCap) {
  c.enemy_script_layers = 7;
  // 7 + 5 stops at the cap of 9, and the result is the 2 layers really added. A full stack or a
  // negative amount gives 0 and removes nothing.
  EXPECT_EQ(restore_enemy_script_layers(g, 5), 2);  // max_script_layers defaults to 9
  EXPECT_EQ(restore_enemy_script_layers(g, 5), 0);
  EXPECT_EQ(restore_enemy_script_layers(g, -1), 0);
}

TEST_F(EnemyRulesTest, HighestCostSealsStillDrawEachPick) {
  c.draw_pile = {make_card_entry("strike"), make_card_entry("final_stroke"),
                 make_card_entry("final_stroke", true)};
  // Cost decides which cards are sealed, yet each pick still takes one draw over the cards left,
  // three and then two. Skipping those draws would shift every later random result of the run.
  Rng expected = g.shell.rng;
  expected.bounded(3);
  expected.bounded(2);
  EXPECT_EQ(seal_player_cards(g, 2, 0, true), 2);
  EXPECT_EQ(g.shell.rng.state(), expected.state());
  ASSERT_EQ(c.enemy_sealed_cards.size(), 2u);
  EXPECT_FALSE(card_entry_flag(c.enemy_sealed_cards[0]["entry"], "upgraded"));
  EXPECT_EQ(get_int(c.enemy_sealed_cards[0], "turns"), 2);  // max(0, 1) + 1
  ASSERT_EQ(c.draw_pile.size(), 1u);
  EXPECT_EQ(get_string(c.draw_pile[0], "id"), "strike");
}

TEST_F(EnemyRulesTest, SealsFallBackToTheDiscardPileAndReturn) {
  c.discard_pile = {make_card_entry("strike")};
  // Three seals are asked for, but one card is all there is. It gets 1 + 1 = 2 turns, so the first
  // tick keeps it away and the second returns it.
  EXPECT_EQ(seal_player_cards(g, 3, 1), 1);
  EXPECT_TRUE(logged("折纸猎犬暂时封存了挥斩。"));
  tick_enemy_sealed_cards(g);
  EXPECT_TRUE(c.discard_pile.empty());
  tick_enemy_sealed_cards(g);
  ASSERT_EQ(c.discard_pile.size(), 1u);
  EXPECT_TRUE(c.enemy_sealed_cards.empty());
  EXPECT_EQ(h.last_log(), "被封存的挥斩回到了弃牌堆。");
  EXPECT_EQ(seal_player_cards(g, 0, 1), 0);
}

TEST_F(EnemyRulesTest, RestoredSealsOfBadShape) {
  c.enemy_sealed_cards = {Value{{"entry", make_card_entry("no_such_card")}},  // no turns: counts as 1
                          Value{{"entry", 5}, {"turns", 1}},                  // dropped
                          Value("junk")};
  // The entry without turns comes back on this first tick. An unknown card id is no reason to drop
  // it; the log shows the id in place of a name.
  tick_enemy_sealed_cards(g);
  EXPECT_TRUE(c.enemy_sealed_cards.empty());
  ASSERT_EQ(c.discard_pile.size(), 1u);
  EXPECT_EQ(get_string(c.discard_pile[0], "id"), "no_such_card");
  EXPECT_EQ(h.last_log(), "被封存的no_such_card回到了弃牌堆。");
}

}  // namespace
}  // namespace qv

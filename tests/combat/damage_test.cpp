/*
 * Calls the damage, draw, buff and difficulty functions directly and checks the returned amounts,
 * the state left behind and the logged lines. Most tests use the shared fixture, which sets up the
 * enemy party and the turn latches but deals no cards, so the piles hold only what a test puts
 * there. Several effects fire once per fight or per run, so the calls within a test build on each
 * other and can't be reordered. Separate harnesses or plain Game objects are used where a case
 * needs untouched latches.
 */
#include <gtest/gtest.h>

#include "combat/buffs.h"
#include "combat/damage.h"
#include "combat/difficulty.h"
#include "combat/piles.h"
#include "combat/resources.h"
#include "combat_fixture.h"
#include "content/card_entry.h"

namespace qv {
namespace {

using Damage = test::CombatTest;

// damage_enemy returns what gets past the block. 4 against 5 block returns 0 and leaves 1, which
// breaks nothing; the next 1 brings the block to 0 and triggers both the enemy's strength gain and
// the swordsman's marks.
TEST_F(Damage, ThroughBlockBreaksOnlyABlockThatWasThere) {
  start({"origami_hound"}, "swordsman", "swordsman_breaking_force");
  c.enemy["on_block_broken_strength"] = 3;
  c.enemy_block = 5;
  EXPECT_EQ(damage_enemy(g, 4), 0);
  EXPECT_EQ(c.enemy_block, 1);
  EXPECT_EQ(c.enemy_strength, 0);
  EXPECT_EQ(damage_enemy(g, 1), 0);
  EXPECT_EQ(c.enemy_block, 0);
  EXPECT_EQ(c.enemy_strength, 3);
  EXPECT_EQ(c.swordsman_marks, 2);
  EXPECT_TRUE(logged("折纸猎犬的护甲破碎，获得 3 点锋锐。"));
  EXPECT_TRUE(logged("破势使敌人留下 2 层剑痕。"));

  // A hit larger than the block breaks it as well. The enemy's own passive answers again, 3 + 3 =
  // 6, while the marks stay at 2.
  c.enemy_block = 2;
  damage_enemy(g, 9);
  EXPECT_EQ(c.enemy_strength, 6);
  EXPECT_EQ(c.swordsman_marks, 2) << "breaking force is once per combat";

  const int64_t strength = c.enemy_strength;
  c.enemy_hp = 3;
  EXPECT_EQ(damage_enemy(g, 10), 10) << "not limited by the HP left";
  EXPECT_EQ(c.enemy_hp, 0);
  EXPECT_EQ(c.enemy_strength, strength) << "no block, nothing broken";
  // A negative amount counts as 0 and doesn't heal.
  EXPECT_EQ(damage_enemy(g, -5), 0);
}

// The block stays at 5 because it is never consulted. As with the normal hit, the result is the
// full 6 although only 4 HP were left, and the HP stop at 0.
TEST_F(Damage, PastBlock) {
  start();
  c.enemy_block = 5;
  c.enemy_hp = 4;
  EXPECT_EQ(damage_enemy_ignoring_block(g, 6), 6);
  EXPECT_EQ(c.enemy_hp, 0);
  EXPECT_EQ(c.enemy_block, 5);
  EXPECT_EQ(damage_enemy_ignoring_block(g, -2), 0);
}

TEST_F(Damage, ReservePageReducesOnlyTheFirstDirectLossOnTheCombatScreen) {
  start();
  h.services.talent_values["reserve_page"] = 4;
  // The reserve of 4 covers the whole loss of 3. The point left over isn't kept: the second loss
  // goes through in full, 70 − 3 = 67.
  EXPECT_EQ(lose_player_direct_life(g, 3, "荆棘"), 0);
  EXPECT_EQ(lose_player_direct_life(g, 3, "荆棘"), 3);
  EXPECT_EQ(h.run().player_hp, 67);
  EXPECT_EQ(h.last_log(), "荆棘使你失去 3 点生命。");
  // A loss that was fully prevented is still reported, as 0, but it plays no animation or sound,
  // hence the single calls below.
  EXPECT_EQ(h.services.hp_lost, (std::vector<int64_t>{0, 3}));
  EXPECT_EQ(h.presentation.count_calls("animate_hp_bar:player:67"), 1u);
  EXPECT_EQ(h.presentation.count_calls("spawn_damage_fx:player:3:direct"), 1u);
  EXPECT_EQ(h.presentation.game_sound_kinds(), std::vector<std::string>{"hit"});
  EXPECT_EQ(h.run().buff_current_turn_damage_taken, 3);

  test::GameHarness off;
  off.services.talent_values["reserve_page"] = 4;
  // Away from the combat screen the reserve doesn't apply, so the same first loss costs the full
  // 3.
  off.game.shell.current_screen = ScreenId::map;
  EXPECT_EQ(lose_player_direct_life(off.game, 3, "荆棘"), 3);
}

// Three lethal losses in a row meet the guards in their order. The hedge goes first and leaves 1
// HP, so 4 HP lose 3, and it costs the merchant money, volume, chain, profit and goods, but the
// debt remains.
TEST_F(Damage, FatalGuardsHedgeThenTalentThenNothing) {
  start({"origami_hound"}, "merchant", "merchant_risk_hedge");
  h.services.talent_ranks["undying_ink"] = 1;
  h.services.talent_values["undying_ink"] = 1;
  h.run().player_hp = 4;
  c.merchant_money = 50;
  c.merchant_turn_volume = 20;
  c.merchant_trade_chain = 2;
  c.merchant_profit = 7;
  c.merchant_goods = 3;
  c.merchant_debt = 2;
  EXPECT_EQ(lose_player_direct_life(g, 6, "朱印判词"), 3);
  EXPECT_EQ(h.run().player_hp, 1);
  EXPECT_EQ(c.merchant_money, 0);
  EXPECT_EQ(c.merchant_turn_volume, 0);
  EXPECT_EQ(c.merchant_trade_chain, 0);
  EXPECT_EQ(c.merchant_profit, 0);
  EXPECT_EQ(c.merchant_goods, 0);
  EXPECT_EQ(c.merchant_debt, 2);

  EXPECT_EQ(lose_player_direct_life(g, 6, "朱印判词"), 0) << "the talent keeps 1 HP";
  EXPECT_TRUE(h.run().talent_fatal_guard_used);
  EXPECT_EQ(h.run().player_hp, 1);
  // With both guards spent the loss is fatal. The result is 1, not 6: a direct loss is limited to
  // the HP left, unlike damage dealt to an enemy.
  EXPECT_EQ(lose_player_direct_life(g, 6, "朱印判词"), 1);
  EXPECT_EQ(h.run().player_hp, 0);
}

// While faith is active the HP may reach 0 and the talent isn't even used up, so it is still there
// later in the run. The log line speaks of faith instead of life.
TEST_F(Damage, FaithIsNeverGuarded) {
  start({"origami_hound"}, "priest");
  h.services.talent_ranks["undying_ink"] = 1;
  h.run().player_hp = 3;
  begin_priest_faith(g);
  EXPECT_EQ(lose_player_direct_life(g, 5, "爆墨"), 3);
  EXPECT_EQ(h.run().player_hp, 0);
  EXPECT_FALSE(h.run().talent_fatal_guard_used);
  EXPECT_EQ(h.last_log(), "爆墨使你失去 3 点信仰。");
}

TEST_F(Damage, LossBookkeepingFiresTheDamageBuffs) {
  start({"origami_hound"}, "ninja", "ninja_shadow_clone");
  for (int i = 0; i < 10; ++i) c.hand.push_back(make_card_entry("strike"));
  // 40 − 4 = 36 triggers nothing, 36 − 2 = 34 crosses the half and brings two shuriken and 6
  // block, and the third loss brings no more cards. The controller pulse comes with each of the
  // three.
  h.run().player_hp = 40;
  lose_player_direct_life(g, 4, "荆棘");
  EXPECT_EQ(c.hand.size(), 10u) << "above half HP nothing fires";
  lose_player_direct_life(g, 2, "荆棘");
  ASSERT_EQ(c.hand.size(), 12u) << "the shuriken ignore the hand limit";
  EXPECT_EQ(c.hand.back()["id"], "shuriken");
  EXPECT_TRUE(card_entry_flag(c.hand.back(), "temporary"));
  EXPECT_EQ(c.player_block, 6);
  lose_player_direct_life(g, 2, "荆棘");
  EXPECT_EQ(c.hand.size(), 12u);
  EXPECT_EQ(h.presentation.count_calls("controller_pulse:damage"), 3u);

  test::GameHarness low;
  low.set_character("witch");
  low.services.talent_values["unbroken_spine"] = 1;
  low.run().player_hp = 35;
  low.combat().player_energy = 1;
  // Called on its own, this function does only the bookkeeping after a loss and leaves the HP at
  // 35, which is already low enough to give the energy.
  register_buff_player_damage(low.game, 1);
  EXPECT_EQ(low.combat().player_energy, 2);
  register_buff_player_damage(low.game, 1);
  EXPECT_EQ(low.combat().player_energy, 2) << "once per combat";
  // A loss of 0 adds nothing, so the turn's total stays at 1 + 1 = 2.
  register_buff_player_damage(low.game, 0);
  EXPECT_EQ(low.run().buff_current_turn_damage_taken, 2);
}

// The swordsman's block and counter are the totals after both calls. The priest's harness has no
// enemy party, which these buffs don't need.
TEST_F(Damage, SwordsmanFearlessAndPriestCompassion) {
  start({"origami_hound"}, "swordsman", "swordsman_fearless");
  register_buff_player_damage(g, 1);
  register_buff_player_damage(g, 1);
  EXPECT_EQ(c.player_block, 6);
  EXPECT_EQ(c.swordsman_counter, 4);

  test::GameHarness priest;
  priest.set_character("priest", "priest_pain_compassion");
  register_buff_player_damage(priest.game, 2);
  EXPECT_EQ(priest.combat().player_prayer, 3);
  EXPECT_EQ(priest.combat().player_block, 3);
}

TEST(Difficulty, OperationsByDifficultyAndContext) {
  struct Case {
    int64_t difficulty;
    const char* context;
    int64_t base;
    int64_t hp;
  };
  // 100 HP at difficulty 2 gives 111, which is what rounding 100 * 1.1 up gives in doubles, since
  // the product lies just above 110; 40 * 1.1 is exactly 44. At 12 an elite is already tougher
  // than a boss, whose step comes at 13. A base of 0 still yields 1 HP.
  const Case cases[] = {{0, "combat", 40, 40},   {2, "combat", 40, 44},   {2, "combat", 100, 111},
                        {8, "combat", 100, 125}, {12, "elite", 100, 145}, {12, "boss", 100, 125},
                        {13, "boss", 100, 150},  {15, "combat", 0, 1}};
  for (const Case& k : cases) {
    Game g;
    g.run.selected_difficulty = k.difficulty;
    g.combat.combat_context = k.context;
    EXPECT_EQ(difficulty_enemy_max_hp(g, k.base), k.hp) << k.difficulty << " " << k.context << " " << k.base;
  }
  struct Bonus {
    int64_t difficulty;
    const char* context;
    int64_t bonus;
  };
  // The bonus follows the same split: at difficulty 12 an elite hits for 3 more and a boss for 2,
  // and the boss catches up at 13. Normal fights stay at 2 even at 15.
  for (const Bonus& k :
       {Bonus{2, "combat", 0}, Bonus{3, "combat", 1}, Bonus{9, "boss", 2}, Bonus{12, "elite", 3},
        Bonus{12, "boss", 2}, Bonus{13, "boss", 3}, Bonus{15, "combat", 2}}) {
    Game g;
    g.run.selected_difficulty = k.difficulty;
    g.combat.combat_context = k.context;
    EXPECT_EQ(difficulty_enemy_damage_bonus(g), k.bonus) << k.difficulty << " " << k.context;
  }
  test::GameHarness h;
  EXPECT_EQ(difficulty_first_turn_energy(h.game), 3);
  EXPECT_EQ(difficulty_initial_draw_count(h.game, 5), 5);
  h.run().selected_difficulty = 4;
  EXPECT_EQ(difficulty_first_turn_energy(h.game), 2);
  h.run().selected_difficulty = 11;
  EXPECT_EQ(difficulty_initial_draw_count(h.game, 5), 4);
  // The reduction never takes the draw below one card. With quick_read at 1 the minus and the plus
  // cancel out, so 6 stays 6.
  EXPECT_EQ(difficulty_initial_draw_count(h.game, 1), 1);
  h.services.talent_values["quick_read"] = 1;
  EXPECT_EQ(difficulty_initial_draw_count(h.game, 6), 6);
}

TEST_F(Damage, DrawReshufflesTheDiscardAndDivertsAtAFullHand) {
  h.add_relic("bottomless_inkpot");
  start();
  for (int i = 0; i < 3; ++i) c.discard_pile.push_back(make_card_entry("strike"));
  c.draw_pile.push_back(make_card_entry("defend"));
  const uint64_t rng_before = g.shell.rng.state();
  const int64_t energy = c.player_energy;
  // The draw pile holds one card, so the second draw reshuffles the three discarded ones, which
  // earns the inkpot's energy. That leaves one card, so the next request for 5 returns 1 and no
  // further reshuffle or energy follows.
  EXPECT_EQ(draw_cards(g, 3), 3);
  EXPECT_EQ(c.hand[0]["id"], "defend") << "the last card of the draw pile comes first";
  EXPECT_EQ(c.player_energy, energy + 1);
  EXPECT_EQ(g.shell.rng.state(), rng_before) << "reshuffles use the process-wide source";
  EXPECT_EQ(draw_cards(g, 5), 1) << "both piles empty ends the draw";
  EXPECT_EQ(c.player_energy, energy + 1);

  while (c.hand.size() < 10) c.hand.push_back(make_card_entry("strike"));
  fill_draw_pile(2);
  // With ten cards in hand the drawn cards go to the discard pile and aren't counted, so the
  // result is 0 although both left the draw pile.
  EXPECT_EQ(draw_cards(g, 2), 0);
  EXPECT_EQ(c.discard_pile.size(), 2u);
  EXPECT_EQ(c.hand.size(), 10u);

  EXPECT_EQ(card_pile_kind(Value{{"exhaust", true}}), "exhaust");
  EXPECT_EQ(card_pile_kind(Value{{"temporary", true}}), "exhaust");
  // The flags must be real booleans: a number 1 doesn't count as true and the card is discarded.
  EXPECT_EQ(card_pile_kind(Value{{"exhaust", 1}}), "discard");
  EXPECT_EQ(card_pile_kind(Value::object()), "discard");
}

TEST_F(Damage, BuffLatchesAndCaps) {
  start({"origami_hound"}, "ninja", "ninja_mechanism_expansion");
  EXPECT_TRUE(active_buff_is(g, "ninja_mechanism_expansion"));
  EXPECT_FALSE(active_buff_is(g, "witch_fourfold_harmony"));
  EXPECT_EQ(active_trap_max(g), 15);
  EXPECT_EQ(active_sword_intent_max(g), 12);
  // The first call claims the key and returns true; later calls return false. The stored key is
  // prefixed with the active buff's id, so the same name under another buff would be a separate
  // latch.
  EXPECT_TRUE(buff_combat_once(g, "x"));
  EXPECT_FALSE(buff_combat_once(g, "x"));
  EXPECT_TRUE(c.buff_combat_flags.contains("ninja_mechanism_expansion:x"));
  EXPECT_TRUE(buff_run_once(g, "fatal_guard"));
  EXPECT_FALSE(buff_run_once(g, "fatal_guard"));

  // A buff id of another character never counts.
  h.run().selected_buff_id = "merchant_warehouse_expansion";
  EXPECT_FALSE(active_buff_is(g, "merchant_warehouse_expansion"));
  EXPECT_EQ(active_merchant_goods_max(g), 99);

  // An unknown card id is ignored instead of putting an empty entry in the hand.
  add_buff_temporary_card(g, "no_such_card");
  EXPECT_TRUE(c.hand.empty());

  // A ninja has no stance, so 8 stays 8. The assault stance raises it to 10, the guard stance
  // turns 5 into 4, and a negative amount becomes 0.
  EXPECT_EQ(scaled_enemy_direct_damage(g, 8), 8);
  h.set_character("swordsman");
  c.swordsman_stance = "assault";
  EXPECT_EQ(scaled_enemy_direct_damage(g, 8), 10);
  c.swordsman_stance = "guard";
  EXPECT_EQ(scaled_enemy_direct_damage(g, 5), 4);
  EXPECT_EQ(scaled_enemy_direct_damage(g, -5), 0);
}

}  // namespace
}  // namespace qv

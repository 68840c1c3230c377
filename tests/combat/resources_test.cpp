/*
 * Calls the gain, spend and stance functions directly and compares the amount returned, the field
 * left behind and the reports or log lines that follow. The returned amount is what really moved
 * after the caps, not what was asked for. Tables that touch a game build a fresh harness per row,
 * so no latch, counter or report carries over to the next row. Once-per-turn effects open again
 * through reset_relic_turn_state, while once-per-combat effects stay shut. The condition tests at
 * the end feed cards a context record and, for some kinds, set the live field that the condition
 * reads instead.
 */
#include <gtest/gtest.h>

#include "combat/conditions.h"
#include "combat/resources.h"
#include "combat_fixture.h"

namespace qv {
namespace {

using Resources = test::CombatTest;

// Prayer starts one below the cap of 10, so a gain of 3 returns 1 and the next returns 0. The
// refused gain of -4 is the third report, which is why the final count is 3 after three gains and
// three spends. Spends stop at what is held: 10 - 4 leaves 6, and asking for 40 takes those 6.
TEST_F(Resources, GainsCapAndReportEvenWhenNothingIsGained) {
  start({"origami_hound"}, "priest");
  c.player_prayer = 9;
  EXPECT_EQ(gain_player_prayer(g, 3), 1);
  EXPECT_EQ(c.player_prayer, PRAYER_MAX);
  EXPECT_EQ(gain_player_prayer(g, 3), 0);
  EXPECT_EQ(h.services.resource_states.size(), 2u) << "a gain at the cap still reports";
  EXPECT_EQ(h.services.resource_states.back()["prayer"], 10);
  EXPECT_EQ(gain_player_prayer(g, -4), 0);
  EXPECT_EQ(spend_player_prayer(g, 4), 4);
  EXPECT_EQ(spend_player_prayer(g, 40), 6);
  EXPECT_EQ(spend_player_prayer(g, -1), 0);
  EXPECT_EQ(h.services.resource_states.size(), 3u) << "spends do not report";

  // One row per capped resource. The function pointer and the member pointer must name the same
  // resource, since the loop calls the first and then reads the second.
  struct Case {
    const char* name;
    int64_t (*gain)(Game&, int64_t);
    int64_t CombatState::*field;
    int64_t cap;
  };
  const Case cases[] = {
      {"penance", gain_priest_penance, &CombatState::priest_penance, PENANCE_MAX},
      {"traps", gain_ninja_traps, &CombatState::ninja_traps, TRAP_MAX},
      {"sword intent", gain_swordsman_sword_intent, &CombatState::swordsman_sword_intent, SWORD_INTENT_MAX},
      {"counter", gain_swordsman_counter, &CombatState::swordsman_counter, 99},
      {"marks", gain_swordsman_marks, &CombatState::swordsman_marks, SWORD_MARK_MAX},
  };
  // Asking for cap + 5 from an empty field must return exactly the cap. The extra gain of 1 then
  // returns 0, yet it brings the report count to 2.
  for (const Case& k : cases) {
    test::GameHarness fresh;
    EXPECT_EQ(k.gain(fresh.game, k.cap + 5), k.cap) << k.name;
    EXPECT_EQ(fresh.game.combat.*k.field, k.cap) << k.name;
    EXPECT_EQ(k.gain(fresh.game, 1), 0) << k.name;
    EXPECT_EQ(fresh.services.resource_states.size(), 2u) << k.name;
  }
}

// The cap is worked out inside the gain, not stored at the start of combat. With the buff
// selected, 20 asked gives 15. Once the buff is cleared the 15 held is above the cap, and the gain
// must return 0 rather than a negative difference.
TEST_F(Resources, CapsAreReadAtTheMomentOfTheGain) {
  start({"origami_hound"}, "ninja", "ninja_mechanism_expansion");
  EXPECT_EQ(gain_ninja_traps(g, 20), 15);
  h.run().selected_buff_id.clear();
  EXPECT_EQ(gain_ninja_traps(g, 1), 0);
  EXPECT_EQ(c.ninja_traps, 15) << "a lower cap later never takes traps away";
}

// The first prayer gain of a turn gives 2 block and the second gives none, so block stays at 2
// until the turn reset and then reaches 4. The last part resets the latch again but starts at the
// prayer cap, so only the amount really gained can explain the missing block.
TEST_F(Resources, PrayerBeadsOncePerTurn) {
  start({"origami_hound"}, "priest", "priest_prayer_beads");
  gain_player_prayer(g, 1);
  gain_player_prayer(g, 1);
  EXPECT_EQ(c.player_block, 2);
  reset_relic_turn_state(g);
  gain_player_prayer(g, 1);
  EXPECT_EQ(c.player_block, 4);
  c.player_prayer = PRAYER_MAX;
  reset_relic_turn_state(g);
  gain_player_prayer(g, 1);
  EXPECT_EQ(c.player_block, 4) << "no prayer gained, no beads";
}

// The effect needs prayer to be below 5 before the gain and at least 5 after it. 3 + 4 and 4 + 1
// cross the line. 5 + 2 starts on it and 0 + 4 stops short, so neither fires.
TEST_F(Resources, SacredRhythmCrossesFiveOncePerCombat) {
  struct Case {
    int64_t from, gain;
    bool fires;
  };
  for (const Case& k : {Case{3, 4, true}, Case{5, 2, false}, Case{4, 1, true}, Case{0, 4, false}}) {
    test::GameHarness fresh;
    fresh.set_character("priest", "priest_sacred_rhythm");
    fresh.game.shell.current_screen = ScreenId::combat;
    // The single card makes the draw visible: the hand holds 1 card if the effect fired and 0 if
    // it did not.
    fresh.combat().draw_pile.push_back(make_card_entry("strike"));
    fresh.run().player_hp = 50;
    fresh.combat().player_prayer = k.from;
    gain_player_prayer(fresh.game, k.gain);
    EXPECT_EQ(fresh.run().player_hp, k.fires ? 54 : 50) << k.from << "+" << k.gain;
    EXPECT_EQ(fresh.combat().hand.size(), k.fires ? 1u : 0u) << k.from << "+" << k.gain;
    if (k.fires) {
      EXPECT_EQ(fresh.last_log(), "神圣节律回复 4 点生命并抽 1 张牌。");
      // Prayer goes back to 0 so that a gain of 6 crosses 5 a second time. Without this step the
      // HP would stay at 54 even if the latch were broken.
      fresh.combat().player_prayer = 0;
      gain_player_prayer(fresh.game, 6);
      EXPECT_EQ(fresh.run().player_hp, 54) << "once per combat";
    }
  }
}

// Spending 0 must not use up the effect. The first real spend (5 to 3) stores a bonus of 6, and
// the second (3 to 1) leaves it at 6 instead of 12. The latch is a key in buff_combat_flags,
// beside the bonus itself, so its exact spelling matters to whatever else checks it.
TEST_F(Resources, AbsolutionSparkSharesItsLatchWithCardPlay) {
  start({"origami_hound"}, "priest", "priest_absolution_spark");
  c.priest_penance = 5;
  EXPECT_EQ(spend_priest_penance(g, 0), 0);
  EXPECT_FALSE(c.buff_combat_flags.contains("next_attack_bonus"));
  spend_priest_penance(g, 2);
  EXPECT_EQ(c.buff_combat_flags["next_attack_bonus"], 6);
  spend_priest_penance(g, 2);
  EXPECT_EQ(c.buff_combat_flags["next_attack_bonus"], 6);
  EXPECT_TRUE(c.buff_combat_flags.contains("priest_absolution_spark:absolution_spark"));
}

// The steps share one fight, and some amounts follow from the step before. Goods cost 5 each, so
// 12 money buys 2 and leaves 2. Each debt is worth 20: 45 money repays 2 of 3 debts and leaves 5,
// and taking 2 new debts brings the money back to 45.
TEST_F(Resources, MerchantMoneyGoodsDebtAndProfit) {
  start({"origami_hound"}, "merchant");
  h.run().gold = 12;
  begin_merchant_money(g);
  EXPECT_EQ(c.merchant_money, 12);
  EXPECT_EQ(h.run().gold, 0);
  EXPECT_EQ(h.last_log(), "入场资金将 12 墨币转为商人金钱。");

  EXPECT_EQ(gain_merchant_goods(g, 3), 2) << "12 money buys 2 goods";
  EXPECT_EQ(c.merchant_money, 2);
  EXPECT_EQ(h.last_log(), "进货支出 10 点金钱。");

  c.merchant_money = 45;
  c.merchant_debt = 3;
  EXPECT_EQ(repay_merchant_debt(g, 5), 2);
  EXPECT_EQ(c.merchant_money, 5);
  EXPECT_EQ(c.merchant_debt, 1);

  EXPECT_EQ(gain_merchant_debt(g, 2), 2);
  EXPECT_EQ(c.merchant_money, 45);
  EXPECT_EQ(c.merchant_debt, 3);

  // Only the 2 points that fit under 99 count, and they bring 20 money, from 45 to 65.
  c.merchant_profit = 97;
  EXPECT_EQ(gain_merchant_profit(g, 5), 2);
  EXPECT_EQ(c.merchant_money, 65);

  c.merchant_money = 25;
  const int64_t volume = c.merchant_turn_volume;
  const int64_t chain = c.merchant_trade_chain;
  // The last argument allows a partial payment. With false, 30 out of 25 is refused whole, and
  // neither the turn volume nor the trade chain may move. With true, the 25 held is paid.
  EXPECT_EQ(spend_merchant_money(g, 30, false), 0);
  EXPECT_EQ(c.merchant_money, 25);
  EXPECT_EQ(c.merchant_turn_volume, volume);
  EXPECT_EQ(c.merchant_trade_chain, chain);
  EXPECT_EQ(spend_merchant_money(g, 30, true), 25);
  EXPECT_EQ(c.merchant_money, 0);

  c.merchant_credit_rating = 8;
  // 8 + 4 returns 1, so credit stops at 9.
  EXPECT_EQ(gain_merchant_credit(g, 4), 1);
}

// Volume adds gains and spends alike: 10 + 5 + 7 + 3 = 25. The chain grows when the direction
// turns, here at the spend of 7 and at the gain of 3. The reset clears the volume and the
// remembered direction but keeps the chain, so the spend of 1 adds nothing and the gain after it
// makes 3.
TEST_F(Resources, CashflowChainCountsReversalsAndTheFirstFlowOfATurnAddsNone) {
  start({"origami_hound"}, "merchant");
  begin_merchant_money(g);
  gain_merchant_money(g, 10);
  gain_merchant_money(g, 5);
  spend_merchant_money(g, 7);
  gain_merchant_money(g, 3);
  EXPECT_EQ(c.merchant_turn_volume, 25);
  EXPECT_EQ(c.merchant_trade_chain, 2);
  reset_relic_turn_state(g);
  EXPECT_EQ(c.merchant_turn_volume, 0);
  spend_merchant_money(g, 1);
  EXPECT_EQ(c.merchant_trade_chain, 2);
  gain_merchant_money(g, 1);
  EXPECT_EQ(c.merchant_trade_chain, 3);
}

// Starting money as a ninja clears the stale 9 and leaves the gold alone. Goods and debts still
// count for other characters, but no money moves: 2 debts bring none, and both are repaid with a
// purse of 0.
TEST_F(Resources, MerchantOperationsForOtherCharacters) {
  start({"origami_hound"}, "ninja");
  h.run().gold = 50;
  c.merchant_money = 9;
  begin_merchant_money(g);
  EXPECT_EQ(c.merchant_money, 0);
  EXPECT_EQ(h.run().gold, 50);
  EXPECT_EQ(gain_merchant_money(g, 10), 0);
  EXPECT_EQ(gain_merchant_credit(g, 1), 0);
  EXPECT_TRUE(h.services.resource_states.empty()) << "credit reports for the merchant only";
  EXPECT_EQ(gain_merchant_goods(g, 3), 3) << "goods come free";
  EXPECT_EQ(gain_merchant_debt(g, 2), 2);
  EXPECT_EQ(c.merchant_money, 0);
  EXPECT_EQ(repay_merchant_debt(g, 5), 2);
}

// Ids are trimmed, matched without regard to case, and accepted as Chinese names or synonyms.
// Unknown and empty texts fall back to normal.
TEST_F(Resources, StanceIdsAndSynonyms) {
  struct Case {
    const char* written;
    const char* stance;
  };
  const Case cases[] = {{" Guard ", "guard"},     {"进攻", "assault"}, {"  警戒态势 ", "vigil"},
                        {"OFFENSIVE", "assault"}, {"block", "guard"},  {"neutral", "normal"},
                        {"vigil", "vigil"},       {"swing", "normal"}, {"", "normal"}};
  for (const Case& k : cases) EXPECT_EQ(normalize_swordsman_stance_id(k.written), k.stance) << k.written;

  start({"origami_hound"}, "swordsman");
  EXPECT_TRUE(set_swordsman_stance(g, "进攻"));
  EXPECT_EQ(c.swordsman_stance, "assault");
  EXPECT_EQ(h.last_log(), "切换至进攻态势。");
  const size_t lines = c.battle_log.size();
  EXPECT_TRUE(set_swordsman_stance(g, "attack"));
  EXPECT_EQ(c.battle_log.size(), lines) << "the stance already held logs nothing";
  // The setter is stricter than the normalizer: an unknown word returns false and keeps the stance
  // held, instead of dropping it to normal.
  EXPECT_FALSE(set_swordsman_stance(g, "swing"));
  EXPECT_EQ(c.swordsman_stance, "assault");
  EXPECT_EQ(swordsman_stance_index(g), 1);

  // Normal is only a way into the cycle. The fourth step goes from vigil to assault and never back
  // to normal.
  c.swordsman_stance = "normal";
  std::vector<std::string> cycle;
  for (int i = 0; i < 4; ++i) {
    cycle_swordsman_stance(g);
    cycle.push_back(c.swordsman_stance);
  }
  EXPECT_EQ(cycle, (std::vector<std::string>{"assault", "guard", "vigil", "assault"}));

  // A stored id that is not a stance reads as normal, index 0, but the field itself is not
  // repaired.
  c.swordsman_stance = "broken";
  EXPECT_EQ(swordsman_stance_index(g), 0);
  EXPECT_EQ(swordsman_stance_name(g), "普通态势");
  EXPECT_EQ(swordsman_stance_description(g), "没有额外效果。");

  h.set_character("ninja");
  EXPECT_FALSE(set_swordsman_stance(g, "guard"));
  EXPECT_EQ(c.swordsman_stance, "broken");
}

// Vigil raises the cap from 3 to 4, and only for the swordsman, as the witch's 3 shows. Energy of
// 5 is already above the cap, and a plain clamp would cut it, so the gain has to return 0 and
// leave the 5.
TEST_F(Resources, CappedEnergyGainNeverLowersEnergy) {
  start({"origami_hound"}, "swordsman");
  c.swordsman_stance = "vigil";
  c.player_energy = 3;
  EXPECT_EQ(gain_player_energy_capped(g, 2), 1);
  EXPECT_EQ(c.player_energy, 4);
  c.swordsman_stance = "guard";
  c.player_energy = 3;
  EXPECT_EQ(gain_player_energy_capped(g, 2), 0);
  EXPECT_EQ(c.player_energy, 3);
  c.player_energy = 5;
  EXPECT_EQ(gain_player_energy_capped(g, 1), 0);
  EXPECT_EQ(c.player_energy, 5);
  h.set_character("witch");
  c.swordsman_stance = "vigil";
  EXPECT_EQ(player_energy_cap(g), 3);
}

// Assault still turns 1 block into 1, so scaling does not wipe out the smallest block, and guard
// makes nothing out of 0. Another character gets a multiplier of 1.0 even with a stance left in
// the field, but negative block still becomes 0.
TEST(Stances, MultipliersAndCardBlock) {
  struct Case {
    const char* stance;
    int64_t block_in;
    int64_t block_out;
  };
  const Case cases[] = {{"assault", 5, 3}, {"vigil", 3, 2},  {"assault", 1, 1},
                        {"guard", 7, 11},  {"normal", 4, 4}, {"guard", 0, 0}};
  for (const Case& k : cases) {
    test::GameHarness h;
    h.set_character("swordsman");
    h.combat().swordsman_stance = k.stance;
    EXPECT_EQ(scale_swordsman_card_block(h.game, k.block_in), k.block_out) << k.stance << " " << k.block_in;
  }
  test::GameHarness h;
  h.set_character("swordsman");
  h.combat().swordsman_stance = "assault";
  EXPECT_DOUBLE_EQ(swordsman_attack_multiplier(h.game), 2.0);
  EXPECT_DOUBLE_EQ(swordsman_incoming_multiplier(h.game), 1.25);
  h.combat().swordsman_stance = "nonsense";
  EXPECT_DOUBLE_EQ(swordsman_block_multiplier(h.game), 1.0);
  h.set_character("priest");
  h.combat().swordsman_stance = "assault";
  EXPECT_DOUBLE_EQ(swordsman_attack_multiplier(h.game), 1.0);
  EXPECT_EQ(scale_swordsman_card_block(h.game, 5), 5);
  EXPECT_EQ(scale_swordsman_card_block(h.game, -5), 0);
}

// The rows sit on both sides of the limits. An enemy is low at 30 of 100 HP but not at 31, and
// faith of 30 is low up to 15 and high from 16. Goods of 0 to 1 are empty, 2 to 4 steady and 5 or
// more overstock.
TEST(Conditions, KindsAgainstTheContextOrTheLiveField) {
  struct Case {
    const char* kind;
    Value value;
    Value context;
    bool met;
  };
  const Case cases[] = {
      {"enemy_low", 0, Value{{"enemy_hp", 30}, {"enemy_max_hp", 100}}, true},
      {"enemy_low", 0, Value{{"enemy_hp", 31}, {"enemy_max_hp", 100}}, false},
      {"enemy_low", 0, Value{{"enemy_hp", 1}}, false},  // a missing max HP counts as 1
      {"enemy_low", 0, Value{{"enemy_hp", 0}}, true},
      {"faith_low", 0, Value{{"faith", 15}, {"faith_cap", 30}}, true},
      {"faith_high", 0, Value{{"faith", 16}, {"faith_cap", 30}}, true},
      {"faith_full", 0, Value{{"faith", 30}, {"faith_cap", 30}}, true},
      {"missing_faith_at_least", 5, Value{{"faith", 25}, {"faith_cap", 30}}, true},
      {"prayer_at_least", 3, Value{{"prayer", 2}}, false},
      {"penance_at_least", 3, Value{{"penance", 3}}, true},
      {"enemy_poisoned", 0, Value::object(), false},
      {"poison_at_least", 2, Value{{"poison", 2}}, true},
      {"traps_at_least", 4, Value{{"traps", 3}}, false},
      {"money_low", 10, Value{{"money", 9}}, true},
      {"goods_empty", 0, Value{{"goods", 1}}, true},
      {"goods_empty", 0, Value{{"goods", 2}}, false},
      {"goods_steady", 0, Value{{"goods", 2}}, true},
      {"goods_steady", 0, Value{{"goods", 4}}, true},
      {"goods_steady", 0, Value{{"goods", 5}}, false},
      {"goods_overstock", 0, Value{{"goods", 5}}, true},
      {"goods_at_least", 3, Value{{"goods", 3}}, true},
      {"debt_at_least", 1, Value::object(), false},
      {"credit_at_least", 2, Value{{"credit", 2}}, true},
      {"stance_was", "guard", Value{{"stance", "guard"}}, true},
      {"stance_was", "normal", Value::object(), true},  // a missing stance counts as normal
      {"marks_at_least", 3, Value{{"marks", 3}}, true},
      {"counter_at_least", 3, Value{{"counter", 2}}, false},
      {"intent_at_least", 3, Value{{"intent", 5}}, true},
      {"", 0, Value::object(), false},
      {"no_such_kind", 0, Value::object(), false},
  };
  for (const Case& k : cases) {
    test::GameHarness h;
    Value card{{"condition", k.kind}, {"condition_value", k.value}};
    EXPECT_EQ(card_archetype_condition_met(h.game, card, k.context), k.met)
        << k.kind << " " << k.context.dump();
  }
  EXPECT_FALSE(card_archetype_condition_met(test::GameHarness().game, Value::object(), Value::object()));
}

// These kinds read the live state. The two change kinds compare it with the context, which holds
// the value from before: a live chain of 2 against 1 counts as reversed, against 2 it does not.
// Combo and overstock-after also depend on the character, whereas stance_changed is met here for a
// witch.
TEST(Conditions, LiveFieldKinds) {
  test::GameHarness h;
  auto met = [&](const char* kind, Value value, const Value& context = Value::object()) {
    return card_archetype_condition_met(h.game, Value{{"condition", kind}, {"condition_value", value}},
                                        context);
  };
  h.set_character("merchant");
  h.combat().merchant_trade_chain = 2;
  EXPECT_TRUE(met("cashflow_reversed", 0, Value{{"trade_chain", 1}}));
  EXPECT_FALSE(met("cashflow_reversed", 0, Value{{"trade_chain", 2}}));
  EXPECT_TRUE(met("trade_chain_at_least", 2));
  h.combat().merchant_turn_volume = 40;
  EXPECT_TRUE(met("turn_volume_at_least", 40));
  h.combat().merchant_goods = 5;
  EXPECT_TRUE(met("goods_overstock_after", 0));
  h.set_character("ninja");
  EXPECT_FALSE(met("goods_overstock_after", 0)) << "the merchant's own kind";
  h.combat().ninja_combo = 3;
  EXPECT_TRUE(met("combo_exact", 3));
  EXPECT_TRUE(met("combo_at_least", 2));
  h.set_character("witch");
  EXPECT_FALSE(met("combo_at_least", 2));
  h.combat().swordsman_stance = "guard";
  EXPECT_TRUE(met("stance_changed", 0, Value{{"stance", "assault"}}));
  EXPECT_FALSE(met("stance_changed", 0, Value{{"stance", "guard"}}));
  EXPECT_FALSE(met("damaged_last_turn", 0));
  h.run().buff_last_turn_damage_taken = 1;
  EXPECT_TRUE(met("damaged_last_turn", 0));
}

}  // namespace
}  // namespace qv

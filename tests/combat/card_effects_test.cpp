/*
 * Checks how a card play spends, tests its condition, runs its effect stages and draws. The steps
 * follow one order: costs are paid, the first spends run, the condition is checked, the effect
 * stages run and the draws come after the pile move. They hand values on through the CardPlay,
 * which carries a snapshot from before the play, the amounts spent, the met condition's effects
 * and the draws owed, while the resources themselves live in the shared combat state. Because the
 * snapshot is taken when a test builds its play, any field the case depends on has to be set
 * before that.
 */
#include "combat/card_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "combat/card_play.h"
#include "combat/card_play_context.h"
#include "combat/enemy_party.h"
#include "combat/expansion_resources.h"
#include "combat/expansion_turns.h"
#include "combat_fixture.h"
#include "content/card_entry.h"
#include "content/card_keys.h"
#include "support/run_now.h"

namespace qv {
namespace {

using test::run_now;

// Every test begins as the ninja against one hound. A test for another character either switches
// the character or starts the combat again.
class CardEffectsTest : public test::CombatTest {
 protected:
  void SetUp() override { start({"origami_hound"}, "ninja"); }
  // A play of this effective record, with the values before it taken from the fields now.
  CardPlay play_of(Value card) {
    CardPlay play;
    play.card = std::move(card);
    // Read from play.card because the parameter has just been moved from. A record without a type
    // counts as a skill.
    play.type = get_string(play.card, "type", "技能");
    take_card_play_snapshot(g, play);
    return play;
  }
  // Lines added since the given log size, which leaves out what starting the combat wrote. The log
  // must not be cleared in between, or the start would lie past its end.
  std::vector<std::string> log_since(size_t from) const {
    return {c.battle_log.begin() + static_cast<long>(from), c.battle_log.end()};
  }
};

// --- The spends before the condition ---------------------------------------------------------------

TEST_F(CardEffectsTest, SpendRowsInTheirOrder) {
  struct Case {
    const char* name;
    const char* character;
    const char* buff;
    std::function<void(CombatState&)> setup;
    Value card;
    // The exact lines the spends may write, in order; an empty list means they must stay silent.
    std::vector<std::string> log;
    // Receives the play as well as the state, since the amount spent is kept on the play and the
    // remainder in combat.
    std::function<void(const CombatState&, const CardPlay&)> check;
  };
  const std::vector<Case> cases = {
      {"the priest spends penance",
       "priest",
       "",
       [](CombatState& s) { s.priest_penance = 3; },
       {{"spend_penance_max", 2}},
       {"消耗 2 层忏悔。"},
       [](const CombatState& s, const CardPlay& p) {
         EXPECT_EQ(p.penance_spent, 2);
         EXPECT_EQ(s.priest_penance, 1);
       }},
      {"the swordsman spends his marks",
       "swordsman",
       "",
       [](CombatState& s) { s.swordsman_marks = 2; },
       {{"spend_sword_mark_max", 3}},
       {"消耗 2 层剑痕。"},
       [](const CombatState& s, const CardPlay& p) {
         // The card allows 3 but 2 are held, so the spend stops at what is there.
         EXPECT_EQ(p.sword_marks_spent, 2);
         EXPECT_EQ(s.swordsman_marks, 0);
       }},
      {"holding none spends nothing",
       "ninja",
       "",
       [](CombatState&) {},
       {{"spend_sword_mark_max", 3}, {"spend_penance_max", 2}},
       {},
       [](const CombatState&, const CardPlay& p) { EXPECT_EQ(p.sword_marks_spent + p.penance_spent, 0); }},
      {"money cost paid whole at exactly the money held",
       "merchant",
       "",
       [](CombatState& s) { s.merchant_money = 20; },
       {{"merchant_money_cost", 20}},
       {"交易支出 20 点金钱。"},
       [](const CombatState& s, const CardPlay& p) {
         EXPECT_EQ(p.money_spent, 20);
         EXPECT_EQ(s.merchant_money, 0);
       }},
      {"goods, money, gain and sale lines in order",
       "merchant",
       "",
       [](CombatState& s) {
         s.merchant_money = 30;
         s.merchant_goods = 1;
       },
       {{"merchant_money_cost", 10}, {"spend_goods_max", 2}, {"merchant_money_gain", 8}},
       {"消耗 1 件货物。", "交易支出 10 点金钱。", "获得 8 点金钱。", "货物售出回款 5 点金钱。"},
       [](const CombatState& s, const CardPlay& p) {
         // One of the two goods allowed exists, and it sells for 5. The goods leave first, but
         // their payment is logged last, after the card's own cost and gain: 30 - 10 + 8 + 5 = 33.
         EXPECT_EQ(p.goods_spent, 1);
         EXPECT_EQ(s.merchant_goods, 0);
         EXPECT_EQ(s.merchant_money, 30 - 10 + 8 + 5);
       }},
      {"anyone spends goods, only the merchant is paid",
       "ninja",
       "",
       [](CombatState& s) { s.merchant_goods = 4; },
       {{"spend_all_goods", true}, {"merchant_money_gain", 8}},
       {"消耗 4 件货物。"},
       [](const CombatState& s, const CardPlay& p) {
         // The spent count rises for any character, so later effects can use it. Both the sale
         // money and merchant_money_gain are withheld here, which leaves the money at 0.
         EXPECT_EQ(p.goods_spent, 4);
         EXPECT_EQ(s.merchant_money, 0);
       }},
      {"debt repaid as far as the money covers",
       "merchant",
       "",
       [](CombatState& s) {
         s.merchant_debt = 2;
         s.merchant_money = 30;
       },
       {{"repay_debt_max", 3}},
       {"偿还 1 层债务。"},
       [](const CombatState& s, const CardPlay& p) {
         // A layer costs 20. With 30 money the first layer is repaid, and the 10 left can't cover
         // the second even though the card allows 3.
         EXPECT_EQ(p.debt_repaid, 1);
         EXPECT_EQ(s.merchant_debt, 1);
         EXPECT_EQ(s.merchant_money, 10);
       }},
      {"all debt",
       "merchant",
       "",
       [](CombatState& s) {
         s.merchant_debt = 2;
         s.merchant_money = 100;
       },
       {{"repay_all_debt", true}},
       {"偿还 2 层债务。"},
       [](const CombatState& s, const CardPlay& p) {
         EXPECT_EQ(p.debt_repaid, 2);
         // Two layers at 20 each take 40 from the 100.
         EXPECT_EQ(s.merchant_money, 60);
       }},
      {"the sword aura reads the intent before the play",
       "swordsman",
       "swordsman_sword_aura",
       [](CombatState& s) { s.swordsman_sword_intent = 3; },
       Value::object(),
       {"剑气外放使下一张牌费用降低 1。"},
       [](const CombatState& s, const CardPlay&) {
         // The card record is empty, so this comes from the buff alone, acting on the 3 intent in
         // the snapshot.
         EXPECT_EQ(get_int(s.buff_combat_flags, "next_card_cost_reduction"), 1);
       }},
      {"an expansion resource up to the maximum",
       "musketeer",
       "",
       [](CombatState& s) { s.expansion_resources["aim"] = 3; },
       {{"spend_resource", "aim"}, {"spend_resource_max", 2}},
       {"消耗 2 层瞄准。"},
       [](const CombatState& s, const CardPlay& p) {
         // The maximum leaves one layer behind. In the next case spend_all_resource overrides a
         // maximum of 1 and takes all 3.
         EXPECT_EQ(p.resource_spent, 2);
         EXPECT_EQ(get_int(s.expansion_resources, "aim"), 1);
       }},
      {"all of an expansion resource",
       "musketeer",
       "",
       [](CombatState& s) { s.expansion_resources["aim"] = 3; },
       {{"spend_resource", "aim"}, {"spend_resource_max", 1}, {"spend_all_resource", true}},
       {"消耗 3 层瞄准。"},
       [](const CombatState&, const CardPlay& p) { EXPECT_EQ(p.resource_spent, 3); }},
      {"a resource the character lacks is 0",
       "ninja",
       "",
       [](CombatState&) {},
       {{"spend_resource", "aim"}, {"spend_all_resource", true}},
       {},
       [](const CombatState&, const CardPlay& p) { EXPECT_EQ(p.resource_spent, 0); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The table shares one fixture, so the combat state is replaced for each row; otherwise money,
    // goods or once-per-combat flags would leak into the next one.
    c = CombatState{};
    start({"origami_hound"}, k.character, k.buff);
    // Comes before the row's setup, so that the amount of aim the row sets is the one that stands.
    if (std::string_view(k.character) == "musketeer") initialize_expansion_combat(g);
    k.setup(c);
    // Built after the setup because building the play takes the snapshot.
    CardPlay play = play_of(k.card);
    const size_t from = c.battle_log.size();
    apply_card_spends(g, play);
    EXPECT_EQ(log_since(from), k.log);
    k.check(c, play);
  }
}

TEST_F(CardEffectsTest, TheAbsolutionSparkComesOncePerCombatForAPriestHoldingPenance) {
  h.set_character("priest", "priest_absolution_spark");
  c.priest_penance = 4;
  CardPlay first = play_of(Value{{"spend_penance_max", 1}});
  apply_card_spends(g, first);
  // Three penance are still held at the second play, so it is the once-per-combat rule and not a
  // lack of penance that keeps the bonus at 6 and the line at one.
  CardPlay second = play_of(Value::object());
  apply_card_spends(g, second);
  EXPECT_EQ(get_int(c.buff_combat_flags, "next_attack_bonus"), 6);
  EXPECT_EQ(std::count(c.battle_log.begin(), c.battle_log.end(), "赎罪火种使下一次攻击额外造成 6 点伤害。"),
            1);
  EXPECT_EQ(c.priest_penance, 3);
}

TEST_F(CardEffectsTest, GoodsInsuranceFiresThroughTheSpendsOnly) {
  h.set_character("merchant", "merchant_goods_insurance");
  c.player_energy = 1;
  c.merchant_goods = 6;
  // Three goods spent after the condition do not count.
  CardPlay later = play_of(Value::object());
  later.cond = Value{{"spend_goods", 3}};
  // The record is empty, so this call spends nothing and the insurance sees no goods go. The three
  // goods leave in the conditional step below, and the energy stays at 1.
  apply_card_spends(g, later);
  apply_card_conditional_spends(g, later);
  EXPECT_EQ(later.goods_spent, 3);
  EXPECT_EQ(c.player_energy, 1);
  // Three spent before it do, once per combat, capped.
  CardPlay first = play_of(Value{{"spend_goods_max", 3}});
  apply_card_spends(g, first);
  EXPECT_EQ(c.player_energy, 2);
  EXPECT_TRUE(logged("货物保险恢复 1 点精力。"));
  // Restocked so that the second play can spend three goods again. With too few, the energy would
  // stay the same for another reason than the once-per-combat rule.
  c.merchant_goods = 3;
  CardPlay again = play_of(Value{{"spend_goods_max", 3}});
  apply_card_spends(g, again);
  EXPECT_EQ(c.player_energy, 2);
}

TEST_F(CardEffectsTest, StabilisationAndItsCostReduction) {
  h.set_character("witch");
  CardPlay none = play_of(Value{{"stabilize_all", true}, {"cost_reduction_if_stabilized", 1}});
  apply_card_stabilization(g, none);  // nothing to stabilise: no reduction
  EXPECT_EQ(none.instability_spent, 0);
  // The flag must be absent, not merely 0, when nothing was stabilised.
  EXPECT_FALSE(c.buff_combat_flags.contains("next_card_cost_reduction"));

  c.witch_instability = 3;
  // A larger reduction is already waiting, so the card's 1 must neither replace it nor add to it.
  c.buff_combat_flags["next_card_cost_reduction"] = 2;
  CardPlay some = play_of(Value{{"stabilize", 2}, {"cost_reduction_if_stabilized", 1}});
  apply_card_stabilization(g, some);
  EXPECT_EQ(some.instability_spent, 2);
  EXPECT_EQ(c.witch_instability, 1);
  EXPECT_EQ(get_int(c.buff_combat_flags, "next_card_cost_reduction"), 2);  // the larger stays
  // The line reports the card's own 1 even though the flag keeps 2.
  EXPECT_EQ(h.last_log(), "安定咒使下一张牌费用降低 1 点。");
}

// --- The condition ---------------------------------------------------------------------------------

TEST_F(CardEffectsTest, TheConditionContextHasItsNineteenValues) {
  // The context mixes two sources: goods come from the snapshot, while profit and prayer are read
  // as they stand now. The test changes fields after building the play to tell the two apart.
  h.set_character("priest");
  c.merchant_goods = 2;
  c.priest_penance = 3;
  CardPlay play = play_of(Value::object());
  // Stands in for a spend of 2 out of the 3 held, with 1 left in combat. The context adds them up
  // again, 1 + 2 = 3, so a condition on penance is not spoiled by the card's own spend.
  play.penance_spent = 2;
  c.priest_penance = 1;
  c.merchant_profit = 5;
  c.player_prayer = 4;
  c.merchant_goods = 0;  // the context keeps the goods before the play
  const CardConditionContext ctx = card_condition_context(g, play);
  std::vector<std::string> keys;
  for (const auto& [k, v] : ctx.items()) keys.push_back(k);
  // The whole list is compared, so an added, missing or reordered key fails the test.
  EXPECT_EQ(keys, (std::vector<std::string>{"enemy_hp", "enemy_max_hp", "poison", "money", "turn_volume",
                                            "trade_chain", "goods", "profit", "debt", "credit", "intent",
                                            "counter", "marks", "stance", "traps", "faith", "faith_cap",
                                            "prayer", "penance"}));
  EXPECT_EQ(get_int(ctx, "goods"), 2);
  EXPECT_EQ(get_int(ctx, "profit"), 5);
  EXPECT_EQ(get_int(ctx, "prayer"), 4);
  EXPECT_EQ(get_int(ctx, "penance"), 3);  // held now plus spent by this card
  EXPECT_EQ(get_string(ctx, "stance"), "normal");
  EXPECT_EQ(get_int(ctx, "enemy_max_hp"), get_int(c.enemy, "max_hp"));
  // A record without max HP falls back to the HP before, at least 1.
  c.enemy.erase("max_hp");
  play.before.enemy_hp = 0;
  EXPECT_EQ(get_int(card_condition_context(g, play), "enemy_max_hp"), 1);
}

TEST_F(CardEffectsTest, OnlyAMetConditionGivesItsEffects) {
  h.set_character("merchant");
  c.merchant_goods = 2;
  const Value card{
      {"condition", "goods_at_least"}, {"condition_value", 1}, {"condition_effects", {{"draw", 1}}}};
  CardPlay met = play_of(card);
  check_card_condition(g, met);
  EXPECT_TRUE(met.condition_met);
  EXPECT_EQ(met.cond, (Value{{"draw", 1}}));

  c.merchant_goods = 0;
  // A new play is needed after the goods change: the condition reads the goods in the snapshot,
  // and the earlier play still holds 2.
  CardPlay unmet = play_of(card);
  check_card_condition(g, unmet);
  EXPECT_FALSE(unmet.condition_met);
  EXPECT_TRUE(unmet.cond.empty());

  c.merchant_goods = 2;
  Value broken = card;
  // Effects that are not an object still leave the condition met, but cond becomes an empty
  // object, so later steps can look up keys in it and find none.
  broken["condition_effects"] = Value::array({1, 2});
  CardPlay odd = play_of(broken);
  check_card_condition(g, odd);
  EXPECT_TRUE(odd.condition_met);
  EXPECT_TRUE(odd.cond.is_object() && odd.cond.empty());
}

// --- The spends after the condition ----------------------------------------------------------------

TEST_F(CardEffectsTest, ConditionalSpendRows) {
  h.set_character("merchant");
  c.merchant_goods = 3;
  c.ninja_traps = 0;
  c.enemy_block = 7;
  CardPlay play = play_of(Value::object());
  // One good was already spent before the condition. The conditional spend adds to that count, so
  // 1 + 2 = 3 in total.
  play.goods_spent = 1;
  play.cond = Value{{"spend_goods", 2}, {"spend_trap", 2}, {"clear_enemy_block", true}, {"draw", 2}};
  const size_t from = c.battle_log.size();
  apply_card_conditional_spends(g, play);
  // The trap line is written even when no trap is held. The sale of the two goods still pays, but
  // this step writes no line for it.
  EXPECT_EQ(log_since(from),
            (std::vector<std::string>{"消耗 2 件货物。", "拆除 0 层陷阱。", "清除敌人 7 点格挡。"}));
  EXPECT_EQ(play.goods_spent, 3);
  EXPECT_EQ(c.merchant_goods, 1);
  // Two goods at 5 each; the good spent earlier is not paid for again.
  EXPECT_EQ(c.merchant_money, 10);
  EXPECT_EQ(c.enemy_block, 0);
  EXPECT_EQ(play.conditional_draw, 2);
  EXPECT_EQ(play.traps_spent, 0);

  // Without a met condition none of these act.
  CardPlay plain = play_of(Value{{"draw", 3}});
  apply_card_conditional_spends(g, plain);
  // The card's own draw is not a conditional draw. That counter takes the condition's draw and the
  // draws of the special rows.
  EXPECT_EQ(plain.conditional_draw, 0);
}

TEST_F(CardEffectsTest, ConditionalInstabilityDraw) {
  h.set_character("witch");
  CardPlay calm = play_of(Value{{"conditional_instability_draw", true}});
  apply_card_conditional_spends(g, calm);
  // With no instability the row gives a single draw.
  EXPECT_EQ(calm.conditional_draw, 1);

  c.witch_instability = 2;
  CardPlay wild = play_of(Value{{"conditional_instability_draw", true}});
  wild.cond = Value{{"draw", 1}};
  apply_card_conditional_spends(g, wild);
  // Holding instability, the row gives 2 draws and uses up one layer. The condition's own draw
  // adds 1, which makes 3.
  EXPECT_EQ(wild.conditional_draw, 3);
  EXPECT_EQ(c.witch_instability, 1);
}

// --- The stages in their one order ----------------------------------------------------------------

TEST_F(CardEffectsTest, StagesRunInTheirOneOrderAndTheDrawsComeAfterThePile) {
  // Leaves room for both heals; at full life they would restore 0 and their lines would not match.
  g.run.player_hp = 40;
  fill_draw_pile(1);
  // One key of each stage, listed here out of order: the order is the stages', not the record's.
  CardPlay play = play_of(Value{{"energy", 1},
                                {"vulnerable", 1},
                                {"strength", 1},
                                {"trap", 1},
                                {"heal", 2},
                                {"block", 4},
                                {"heal_on_damage", 1},
                                {"damage", 3},
                                {"draw", 1},
                                {"type", "攻击"},
                                {"cost", 1}});
  // Set by hand because the condition check is not called here. With no trap held it still writes
  // a line, which marks the conditional spends as the first stage.
  play.cond = Value{{"spend_trap", 1}};
  const size_t from = c.battle_log.size();
  run_now(resolve_card_effect_stages(g, play));
  EXPECT_TRUE(c.hand.empty());  // the draws wait for the pile move
  const std::vector<std::string> lines = log_since(from);
  // Fragments instead of full lines, so other lines may stand between them without failing the
  // test.
  const char* in_order[] = {"拆除 0 层陷阱",  // conditional spends
                            "造成 3 点伤害",  // attack
                            "回复 1 点",      // after the hits
                            "获得 4 点格挡",  // block
                            "回复 2 点",      // healing
                            "布置 1 层陷阱",  // resource gains
                            "锋锐提升 1",     // riders
                            "易伤",           // enemy statuses
                            "精力"};          // after-card energy
  // The search moves forward through the log and does not go back, so a line that came too early
  // counts as missing. Once a part is missing the position stays at the end and the parts after it
  // fail as well; the first failure is the one to look at.
  size_t at = 0;
  for (const char* part : in_order) {
    while (at < lines.size() && lines[at].find(part) == std::string::npos) ++at;
    EXPECT_LT(at, lines.size()) << part << " missing or out of order";
  }
  // The single card in the draw pile reaches the hand in this step, not before.
  run_now(resolve_card_after_pile_move(g, play));
  EXPECT_EQ(c.hand.size(), 1u);
  EXPECT_EQ(play.drawn, 1);
}

// --- The card keys no generated card carries -------------------------------------------------------

TEST_F(CardEffectsTest, FixtureCardWithTheUnusedExpansionKeys) {
  start({"origami_hound"}, "musketeer");
  initialize_expansion_combat(g);
  c.expansion_resources["aim"] = 6;
  c.player_energy = 3;
  const Value card{{"type", "技能"},
                   {"cost", 1},
                   {"resource_cost", {{"aim", 1}}},
                   {"resource_spend_fixed", {{"aim", 2}}},
                   {"spend_resource", "aim"},
                   {"spend_resource_max", 1},
                   {"spend_all_resource", true},
                   {"block_per_resource", {{"aim", 2}}},
                   {"resource_each_turn", {{"aim", 1}}},
                   {"explore", true},
                   {"clock_bonus_draw", 1}};
  // The snapshot is taken here, with all 6 aim still held and nothing paid.
  CardPlay play = play_of(card);
  // Set by hand, since building the play does not copy the cost from the record.
  play.cost = 1;
  pay_card_costs(g, play);  // the cost, then the fixed spend right after it
  // 6 - 1 for the cost - 2 for the fixed spend leaves 3.
  EXPECT_EQ(get_int(c.expansion_resources, "aim"), 3);
  EXPECT_EQ(c.player_energy, 2);
  apply_card_spends(g, play);  // then all of what is left
  // All 3 go despite the maximum of 1, and the fixed spend is not counted in resource_spent.
  EXPECT_EQ(play.resource_spent, 3);
  EXPECT_EQ(h.last_log(), "消耗 3 层瞄准。");
  // The later keys belong to their stages; the play goes through them whatever they do.
  check_card_condition(g, play);
  run_now(resolve_card_effect_stages(g, play));
  run_now(resolve_card_after_pile_move(g, play));
  // The stages work on the combat state; the snapshot must still show the 6 aim held at the start.
  EXPECT_EQ(play.before.expansion_resources["aim"], 6);
}

// The same keys on the character whose mechanics read them, through the whole sequence.
TEST_F(CardEffectsTest, FixtureCardKeysReachTheirStagesForTheTombRaider) {
  start({"origami_hound"}, "tomb_raider");
  initialize_expansion_combat(g);
  c.expansion_resources["torch"] = 3;
  c.expansion_resources["treasure"] = 2;
  // Setting up the combat may already have given a value per turn, so the test compares the
  // increase and not a fixed number.
  const int64_t each_turn = get_int(c.expansion_resource_each_turn, "treasure", 0);
  CardPlay play = play_of(Value{{"type", "技能"},
                                {"cost", 0},
                                {"resource_spend_fixed", {{"treasure", 1}}},
                                {"spend_resource", "treasure"},
                                {"spend_all_resource", true},
                                {"block_per_resource", {{"torch", 2}}},
                                {"resource_each_turn", {{"treasure", 1}}},
                                {"explore", true},
                                {"clock_bonus_draw", 1}});
  pay_card_costs(g, play);
  apply_card_spends(g, play);
  // Of the 2 treasures the fixed spend took one, so spending all takes the 1 that is left.
  EXPECT_EQ(play.resource_spent, 1);
  check_card_condition(g, play);
  run_now(resolve_card_effect_stages(g, play));
  // A lower bound, so block from another source would not fail it. The count comes from the
  // snapshot: by the end 2 torches remain, and reading those would give 4.
  EXPECT_GE(c.player_block, 6);  // 3 torches held before × 2
  EXPECT_EQ(get_int(c.expansion_resource_each_turn, "treasure", 0), each_turn + 1);
  EXPECT_TRUE(logged("探索发现了 2 件墓藏。"));
  EXPECT_EQ(expansion_resource_value(g, "torch"), 2);
  // Both treasures were gone before the stages, so these 2 are the ones found by exploring.
  EXPECT_EQ(expansion_resource_value(g, "treasure"), 2);
}

// --- One target ------------------------------------------------------------------------------------

TEST_F(CardEffectsTest, AllEnemiesReachesTheActiveEnemyOnly) {
  start({"origami_hound", "origami_hound", "origami_hound"}, "ninja");
  store_enemy_party_member(g);
  // A copy of every party record after the first, taken before the attack, so that any change to
  // the enemies that are not active shows in the comparison below.
  const Value others_before = Value(std::vector<Value>(c.enemy_party.begin() + 1, c.enemy_party.end()));
  const int64_t active_before = c.enemy_hp;
  CardPlay play = play_of(Value{{"type", "攻击"}, {"cost", 1}, {"damage", 10}, {"all_enemies", true}});
  check_card_condition(g, play);
  run_now(resolve_card_effect_stages(g, play));
  run_now(resolve_card_after_pile_move(g, play));
  EXPECT_EQ(Value(std::vector<Value>(c.enemy_party.begin() + 1, c.enemy_party.end())), others_before);
  EXPECT_EQ(c.active_enemy_index, 0);
  // The active enemy takes the full 10 once; the damage is neither shared out nor repeated for the
  // size of the party.
  EXPECT_EQ(c.enemy_hp, active_before - 10);
}

}  // namespace
}  // namespace qv

/*
 * Plays the opening and turn-start buff rules against a small prepared combat, then compares the
 * state they leave and the battle log lines they write. Each test prepares a combat through begin,
 * may overwrite single counters, and then calls the combat-start rule through open or one of the
 * turn-start functions directly. Two tests run the change from the enemy round to the next turn
 * instead, because the order of steps is what they check. The log is emptied as the last step of
 * begin, so the lines a test reads come from what it did afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "combat/buff_turns.h"
#include "combat/combat_start.h"
#include "combat/enemy_party.h"
#include "combat/familiars.h"
#include "combat/resources.h"
#include "combat/turn_cycle.h"
#include "combat_fixture.h"
#include "content/card_entry.h"
#include "support/run_now.h"

namespace qv {
namespace {

using test::run_now;

// A test may call begin many times, which is how the table tests run their rows. The state reset
// comes first there, so a row does not start from the combat counters the row before it left
// behind.
class BuffTurns : public test::CombatTest {
 protected:
  // A fresh combat for the character and buff, with 3 energy and cards to draw.
  void begin(std::string_view character, std::string_view buff = "") {
    reset_combat_state(g);
    start({"origami_hound"}, character, buff);
    c.player_energy = 3;
    fill_draw_pile(5);
    // Money and faith are taken from the run as it stands at this point, so a test has to set gold
    // before begin. With 80 gold the merchant enters with 80 money, which is why a gain of 40 is
    // later read as 120.
    begin_merchant_money(g);
    begin_priest_faith(g);
    // Tests compare the whole log or its emptiness, so lines written during the setup must not
    // remain.
    c.battle_log.clear();
  }
  // Drives the combat-start task to its end, so the caller can check the state right after it.
  void open() { run_now(apply_combat_start_buff(g)); }
  bool temporary_in_hand(std::string_view id) const {
    return std::any_of(c.hand.begin(), c.hand.end(), [&](const Value& e) {
      return get_string(e, "id") == id && card_entry_flag(e, "temporary");
    });
  }
};

// Each row starts from 3 energy, 80 gold and an empty hand, and its check reads totals rather than
// gains: 4 energy is 3 + 1, 100 money is 80 + 20 borrowed, and 70 money is 80 less two goods.
TEST_F(BuffTurns, EachCombatStartRowGainsThroughTheResourceOperationsAndWritesItsLine) {
  struct Case {
    std::string_view character, buff, line;
    std::function<void(const Game&)> check;
  };
  const Case cases[] = {
      {"witch", "witch_toad_pact", "召唤了蟾蜍。",
       [](const Game& g) { EXPECT_EQ(g.combat.witch_familiar, "toad"); }},
      {"witch", "witch_cat_pact", "召唤了黑猫。",
       [](const Game& g) { EXPECT_EQ(g.combat.witch_familiar, "black_cat"); }},
      {"witch", "witch_raven_pact", "召唤了乌鸦。",
       [](const Game& g) { EXPECT_EQ(g.combat.witch_familiar, "raven"); }},
      {"witch", "witch_stoat_pact", "召唤了白鼬。",
       [](const Game& g) { EXPECT_EQ(g.combat.witch_familiar, "stoat"); }},
      {"witch", "witch_overcharge", "魔力过载提供 1 点精力，但带来 1 层失控。",
       [](const Game& g) {
         EXPECT_EQ(g.combat.player_energy, 4) << "past the cap of 3";
         EXPECT_EQ(g.combat.witch_instability, 1);
       }},
      {"witch", "witch_grandmothers_forbidden_recipe", "祖母禁方在敌人身上留下四种负面效果。",
       [](const Game& g) {
         const CombatState& c = g.combat;
         EXPECT_EQ(std::vector<int64_t>({c.enemy_burn, c.enemy_paralyze, c.enemy_freeze, c.enemy_stain}),
                   std::vector<int64_t>({1, 1, 1, 1}));
         EXPECT_EQ(c.witch_instability, 1);
         // Each debuff writes its own line first, in this order, and the buff's line comes last.
         // The loop below compares only that last line, so these four are checked here.
         const std::vector<std::string> gains(c.battle_log.begin(), c.battle_log.begin() + 4);
         EXPECT_EQ(gains, (std::vector<std::string>{"敌人获得 1 层灼烧。", "敌人获得 1 层麻痹。",
                                                    "敌人获得 1 层冻结。", "敌人获得 1 层药渍。"}));
       }},
      {"priest", "priest_opening_prayer", "开坛祷告获得 2 层祈祷。",
       [](const Game& g) {
         EXPECT_EQ(g.combat.player_prayer, 2);
         EXPECT_EQ(g.run.player_hp, 42) << "2 faith healed";
       }},
      {"priest", "priest_holy_water_guard", "圣水护体获得 6 点格挡。",
       [](const Game& g) { EXPECT_EQ(g.combat.player_block, 6); }},
      {"priest", "priest_morning_bell", "晨钟提供 1 点额外精力。",
       [](const Game& g) { EXPECT_EQ(g.combat.player_energy, 4); }},
      {"priest", "priest_penitence_insight", "苦修启示获得 2 层忏悔。",
       [](const Game& g) { EXPECT_EQ(g.combat.priest_penance, 2); }},
      {"priest", "priest_undying_hymn", "不灭圣歌带来再生与祈祷。",
       [](const Game& g) {
         EXPECT_EQ(g.combat.player_regeneration, 2);
         EXPECT_EQ(g.combat.player_prayer, 1);
       }},
      {"ninja", "ninja_hidden_blade", "藏刃置入一张临时手里剑。",
       [](const Game& g) {
         ASSERT_EQ(g.combat.hand.size(), 1u);
         EXPECT_EQ(get_string(g.combat.hand[0], "id"), "shuriken");
         EXPECT_TRUE(card_entry_flag(g.combat.hand[0], "temporary"));
       }},
      {"ninja", "ninja_prepared_kill_zone", "预设杀阵布置 2 层陷阱。",
       [](const Game& g) { EXPECT_EQ(g.combat.ninja_traps, 2); }},
      {"ninja", "ninja_smoke_opening", "烟幕起手获得 4 点格挡。",
       [](const Game& g) { EXPECT_EQ(g.combat.player_block, 4); }},
      {"ninja", "ninja_light_step", "轻身步额外抽取 1 张牌。",
       [](const Game& g) { EXPECT_EQ(g.combat.hand.size(), 1u); }},
      {"merchant", "merchant_liquid_cash", "流动现金获得 40 点金钱。",
       [](const Game& g) { EXPECT_EQ(g.combat.merchant_money, 120); }},
      {"merchant", "merchant_small_warehouse", "小仓开张获得 2 件货物。",
       [](const Game& g) {
         EXPECT_EQ(g.combat.merchant_goods, 2);
         EXPECT_EQ(g.combat.merchant_money, 70) << "bought at 5 each";
       }},
      {"merchant", "merchant_credit_line", "信用额度额外抽 1 张牌，借入 20 点金钱。",
       [](const Game& g) {
         EXPECT_EQ(g.combat.hand.size(), 1u);
         EXPECT_EQ(g.combat.merchant_debt, 1);
         EXPECT_EQ(g.combat.merchant_money, 100);
       }},
      {"swordsman", "swordsman_trial_edge", "试锋获得 2 层剑意。",
       [](const Game& g) { EXPECT_EQ(g.combat.swordsman_sword_intent, 2); }},
      {"swordsman", "swordsman_gather_momentum", "蓄势获得 2 层反击。",
       [](const Game& g) { EXPECT_EQ(g.combat.swordsman_counter, 2); }},
      {"swordsman", "swordsman_first_mark", "剑痕先手留下 1 层剑痕。",
       [](const Game& g) { EXPECT_EQ(g.combat.swordsman_marks, 1); }},
      {"swordsman", "swordsman_first_flash", "先手一闪提供 1 点额外精力。",
       [](const Game& g) { EXPECT_EQ(g.combat.player_energy, 4); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.buff));
    // Life is set on both sides of begin: before it so that the setup reads a known value, and
    // after it so that the buff starts from that value whatever the setup did. For the priest this
    // is 40, and the prayer row's 2 faith make it 42.
    h.run().player_hp = k.character == "priest" ? 40 : 70;
    h.run().gold = 80;
    begin(k.character, k.buff);
    h.run().player_hp = k.character == "priest" ? 40 : 70;
    if (k.character == "priest") c.priest_faith_entry_hp = 50;  // room to heal
    open();
    EXPECT_EQ(h.last_log(), k.line);
    k.check(g);
    // The overcharge and forbidden recipe rows do raise the instability to 1, so an empty record
    // shows that the gain takes place without a report.
    EXPECT_TRUE(h.services.instability.empty()) << "no instability gain is reported at combat start";
  }
}

// Comparing the set of ids seen over 40 seeds checks both directions: each of the four potions can
// come up, and no other card does.
TEST_F(BuffTurns, ThePotionCasePicksOneOfFourPotions) {
  std::set<std::string> seen;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    begin("witch", "witch_potion_case");
    // Seeding after begin keeps random numbers drawn by the setup from shifting the pick.
    g.shell.rng.seed(seed);
    open();
    ASSERT_EQ(c.hand.size(), 1u);
    EXPECT_TRUE(card_entry_flag(c.hand[0], "temporary"));
    seen.insert(get_string(c.hand[0], "id"));
    EXPECT_EQ(h.last_log(), "药箱备忘置入一张随机药水牌。");
    c.hand.clear();
  }
  EXPECT_EQ(seen, (std::set<std::string>{"ember_potion", "numbing_potion", "frost_potion", "toxin_bottle"}));
}

TEST_F(BuffTurns, ThePrimalCauldronsRavenStrikesAtCombatStart) {
  // The seed whose first pick among the four familiars is the raven.
  uint64_t seed = 1;
  while (Rng(seed).bounded(4) != 1) ++seed;
  begin("witch", "witch_primal_cauldron");
  const int64_t hp = c.enemy_hp;
  g.shell.rng.seed(seed);
  open();
  EXPECT_EQ(c.witch_familiar, "raven");
  EXPECT_EQ(c.enemy_hp, hp - 5);
  EXPECT_EQ(c.battle_log, (std::vector<std::string>{"召唤了乌鸦。", "乌鸦造成 5 点伤害。"}));
  // One opening reports the raven twice, matching the two log lines for the summoning and the
  // strike.
  EXPECT_EQ(h.services.familiars, (std::vector<std::string>{"raven", "raven"}));
  EXPECT_TRUE(c.witch_familiar_auto_used.empty()) << "the opening activation spends no trigger";
}

// The line names the amount the buff offers, not the amount gained. At the trap cap nothing is
// added and the text still says 2; a merchant with no money buys none of the 2 goods and the text
// is the same. The turn-start lines for prayer, traps and supply differ, as they name the real
// gain.
TEST_F(BuffTurns, GainsAtTheirCapStillWriteTheLine) {
  begin("ninja", "ninja_prepared_kill_zone");
  c.ninja_traps = TRAP_MAX;
  open();
  EXPECT_EQ(c.ninja_traps, TRAP_MAX);
  EXPECT_EQ(h.last_log(), "预设杀阵布置 2 层陷阱。");

  h.run().gold = 0;
  begin("merchant", "merchant_small_warehouse");
  open();
  EXPECT_EQ(c.merchant_goods, 0) << "no money, no goods";
  EXPECT_EQ(h.last_log(), "小仓开张获得 2 件货物。");
}

// The passive applies 2 burn and the buff makes it 3. The passive's line is written with its own
// 2, so the log and the enemy's burn differ on purpose of this rule.
TEST_F(BuffTurns, FourfoldHarmonyMakesTheOpeningBurnThreeWhileThePassiveSaysTwo) {
  begin("witch", "witch_fourfold_harmony");
  open();
  apply_combat_start_passive(g);
  EXPECT_EQ(c.enemy_burn, 3);
  EXPECT_EQ(h.last_log(), "余烬魔咒在战斗开始时施加 2 层灼烧。");
}

TEST_F(BuffTurns, WithoutABuffNothingAtAllNotEvenTheExpansionOpening) {
  struct Case {
    std::string_view character, buff;
  };
  // No buff (co-op), and a buff of another character: both are no buff.
  const Case cases[] = {
      {"musketeer", ""}, {"musketeer", "witch_raven_pact"}, {"witch", ""}, {"priest", "priest_dawn_codex_x"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.character) + " " + std::string(k.buff));
    begin(k.character, k.buff);
    // The random state is compared too, because a draw made for an absent buff would change later
    // random results without leaving a trace in the log.
    const uint64_t rng = g.shell.rng.state();
    open();
    EXPECT_TRUE(c.battle_log.empty());
    EXPECT_EQ(c.player_block, 0);
    EXPECT_EQ(c.witch_familiar, "");
    EXPECT_TRUE(c.buff_combat_flags.empty());
    EXPECT_EQ(g.shell.rng.state(), rng);
  }
  // The counterpart of the rows above: the same character opens with 7 block once its own buff is
  // set, so the silence there comes from the buff and not from the character.
  begin("musketeer", "musketeer_covering_arc");
  open();
  EXPECT_EQ(c.player_block, 7) << "with its buff the expansion character opens";
}

// Turn 1 is handled by the combat-start call and later turns by the turn-start call. The codex is
// driven to turn 5 and stays at 3 prayer, so turns 4 and 5 add nothing. The ledger starts without
// money to make its total of 30 readable directly.
TEST_F(BuffTurns, DawnCodexAndCompoundLedgerOnTurnsOneToThree) {
  begin("priest", "priest_dawn_codex");
  open();
  EXPECT_EQ(c.player_prayer, 1) << "turn 1 from the combat start";
  for (int64_t turn = 2; turn <= 5; ++turn) apply_buff_turn_start_effects(g, turn);
  EXPECT_EQ(c.player_prayer, 3);
  EXPECT_EQ(std::count(c.battle_log.begin(), c.battle_log.end(), "晨光法典获得 1 层祈祷。"), 3);

  h.run().gold = 0;
  begin("merchant", "merchant_compound_ledger");
  open();
  for (int64_t turn = 2; turn <= 4; ++turn) apply_buff_turn_start_effects(g, turn);
  EXPECT_EQ(c.merchant_money, 30);
}

TEST_F(BuffTurns, FlexibleTurnoverReadsTheVolumeAtThatMoment) {
  begin("merchant", "merchant_flexible_turnover");
  c.merchant_turn_volume = 99;
  apply_buff_turn_start_effects(g, 2);
  EXPECT_EQ(c.player_block, 0);
  c.merchant_turn_volume = 100;
  // The same turn is applied again in the same combat, so only the volume differs: 99 gives
  // nothing and 100 gives 2 block.
  apply_buff_turn_start_effects(g, 2);
  EXPECT_EQ(c.player_block, 2);
  EXPECT_EQ(h.last_log(), "周转灵活达到交易额档位，获得 2 点格挡。");
}

TEST_F(BuffTurns, StillWaterFromTurnTwoWhenLastTurnCostNothing) {
  struct Case {
    int64_t turn, last_damage, block;
  };
  // Turn 1 gives nothing even with 0 damage recorded, since no turn came before it. From turn 2
  // on, 0 damage gives 2 block and 3 damage gives none.
  const Case cases[] = {{1, 0, 0}, {2, 0, 2}, {2, 3, 0}, {5, 0, 2}};
  for (const Case& k : cases) {
    begin("swordsman", "swordsman_still_water");
    h.run().buff_last_turn_damage_taken = k.last_damage;
    apply_buff_turn_start_effects(g, k.turn);
    EXPECT_EQ(c.player_block, k.block) << k.turn << " " << k.last_damage;
  }
}

// Through a real turn change: the turn's damage moves to last turn's before the buff reads it.
TEST_F(BuffTurns, StillWaterAfterAnEnemyRoundThatHurtOrNot) {
  for (const int64_t damage : {0, 3}) {
    begin("swordsman", "swordsman_still_water");
    // The damage goes into the current turn's counter, not last turn's, so the block comes out
    // right only if the turn change moves the value before the buff reads it.
    h.run().buff_current_turn_damage_taken = damage;
    c.enemy_turn = 1;  // the enemy has acted once: turn 2 begins
    run_now(finish_enemy_round_and_start_next_turn(g));
    EXPECT_EQ(c.player_block, damage == 0 ? 2 : 0) << damage;
  }
}

TEST_F(BuffTurns, TheWitchsTurnStartAndCodexComeAfterTheDraw) {
  begin("witch");
  c.witch_damnation_count = 1;
  c.witch_codex_count = 1;
  // With 4 cards held and 5 drawn there is room for exactly one more. The codex card being last in
  // hand shows that it is added after the draw.
  c.hand.assign(4, make_card_entry("strike"));
  run_now(finish_enemy_round_and_start_next_turn(g));
  EXPECT_EQ(c.enemy_paralyze, 1);
  ASSERT_EQ(c.hand.size(), 10u) << "4 held, 5 drawn, then the codex card";
  EXPECT_TRUE(card_entry_flag(c.hand.back(), "free_play"));
}

// Lines name what was really gained: prayer at its cap gives 0 of 2. Regeneration spends one layer
// even when life is full, so 1 layer heals 0 and is gone. At 45 life, 3 layers heal 3 and leave 2.
TEST_F(BuffTurns, PriestPrayerPenanceThenRegenerationWithTheAmountsGained) {
  h.run().player_hp = 50;
  begin("priest");
  c.player_prayer = PRAYER_MAX;
  c.prayer_each_turn = 2;
  c.priest_penance_each_turn = 3;
  c.player_regeneration = 1;
  apply_priest_turn_start_effects(g);
  EXPECT_EQ(c.battle_log, (std::vector<std::string>{"晨祷给予 0 层祈祷。", "荆棘冠冕给予 3 层忏悔。",
                                                    "再生回复 0 点信仰，剩余 0 层。"}));
  EXPECT_EQ(c.player_regeneration, 0);

  c.player_regeneration = 3;
  set_priest_faith(g, 45);
  apply_priest_turn_start_effects(g);
  EXPECT_EQ(h.last_log(), "再生回复 3 点信仰，剩余 2 层。");
  EXPECT_EQ(h.run().player_hp, 48);
}

// The buff lifts the cap from 12 to 15, so 14 traps take only 1 of the 2 offered, and the line
// says 1.
TEST_F(BuffTurns, NinjaTrapsStopAtTheRaisedCap) {
  begin("ninja", "ninja_mechanism_expansion");
  c.ninja_traps = 14;
  c.ninja_traps_each_turn = 2;
  apply_ninja_turn_start_effects(g);
  EXPECT_EQ(c.ninja_traps, 15);
  EXPECT_EQ(h.last_log(), "机关阵布置 1 层陷阱。");
}

// Interest has to be paid before supply buys. Starting from 0 money, 1 interest brings 10, which
// pays for 2 of the 4 goods at 5 each; in the reverse order no goods could be bought.
TEST_F(BuffTurns, MerchantInterestBringsMoneyThenSupplyBuysWhatMoneyAllows) {
  h.run().gold = 0;
  begin("merchant");
  c.merchant_interest = 1;
  c.merchant_supply = 4;
  apply_merchant_turn_start_effects(g);
  EXPECT_EQ(c.merchant_profit, 1);
  EXPECT_EQ(c.merchant_goods, 2) << "the interest's 10 money buys 2 goods";
  EXPECT_EQ(c.merchant_money, 0);
  EXPECT_TRUE(logged("利息带来 1 点利润和金钱。"));
  EXPECT_EQ(h.last_log(), "供应链补充 2 件货物。");
}

// The result is 0 without the stance and 1 when vigil gives its energy and card. Energy goes from
// 4 to 5 although the turn began with 3, so this gain is not held to a limit.
TEST_F(BuffTurns, SwordsmanMarksAndTheVigilsEnergyAndDraw) {
  begin("swordsman");
  c.swordsman_marks_each_turn = 2;
  EXPECT_EQ(apply_swordsman_turn_start_effects(g), 0);
  EXPECT_EQ(c.swordsman_marks, 2);
  EXPECT_EQ(h.last_log(), "无形留痕留下 2 层剑痕。");

  c.swordsman_stance = "vigil";
  c.player_energy = 4;
  EXPECT_EQ(apply_swordsman_turn_start_effects(g), 1);
  EXPECT_EQ(c.player_energy, 5) << "uncapped";
  EXPECT_EQ(c.hand.size(), 1u);
  EXPECT_EQ(h.last_log(), "警戒态势额外获得 1 点能量并抽 1 张牌。");
}

// The paralysis goes through the common debuff operation, which writes the first line, and the
// damnation adds its own line after it.
TEST_F(BuffTurns, WitchDamnationParalyzesWithBothLines) {
  begin("witch");
  c.witch_damnation_count = 2;
  apply_witch_turn_start_effects(g);
  EXPECT_EQ(c.enemy_paralyze, 2);
  EXPECT_EQ(c.battle_log, (std::vector<std::string>{"敌人获得 2 层麻痹。", "天谴给予敌人 2 层麻痹。"}));
}

// All counters are set at once for a character that owns none of them. Each function must
// therefore look at the character before the counters; regeneration staying at 2 shows that not
// even a layer is spent.
TEST_F(BuffTurns, EachCharacterTurnStartIgnoresTheOthers) {
  begin("clockmaker");
  c.prayer_each_turn = 2;
  c.priest_penance_each_turn = 2;
  c.player_regeneration = 2;
  c.ninja_traps_each_turn = 2;
  c.merchant_interest = 2;
  c.merchant_supply = 2;
  c.swordsman_marks_each_turn = 2;
  c.swordsman_stance = "vigil";
  c.witch_damnation_count = 2;
  apply_priest_turn_start_effects(g);
  apply_ninja_turn_start_effects(g);
  apply_merchant_turn_start_effects(g);
  EXPECT_EQ(apply_swordsman_turn_start_effects(g), 0);
  apply_witch_turn_start_effects(g);
  EXPECT_TRUE(c.battle_log.empty());
  EXPECT_EQ(c.player_regeneration, 2);
  EXPECT_EQ(c.enemy_paralyze, 0);
}

}  // namespace
}  // namespace qv

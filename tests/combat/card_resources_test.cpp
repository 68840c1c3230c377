/*
 * Drives the stages that turn a played card into resource changes: gains, expansion mechanics,
 * riders, shuriken, energy, the short loan and draws. A test fills a CardPlay with a card record
 * and sometimes a condition record, runs one stage, and compares combat fields and log text with
 * exact expectations. The CardPlay also carries results between stages: riders add to
 * conditional_draw, and resolve_card_draws later draws that many cards on top of the card's own.
 * Table tests build a fresh harness per case, so resources and log lines from one row cannot reach
 * the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/buffs.h"
#include "combat/card_play_context.h"
#include "combat/card_resources.h"
#include "combat/expansion_resources.h"
#include "combat/expansion_turns.h"
#include "combat/piles.h"
#include "combat/resources.h"
#include "combat_fixture.h"
#include "content/card_entry.h"
#include "support/run_now.h"

namespace qv {
namespace {

// Shared helpers for these tests. play_of copies the goods and expansion resources at the moment
// it is called, so a test sets what the player held before the play first, calls play_of, and then
// changes the live fields to imitate costs already paid.
class CardResources : public test::CombatTest {
 protected:
  // A play of `card` with the met condition effects `cond`, its "before" values taken now.
  CardPlay play_of(Value card, Value cond = Value::object()) {
    CardPlay p;
    p.card = std::move(card);
    p.cond = std::move(cond);
    // Read from p.card because the parameter `card` has been moved from by this point.
    p.type = get_string(p.card, "type");
    p.before.goods = c.merchant_goods;
    p.before.expansion_resources = c.expansion_resources;
    return p;
  }
  // The log lines written since `from`.
  std::vector<std::string> lines_since(size_t from) const {
    // `from` must be a size taken earlier from this same log, and the log must not have shrunk
    // since, or the iterator range is invalid. The cast is there because iterator offsets are
    // signed.
    return {c.battle_log.begin() + static_cast<std::ptrdiff_t>(from), c.battle_log.end()};
  }
  // Tests that need particular resource amounts write them after this call, so that the starting
  // amounts do not replace them.
  void start_expansion(std::string_view character) {
    start({"origami_hound"}, character);
    initialize_expansion_combat(g);
  }
};

// ---- E7: resource gains ----

TEST_F(CardResources, GainsAreLoggedWithWhatWasGainedEvenZero) {
  struct Case {
    const char* character;
    const char* key;
    int64_t value;
    bool from_condition;
    // A pointer to member lets one table cover counters that live in different CombatState fields,
    // both for setting the held amount and for reading the result.
    int64_t CombatState::*field;
    int64_t held;
    int64_t after;
    const char* line;
  };
  // Gains stop at a limit and the log states what was really added: prayer 9 + 3 stops at 10 and
  // logs 1, profit 97 + 5 stops at 99 and logs 2. A key that is present still writes its line when
  // nothing is added, as with a sword_mark of 0 or a ninja's credit, which stays at 0.
  const Case cases[] = {
      {"priest", "prayer", 3, false, &CombatState::player_prayer, 9, 10, "获得 1 层祈祷。"},
      {"priest", "prayer", 3, false, &CombatState::player_prayer, 10, 10, "获得 0 层祈祷。"},
      {"priest", "penance", 2, true, &CombatState::priest_penance, 11, 12, "获得 1 层忏悔。"},
      {"ninja", "trap", 4, false, &CombatState::ninja_traps, 0, 4, "布置 4 层陷阱。"},
      {"ninja", "trap", 4, true, &CombatState::ninja_traps, 12, 12, "布置 0 层陷阱。"},
      {"ninja", "goods", 2, false, &CombatState::merchant_goods, 0, 2, "获得 2 件货物。"},
      {"ninja", "debt", 1, false, &CombatState::merchant_debt, 0, 1, "获得 1 层债务。"},
      {"ninja", "credit", 2, false, &CombatState::merchant_credit_rating, 0, 0, "信用评级提升 0 级。"},
      {"merchant", "credit", 2, true, &CombatState::merchant_credit_rating, 8, 9, "信用评级提升 1 级。"},
      {"merchant", "profit", 5, true, &CombatState::merchant_profit, 97, 99, "成交获得 2 点利润。"},
      {"swordsman", "sword_intent", 2, false, &CombatState::swordsman_sword_intent, 0, 2, "获得 2 层剑意。"},
      {"swordsman", "counter", 3, true, &CombatState::swordsman_counter, 0, 3, "获得 3 层反击。"},
      {"swordsman", "sword_mark", 0, false, &CombatState::swordsman_marks, 0, 0, "留下 0 层剑痕。"},
      {"swordsman", "sword_mark", 2, true, &CombatState::swordsman_marks, 19, 20, "留下 1 层剑痕。"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.character) + " " + k.key + (k.from_condition ? " (cond.)" : ""));
    test::GameHarness fresh;
    fresh.set_character(k.character);
    // Member access binds tighter than `.*`, so this reads as (fresh.game.combat).*(k.field) and
    // needs no parentheses.
    fresh.game.combat.*k.field = k.held;
    const Value rec{{k.key, k.value}};
    // Just one of the two records is filled below, so the single expected line must come from the
    // side under test.
    CardPlay p;
    (k.from_condition ? p.cond : p.card) = rec;
    test::run_now(resolve_card_resource_gains(fresh.game, p));
    EXPECT_EQ(fresh.game.combat.*k.field, k.after);
    // ASSERT rather than EXPECT, so that last_log is not consulted when nothing was logged.
    ASSERT_EQ(fresh.game.combat.battle_log.size(), 1u);
    EXPECT_EQ(fresh.last_log(), k.line);
  }
}

TEST_F(CardResources, GainRowsRunCardFirstThenConditionAndSkipAbsentKeys) {
  start({"origami_hound"}, "swordsman");
  // The keys are written in the reverse of the expected log order, which shows that the order
  // comes from the stage's own rows and not from the record.
  const Value card{{"type", "技能"}, {"counter", 1}, {"sword_intent", 1}, {"prayer", 1}};
  // Prayer appears in both records and is applied twice, once per record, instead of being merged:
  // 1 + 1 gives the total of 2 below. The draw key writes no line here, because drawing belongs to
  // a different stage.
  const Value cond{{"sword_mark", 2}, {"prayer", 1}, {"draw", 3}};
  CardPlay p = play_of(card, cond);
  const size_t from = c.battle_log.size();
  test::run_now(resolve_card_resource_gains(g, p));
  EXPECT_EQ(lines_since(from),
            (std::vector<std::string>{"获得 1 层祈祷。", "获得 1 层剑意。", "获得 1 层反击。",
                                      "获得 1 层祈祷。", "留下 2 层剑痕。"}));
  EXPECT_EQ(c.player_prayer, 2);
}

TEST_F(CardResources, LifeCostsSitBetweenTrapsAndGoods) {
  start({"origami_hound"}, "priest");
  // Both life costs come off this total: 30 - 1 for faith_loss - 2 for lose_hp leaves 27.
  g.run.player_hp = 30;
  CardPlay p = play_of(Value{{"goods", 1}, {"faith_loss", 1}, {"lose_hp", 2}, {"trap", 1}});
  const size_t from = c.battle_log.size();
  test::run_now(resolve_card_resource_gains(g, p));
  const std::vector<std::string> lines = lines_since(from);
  // The wording of the life cost lines is left open. Pinning the first and last lines is enough to
  // fix the order, and the minimum of four shows that something was logged between them.
  ASSERT_GE(lines.size(), 4u) << "trap, the two life costs' lines, goods";
  EXPECT_EQ(lines.front(), "布置 1 层陷阱。");
  EXPECT_EQ(lines.back(), "获得 1 件货物。");
  EXPECT_EQ(g.run.player_hp, 27);
}

// ---- E8: expansion mechanics ----

TEST_F(CardResources, ResourceGainConvertAndPerTurnGains) {
  start_expansion("musketeer");
  // Aim starts one below its limit of 12, so a gain of 5 adds 1 and the log says 1. Shell holds
  // more than the conversion's max, so min(4, 3) = 3 move over, leaving 1 shell and making 3
  // powder.
  c.expansion_resources["shell"] = 4;
  c.expansion_resources["aim"] = 11;
  // `ghost` is not one of this character's resources, and bullet gains 0. Neither gets a log line,
  // unlike the plain gain keys, which do log a zero.
  CardPlay p = play_of(Value{{"resource_gain", {{"aim", 5}, {"ghost", 2}, {"bullet", 0}}},
                             {"resource_convert", {{"from", "shell"}, {"to", "powder"}, {"max", 3}}},
                             {"resource_each_turn", {{"aim", 2}, {"ghost", 1}, {"powder", -1}}}});
  // A per-turn gain already in place, so the result shows addition: 1 + 2 = 3.
  c.expansion_resource_each_turn["aim"] = 1;
  const size_t from = c.battle_log.size();
  test::run_now(resolve_card_expansion_mechanics(g, p));
  EXPECT_EQ(lines_since(from), (std::vector<std::string>{"获得 1 层瞄准。", "转化了 3 层角色资源。"}))
      << "only resources actually gained are logged";
  EXPECT_EQ(expansion_resource_value(g, "aim"), 12);
  EXPECT_EQ(expansion_resource_value(g, "shell"), 1);
  EXPECT_EQ(expansion_resource_value(g, "powder"), 3);
  // Comparing the whole object also proves that no `ghost` or `powder` key was created, which
  // reading single values would miss.
  EXPECT_EQ(c.expansion_resource_each_turn, (Value{{"aim", 3}}))
      << "added; unknown and negative entries dropped";
}

TEST_F(CardResources, ExploreNeedsTheTombRaidersTorch) {
  start_expansion("tomb_raider");
  // One torch is enough for one lit exploration. The first run spends it for 2 treasure, and the
  // second run of the same play then finds 0 torches and takes the dark branch.
  c.expansion_resources["torch"] = 1;
  CardPlay p = play_of(Value{{"explore", true}});
  test::run_now(resolve_card_expansion_mechanics(g, p));
  EXPECT_EQ(h.last_log(), "探索发现了 2 件墓藏。");
  EXPECT_EQ(expansion_resource_value(g, "torch"), 0);
  EXPECT_EQ(expansion_resource_value(g, "treasure"), 2);

  // Same CardPlay as before: the outcome depends on the torches held now, not on anything stored
  // in the play.
  test::run_now(resolve_card_expansion_mechanics(g, p));
  EXPECT_EQ(h.last_log(), "黑暗探索带回了 1 层诅咒。");
  EXPECT_EQ(expansion_resource_value(g, "curse"), 1);
  EXPECT_EQ(expansion_resource_value(g, "dark"), 1);

  // Another character holds no torch and explores nothing.
  test::GameHarness other;
  other.set_character("musketeer");
  initialize_expansion_combat(other.game);
  // Counted after initialization, so that lines written during setup cannot be mistaken for an
  // effect of the play.
  const size_t lines = other.game.combat.battle_log.size();
  test::run_now(resolve_card_expansion_mechanics(other.game, p));
  EXPECT_EQ(other.game.combat.battle_log.size(), lines);
}

TEST_F(CardResources, CharacterMechanics) {
  struct Case {
    const char* name;
    const char* character;
    Value start;  // resources set before the play
    Value card;
    Value expect;  // resources after the play (only the listed ones)
  };
  // Amounts are bounded by what is held: reloading 5 with 3 shells moves 3, so bullets go from 1
  // to 4, and promoting 3 with 2 pawns makes 2 pieces, from 1 to 3. Clock time wraps at 12, so 2 -
  // 3 becomes 11. Extinguishing raises dark to at least 1 and keeps a higher value, so 4 stays 4.
  // A key meant for another character changes nothing.
  const Case cases[] = {
      {"reload",
       "musketeer",
       {{"shell", 3}, {"bullet", 1}},
       {{"reload_shells", 5}},
       {{"shell", 0}, {"bullet", 4}}},
      {"another's reload key", "clockmaker", {{"time", 2}}, {{"reload_shells", 5}}, {{"time", 2}}},
      {"chime from 7", "clockmaker", {{"time", 7}}, {{"chime_now", true}}, {{"time", 0}}},
      {"chime from 0", "clockmaker", {{"time", 0}}, {{"chime_now", true}}, {{"time", 0}}},
      {"shift back", "clockmaker", {{"time", 2}}, {{"clock_shift", -3}}, {{"time", 11}}},
      {"promote",
       "chessmaster",
       {{"pawn", 2}, {"piece", 1}},
       {{"promote_pawns", 3}},
       {{"pawn", 0}, {"piece", 3}}},
      {"check falls back to pawns",
       "chessmaster",
       {{"pawn", 1}},
       {{"chess_check", 1}, {"chess_fallback_pawn", 2}},
       {{"pawn", 3}, {"check", 0}}},
      {"safe explore without torch",
       "tomb_raider",
       {{"torch", 0}, {"treasure", 0}},
       {{"explore_mode", "safe"}, {"explore_treasure", 3}},
       {{"torch", 0}, {"treasure", 0}}},
      {"safe explore",
       "tomb_raider",
       {{"torch", 2}},
       {{"explore_mode", "safe"}},
       {{"torch", 1}, {"treasure", 1}}},
      {"reckless explore",
       "tomb_raider",
       {{"torch", 4}},
       {{"explore_mode", "reckless"}, {"explore_treasure", 2}},
       {{"torch", 0}, {"treasure", 2}, {"curse", 1}, {"dark", 1}}},
      {"extinguish",
       "tomb_raider",
       {{"torch", 3}, {"dark", 0}},
       {{"extinguish_torch", true}},
       {{"torch", 0}, {"dark", 1}}},
      {"extinguish keeps more dark",
       "tomb_raider",
       {{"dark", 4}},
       {{"extinguish_torch", true}},
       {{"dark", 4}}},
      {"relight",
       "tomb_raider",
       {{"torch", 0}, {"dark", 3}},
       {{"relight_torch", 2}},
       {{"torch", 2}, {"dark", 0}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    test::GameHarness fresh;
    fresh.set_character(k.character);
    initialize_enemy_party(fresh.game, {"origami_hound"});
    initialize_expansion_combat(fresh.game);
    // Applied after initialization, so the case's amounts are what the play sees. Resources a case
    // does not list keep their starting values.
    for (const auto& [id, v] : k.start.items()) fresh.game.combat.expansion_resources[id] = v;
    CardPlay p;
    p.card = k.card;
    test::run_now(resolve_card_expansion_mechanics(fresh.game, p));
    for (const auto& [id, v] : k.expect.items()) {
      EXPECT_EQ(expansion_resource_value(fresh.game, id), v.get<int64_t>()) << id;
    }
  }
}

TEST_F(CardResources, ChimeNowChimesOnceFromAnyHour) {
  // Hour 0 is included because the clock already stands on the hour there, yet the card must still
  // chime. 7 and 11 cover a long and a short way round to it.
  for (int64_t time : {0, 7, 11}) {
    SCOPED_TRACE(time);
    test::GameHarness fresh;
    fresh.set_character("clockmaker");
    initialize_enemy_party(fresh.game, {"origami_hound"});
    initialize_expansion_combat(fresh.game);
    fresh.game.combat.expansion_resources["time"] = time;
    CardPlay p;
    p.card = Value{{"chime_now", true}};
    test::run_now(resolve_card_expansion_mechanics(fresh.game, p));
    // The block total separates one chime from several: each gives 4, so a second one would leave
    // 8.
    EXPECT_EQ(fresh.last_log(), "整点鸣钟造成 4 点伤害并获得 4 点格挡。");
    EXPECT_EQ(fresh.game.combat.player_block, 4) << "exactly one chime";
  }
}

TEST_F(CardResources, ScheduleKeysOfTheMusketeerAndClockmaker) {
  start_expansion("musketeer");
  CardPlay fuse = play_of(Value{{"powder_fuse", 6}});
  test::run_now(resolve_card_expansion_mechanics(g, fuse));
  // Asserted before indexing, since reading element 0 of an empty list would be invalid. The fuse
  // becomes one pending effect that is due in 1 turn and carries the card's 6 as damage.
  ASSERT_EQ(c.expansion_scheduled_effects.size(), 1u);
  EXPECT_EQ(get_int(c.expansion_scheduled_effects[0], "turns", 0), 1);
  EXPECT_EQ(get_int(c.expansion_scheduled_effects[0], "damage", 0), 6);

  test::GameHarness clock;
  clock.set_character("clockmaker");
  initialize_enemy_party(clock.game, {"origami_hound"});
  initialize_expansion_combat(clock.game);
  CardPlay p;
  // Scheduling has to run before the acceleration within one play. The effect enters with 2 turns,
  // loses 2 and fires at once for 5 block. In the opposite order it would still be waiting when
  // the play ended.
  p.card = Value{{"schedule_effect", {{"turns", 2}, {"block", 5}}}, {"accelerate_schedule", 2}};
  test::run_now(resolve_card_expansion_mechanics(clock.game, p));
  EXPECT_TRUE(clock.game.combat.expansion_scheduled_effects.empty())
      << "scheduled, then fired by the acceleration";
  EXPECT_EQ(clock.game.combat.player_block, 5);
}

TEST_F(CardResources, AstrologerDial) {
  start_expansion("astrologer");
  // The lock is active from the start, so the first play also shows that a card's shift still
  // turns a locked dial.
  c.expansion_astrology_phase = 0;
  c.expansion_astrology_lock = 3;
  CardPlay back =
      play_of(Value{{"astrology_shift", -4}, {"astrology_lock", 2}, {"astrology_forecast", "moon"}});
  test::run_now(resolve_card_expansion_mechanics(g, back));
  // The C++ remainder of -4 by 3 is -1, so a plain `%` would leave an invalid phase. Wrapping into
  // 0 to 2 gives 2.
  EXPECT_EQ(c.expansion_astrology_phase, 2) << "(0 - 4) mod 3, never negative";
  EXPECT_EQ(c.expansion_astrology_lock, 3) << "the longer lock wins";
  EXPECT_EQ(c.expansion_astrology_forecast, "moon");

  // Starting from phase 2, the shift leads to 0 and the set phase then overrides it with moon, 1.
  // Setting first and shifting after would end at 2, so the expectation tells the two orders
  // apart.
  CardPlay set =
      play_of(Value{{"astrology_shift", 1}, {"astrology_set_phase", "moon"}, {"astrology_lock", 5}});
  test::run_now(resolve_card_expansion_mechanics(g, set));
  EXPECT_EQ(c.expansion_astrology_phase, 1) << "the set phase comes after the shift";
  EXPECT_EQ(c.expansion_astrology_lock, 5);
  // An unknown phase name falls back to 0. The dial stands at 1 beforehand, so the fallback shows
  // up as a change.
  CardPlay odd = play_of(Value{{"astrology_set_phase", "comet"}});
  test::run_now(resolve_card_expansion_mechanics(g, odd));
  EXPECT_EQ(c.expansion_astrology_phase, 0);

  test::GameHarness other;
  other.set_character("tomb_raider");
  CardPlay p;
  p.card = Value{{"astrology_shift", 1}};
  test::run_now(resolve_card_expansion_mechanics(other.game, p));
  EXPECT_EQ(other.game.combat.expansion_astrology_phase, 0);
}

TEST_F(CardResources, TheMusiciansNoteIsRecorded) {
  start_expansion("musician");
  // The type has to be in the record before play_of runs, because that is when it is copied into
  // p.type. A defence card is expected to record the note `yu`.
  CardPlay p = play_of(Value{{"type", "防御"}});
  test::run_now(resolve_card_expansion_mechanics(g, p));
  EXPECT_EQ(c.expansion_music_notes, (std::vector<std::string>{"yu"}));

  test::GameHarness other;
  other.set_character("astrologer");
  test::run_now(resolve_card_expansion_mechanics(other.game, p));
  EXPECT_TRUE(other.game.combat.expansion_music_notes.empty());
}

// ---- E9: passives, thresholds, draw and energy riders ----

TEST_F(CardResources, LastingPassivesLogTheirNewTotals) {
  start({"origami_hound"}, "merchant");
  // Non-zero starting values separate the three ways of combining: interest adds, 2 + 3 = 5, and
  // the log states the new total; the dividend rate is replaced; the dividend cap keeps the larger
  // of 30 and 20.
  c.merchant_interest = 2;
  c.prayer_each_turn = 1;
  c.merchant_dividend_cap = 30;
  // Eight keys produce seven lines, because the dividend rate and its cap share one. The prayer,
  // penance, trap and sword mark keys take effect although the player is a merchant.
  CardPlay p = play_of(Value{{"merchant_interest", 3},
                             {"merchant_supply", 1},
                             {"merchant_dividend_rate", 4},
                             {"merchant_dividend_cap", 20},
                             {"prayer_each_turn", 2},
                             {"penance_each_turn", 1},
                             {"trap_each_turn", 2},
                             {"sword_mark_each_turn", 1}});
  const size_t from = c.battle_log.size();
  test::run_now(resolve_card_riders(g, p));
  EXPECT_EQ(lines_since(from),
            (std::vector<std::string>{"每回合利息提升至 5 点。", "每回合供应提升至 1 件。",
                                      "分红契约将在胜利时结算剩余利润。",
                                      "晨祷将在每回合开始时给予 3 层祈祷。", "每回合将获得 1 层忏悔。",
                                      "每回合将布置 2 层陷阱。", "每回合将留下 1 层剑痕。"}));
  EXPECT_EQ(c.merchant_dividend_rate, 4) << "replaced";
  EXPECT_EQ(c.merchant_dividend_cap, 30) << "the larger cap stays";
  EXPECT_EQ(c.ninja_traps_each_turn, 2);
  EXPECT_EQ(c.swordsman_marks_each_turn, 1);
}

TEST_F(CardResources, ProfitPerGoodsSpentNeedsGoodsSpent) {
  start({"origami_hound"}, "merchant");
  // goods_spent is left untouched here, so nothing counts as spent and the rider must neither pay
  // nor log.
  CardPlay none = play_of(Value{{"profit_per_goods_spent", 2}});
  const size_t from = c.battle_log.size();
  test::run_now(resolve_card_riders(g, none));
  EXPECT_EQ(c.battle_log.size(), from);
  CardPlay p = play_of(Value{{"profit_per_goods_spent", 2}});
  // Profit is the spent count times the card's rate: 3 * 2 = 6.
  p.goods_spent = 3;
  test::run_now(resolve_card_riders(g, p));
  EXPECT_EQ(c.merchant_profit, 6);
  EXPECT_EQ(c.merchant_money, 60);
  EXPECT_EQ(h.last_log(), "清仓获得 6 点利润。");
}

TEST_F(CardResources, PrayerThresholdSpendsForEveryCharacter) {
  // The fallback applies just when the threshold is missed, so one record can exercise both
  // branches, depending on the prayer held.
  const Value card{{"prayer_threshold", 3},
                   {"prayer_spend", 3},
                   {"conditional_draw", 2},
                   {"conditional_energy", 2},
                   {"fallback_prayer", 2}};
  struct Case {
    const char* character;
    int64_t prayer;
    int64_t energy;
    int64_t prayer_after;
    int64_t energy_after;
    int64_t draws;
    const char* line;
  };
  // With 4 prayer the threshold of 3 is met: 1 is left, and energy 2 + 2 stops at 3, so the line
  // reports 1. With 2 prayer the fallback adds 2 and no draw is counted. Energy already above the
  // limit is kept at 5 instead of being cut down, and the line reports 0. The ninja row shows that
  // the rider is not tied to the priest.
  const Case cases[] = {
      {"priest", 4, 2, 1, 3, 2, "祈愿回响消耗 3 层祈祷，抽取 2 张牌并恢复 1 点精力。"},
      {"ninja", 3, 0, 0, 2, 2, "祈愿回响消耗 3 层祈祷，抽取 2 张牌并恢复 2 点精力。"},
      {"priest", 2, 0, 4, 0, 0, "祈愿回响获得 2 层祈祷。"},
      {"priest", 9, 5, 6, 5, 2, "祈愿回响消耗 3 层祈祷，抽取 2 张牌并恢复 0 点精力。"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.character) + " at " + std::to_string(k.prayer));
    test::GameHarness fresh;
    fresh.set_character(k.character);
    fresh.game.combat.player_prayer = k.prayer;
    fresh.game.combat.player_energy = k.energy;
    CardPlay p;
    p.card = card;
    test::run_now(resolve_card_riders(fresh.game, p));
    EXPECT_EQ(fresh.game.combat.player_prayer, k.prayer_after);
    EXPECT_EQ(fresh.game.combat.player_energy, k.energy_after);
    EXPECT_EQ(p.conditional_draw, k.draws);
    EXPECT_EQ(fresh.last_log(), k.line);
  }
}

TEST_F(CardResources, DrawRidersAddToTheConditionalCount) {
  start_expansion("tomb_raider");
  // Set before play_of, so the torch count is 0 both in the snapshot and in the live resources.
  c.expansion_resources["torch"] = 0;
  // The amounts mostly differ from one another, which makes a missing or extra rider visible in
  // the sum. A goods_threshold of 0 is met even while holding no goods.
  CardPlay p = play_of(Value{{"draw_per_goods_spent", 1},
                             {"draw_per_penance_spent", 2},
                             {"draw_per_resource_spent", 3},
                             {"dark_bonus_draw", 4},
                             {"combo_draw", 5},
                             {"goods_threshold", 0},
                             {"goods_conditional_draw", 6}});
  p.goods_spent = 1;
  p.penance_spent = 1;
  p.resource_spent = 1;
  p.conditional_draw = 1;  // started by the condition's own draw
  test::run_now(resolve_card_riders(g, p));
  // The total is 17. combo_draw would bring it to 22, but combo_active was never set on this play.
  EXPECT_EQ(p.conditional_draw, 1 + 1 + 2 + 3 + 4 + 6) << "no combo this play";

  // Without torches to begin with, the dark bonus never applies.
  test::GameHarness base;
  base.set_character("priest");
  CardPlay q;
  // This harness has no expansion resources set up, and a torch entry that does not exist is not
  // treated as a torch count of 0.
  q.card = Value{{"dark_bonus_draw", 4}};
  test::run_now(resolve_card_riders(base.game, q));
  EXPECT_EQ(q.conditional_draw, 0);
}

TEST_F(CardResources, ClockBonusDrawOnTheClockTarget) {
  struct Case {
    int64_t time_before;
    bool has_target;
    int64_t draws;
  };
  // A snapshot of 6 matches the target of 6 and draws 2. A snapshot of 5 does not, although the
  // clock reads 6 by the time the riders run. Without a clock_target key there is no bonus.
  for (const Case& k : {Case{6, true, 2}, Case{5, true, 0}, Case{0, false, 0}}) {
    SCOPED_TRACE(k.time_before);
    test::GameHarness fresh;
    fresh.set_character("clockmaker");
    initialize_expansion_combat(fresh.game);
    fresh.game.combat.expansion_resources["time"] = k.time_before;
    CardPlay p;
    // Must be copied before the time is overwritten below; taken later, the snapshot would read 6
    // and the second case would wrongly match.
    p.before.expansion_resources = fresh.game.combat.expansion_resources;
    p.card = Value{{"clock_bonus_draw", 2}};
    if (k.has_target) p.card["clock_target"] = 6;
    fresh.game.combat.expansion_resources["time"] = 6;  // moved by the play's own cost
    test::run_now(resolve_card_riders(fresh.game, p));
    EXPECT_EQ(p.conditional_draw, k.draws) << "the time held before the play counts";
  }
}

TEST_F(CardResources, ComboResourceAndJadeBellRiders) {
  start({"origami_hound"}, "ninja");
  // One below the limit of 3, so the combo's 2 energy adds 1 and the log reports 1.
  c.player_energy = 2;
  CardPlay combo = play_of(Value{{"combo_draw", 1}, {"combo_energy", 2}});
  combo.combo_active = true;
  test::run_now(resolve_card_riders(g, combo));
  EXPECT_EQ(combo.conditional_draw, 1);
  EXPECT_EQ(c.player_energy, 3) << "capped";
  EXPECT_EQ(h.last_log(), "连击恢复 1 点精力。");

  const size_t from = c.battle_log.size();
  // Energy is already full, so the rider stays silent. This differs from the plain energy key,
  // which logs a zero. The combo's draw is counted without a log line of its own.
  test::run_now(resolve_card_riders(g, combo));
  EXPECT_EQ(c.battle_log.size(), from) << "no energy line for nothing gained";

  c.player_energy = 1;
  CardPlay spent = play_of(Value{{"energy_if_resource_spent", 1}});
  test::run_now(resolve_card_riders(g, spent));
  EXPECT_EQ(c.player_energy, 1) << "nothing spent";
  // Spending 2 still restores 1: the amount spent is a condition here, not a multiplier.
  spent.resource_spent = 2;
  spent.jade_bell_trigger = true;
  test::run_now(resolve_card_riders(g, spent));
  EXPECT_EQ(c.player_energy, 2);
  // `from` dates from before the second combo run, so these two lines also confirm that neither
  // that run nor the one with nothing spent logged anything.
  EXPECT_EQ(lines_since(from),
            (std::vector<std::string>{"角色资源恢复 1 点精力。", "碎玉铃使你抽取 1 张牌。"}));
  EXPECT_EQ(spent.conditional_draw, 1);
}

TEST_F(CardResources, GoodsThresholdReadsTheGoodsBeforeThePlay) {
  start({"origami_hound"}, "merchant");
  c.merchant_money = 100;
  c.merchant_goods = 3;
  // The snapshot holds 3 goods, which meets a threshold of 3 because the comparison is inclusive.
  // The live count is emptied right after, so reading it instead would take the fallback branch.
  CardPlay p = play_of(Value{{"goods_threshold", 3}, {"goods_conditional_draw", 2}, {"fallback_goods", 2}});
  c.merchant_goods = 0;  // spent earlier in the play
  test::run_now(resolve_card_riders(g, p));
  EXPECT_EQ(p.conditional_draw, 2);
  EXPECT_EQ(c.merchant_goods, 0);

  // One short of the threshold, so the fallback runs: 2 goods arrive and money falls from 100 to
  // 90. conditional_draw is cleared first because riders add to it and the play is being reused.
  p.before.goods = 2;
  p.conditional_draw = 0;
  test::run_now(resolve_card_riders(g, p));
  EXPECT_EQ(p.conditional_draw, 0);
  EXPECT_EQ(c.merchant_goods, 2);
  EXPECT_EQ(c.merchant_money, 90) << "the merchant buys the fallback goods";
  EXPECT_EQ(h.last_log(), "盘点补充 2 件货物。");
}

TEST_F(CardResources, StrengthWaitsForItsDrawing) {
  start({"origami_hound"}, "swordsman");
  CardPlay p = play_of(Value{{"strength", 2}});
  test::run_now(resolve_card_riders(g, p));
  EXPECT_EQ(c.player_strength, 2);
  EXPECT_EQ(h.last_log(), "锋锐提升 2 点。");
  // Besides the field and the log line, the rider requests a buff effect on the player with the
  // amount gained, and that request is the last one recorded.
  EXPECT_EQ(h.presentation.calls.back(), "combat_fx:buff:player:player:2");
}

TEST_F(CardResources, WitchLastingEffectsSetTheirFields) {
  start({"origami_hound"}, "witch");
  c.witch_command_multiplier = 1;
  CardPlay p = play_of(Value{{"witch_codex", 1},
                             {"familiar_auto_bonus", 2},
                             {"familiar_command_multiplier", 2},
                             {"instability_draw_each_turn", 1},
                             {"instability_waiver", true},
                             {"command_on_instability_limit", 1},
                             {"forbidden_page", 1}});
  const size_t from = c.battle_log.size();
  // Running the same play twice separates adding from taking the larger value: the codex count
  // goes 1 then 2 and the familiar bonus 2 then 4, while the command multiplier stays at 2.
  test::run_now(resolve_card_riders(g, p));
  test::run_now(resolve_card_riders(g, p));
  EXPECT_EQ(c.witch_codex_count, 2);
  EXPECT_EQ(c.witch_familiar_auto_bonus, 4);
  EXPECT_EQ(c.witch_command_multiplier, 2) << "the larger, not added";
  EXPECT_EQ(c.witch_instability_draw_each_turn, 2);
  EXPECT_TRUE(c.witch_instability_waiver);
  EXPECT_EQ(c.witch_command_on_instability_limit, 2);
  EXPECT_EQ(c.witch_forbidden_page_count, 2);
  const std::vector<std::string> once{"巫师法典将在每回合给予一张可免费打出的技能牌。",
                                      "使魔契约加深了。",
                                      "祖母的银铃使指使效果触发两次。",
                                      "事故记录开始记录失控。",
                                      "见习免责条款降低了失控伤害。",
                                      "焦黑的契约开始响应失控。",
                                      "禁书第十三页开始响应失控爆发。"};
  EXPECT_EQ(lines_since(from).size(), 2 * once.size());
  // Compares the second run's lines. They are written again in full even though the multiplier and
  // the waiver did not change that time. The 7 has to match the number of entries in `once`.
  EXPECT_EQ(std::vector<std::string>(c.battle_log.end() - 7, c.battle_log.end()), once);

  CardPlay off = play_of(Value{{"instability_waiver", false}});
  // The earlier runs turned the waiver on, so it is cleared by hand; a key that is present but
  // false must then leave it off.
  c.witch_instability_waiver = false;
  test::run_now(resolve_card_riders(g, off));
  EXPECT_FALSE(c.witch_instability_waiver);
}

// ---- E11: shuriken and energy ----

TEST_F(CardResources, ShurikenStopAtAFullHand) {
  struct Case {
    size_t hand;
    int64_t copies;
    size_t added;
  };
  // A hand holds 10 cards, so 9 cards leave room for 1 of the 3 copies and a full hand takes none.
  // Copies without room are dropped, and the log names the number actually added.
  for (const Case& k : {Case{9, 3, 1}, Case{10, 2, 0}, Case{0, 2, 2}}) {
    SCOPED_TRACE(k.hand);
    test::GameHarness fresh;
    fresh.set_character("ninja");
    for (size_t i = 0; i < k.hand; ++i) fresh.game.combat.hand.push_back(make_card_entry("strike"));
    CardPlay p;
    p.card = Value{{"generate_shuriken", k.copies}};
    apply_card_shuriken(fresh.game, p);
    const auto& hand = fresh.game.combat.hand;
    ASSERT_EQ(hand.size(), k.hand + k.added);
    for (size_t i = k.hand; i < hand.size(); ++i) {
      EXPECT_EQ(get_string(hand[i], "id"), "shuriken");
      // The defaults are the opposite of what is expected, here and on the next line, so a card
      // that lacks either key fails the check as well.
      EXPECT_FALSE(get_bool(hand[i], "upgraded", true));
      EXPECT_TRUE(get_bool(hand[i], "temporary", false));
    }
    if (k.added > 0) {
      EXPECT_EQ(fresh.last_log(), "影分身生成 " + std::to_string(k.added) + " 张临时手里剑。");
    } else {
      EXPECT_TRUE(fresh.game.combat.battle_log.empty());
    }
  }
}

TEST_F(CardResources, EnergyRowsCapAndLogZero) {
  struct Case {
    const char* name;
    const char* character;
    int64_t energy;
    Value card;
    Value cond;
    int64_t instability_spent;
    int64_t energy_after;
    std::vector<std::string> lines;
  };
  // Plain energy stops at 3, or at 4 in the vigil stance, and logs even a zero. With card and
  // condition together, 1 + 1 makes 2 and the condition's 3 then adds just 1. Pair energy ignores
  // the limit: 5 spent instability makes 5 / 2 = 2 whole pairs, taking 3 to 5. With no whole pair
  // it writes no line.
  const Case cases[] = {
      {"at the cap", "ninja", 3, {{"energy", 2}}, Value::object(), 0, 3, {"恢复 0 点精力。"}},
      {"above the cap", "ninja", 4, {{"energy", 2}}, Value::object(), 0, 4, {"恢复 0 点精力。"}},
      {"card then cond.",
       "ninja",
       1,
       {{"energy", 1}},
       {{"energy", 3}},
       0,
       3,
       {"恢复 1 点精力。", "恢复 1 点精力。"}},
      {"vigil cap", "swordsman", 3, {{"energy", 2}}, Value::object(), 0, 4, {"恢复 1 点精力。"}},
      {"pairs past the cap",
       "witch",
       3,
       {{"energy_per_instability_pair", 1}},
       Value::object(),
       5,
       5,
       {"完美的错误恢复 2 点精力。"}},
      {"one instability is no pair",
       "witch",
       1,
       {{"energy_per_instability_pair", 3}},
       Value::object(),
       1,
       1,
       {}},
      {"no key, no pair energy", "witch", 1, Value::object(), Value::object(), 4, 1, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    test::GameHarness fresh;
    fresh.set_character(k.character);
    // Wrapped in a string_view because comparing two C strings with == would compare addresses,
    // not text.
    if (std::string_view(k.character) == "swordsman") fresh.game.combat.swordsman_stance = "vigil";
    fresh.game.combat.player_energy = k.energy;
    CardPlay p;
    p.card = k.card;
    p.cond = k.cond;
    p.instability_spent = k.instability_spent;
    test::run_now(apply_card_energy(fresh.game, p));
    EXPECT_EQ(fresh.game.combat.player_energy, k.energy_after);
    EXPECT_EQ(fresh.game.combat.battle_log, k.lines);
  }
}

TEST_F(CardResources, ShortLoanOncePerCombatAtNoEnergy) {
  start({"origami_hound"}, "merchant", "merchant_short_loan");
  // Cleared so that the 40 checked later can come from nothing but the loan and its 2 debt.
  c.merchant_money = 0;
  c.player_energy = 1;
  CardPlay p = play_of(Value{{"type", "技能"}});
  apply_card_short_loan(g, p);
  EXPECT_EQ(c.player_energy, 1) << "energy left: nothing";
  EXPECT_EQ(c.merchant_debt, 0);

  c.player_energy = 0;
  apply_card_short_loan(g, p);
  EXPECT_EQ(c.player_energy, 1);
  EXPECT_EQ(c.merchant_debt, 2);
  EXPECT_EQ(c.merchant_money, 40);
  EXPECT_EQ(h.last_log(), "短期贷款恢复 1 点精力并增加 2 层债务。");

  c.player_energy = 0;
  // Energy is back at 0, so the loan's usual condition holds again and what blocks it is its
  // earlier use in this combat.
  apply_card_short_loan(g, p);
  EXPECT_EQ(c.player_energy, 0) << "once per combat";
  EXPECT_EQ(c.merchant_debt, 2);

  test::GameHarness other;
  other.set_character("merchant");
  other.game.combat.player_energy = 0;
  // The same play on a merchant started without the buff: having no energy is not enough by
  // itself.
  apply_card_short_loan(other.game, p);
  EXPECT_EQ(other.game.combat.player_energy, 0) << "only with the buff";
}

// ---- E12: draws after the pile move ----

TEST_F(CardResources, DrawReshufflesThePlayedCardBackIn) {
  start({"origami_hound"}, "ninja");
  // With hand and draw pile empty, the one drawable card is in the discard pile, so the draw can
  // succeed only by reshuffling.
  c.draw_pile.clear();
  c.hand.clear();
  const CardEntry played = make_card_entry("defend");
  c.discard_pile = {played};  // the pile move has already happened
  CardPlay p = play_of(Value{{"draw", 1}});
  test::run_now(resolve_card_draws(g, p));
  ASSERT_EQ(c.hand.size(), 1u);
  EXPECT_EQ(c.hand[0], played);
  EXPECT_TRUE(c.discard_pile.empty());
  EXPECT_EQ(p.drawn, 1);
}

TEST_F(CardResources, DrawThenTheConditionalCount) {
  start({"origami_hound"}, "ninja");
  c.hand.clear();
  c.draw_pile.clear();
  fill_draw_pile(2, "strike");
  fill_draw_pile(3, "defend");  // drawn first: the end of the pile is its top
  CardPlay p = play_of(Value{{"draw", 2}});
  // Adds to the card's own 2 for 4 draws. From five cards that leaves 1 in the pile, and p.drawn
  // goes from 1 to 5 because the stage adds to the count instead of resetting it.
  p.conditional_draw = 2;
  p.drawn = 1;  // a familiar's draw earlier in the play
  test::run_now(resolve_card_draws(g, p));
  EXPECT_EQ(p.drawn, 5);
  EXPECT_EQ(c.hand.size(), 4u);
  EXPECT_EQ(c.draw_pile.size(), 1u);

  // Into a full hand the cards go to the discard pile and do not count.
  for (int i = 0; i < 6; ++i) c.hand.push_back(make_card_entry("strike"));
  // The hand now holds 4 + 6 = 10 cards, so the next draws find no room.
  fill_draw_pile(2);
  // A card draw of 0 leaves the conditional count as the sole source, so the 2 discarded cards
  // come from it.
  CardPlay full = play_of(Value{{"draw", 0}});
  full.conditional_draw = 2;
  test::run_now(resolve_card_draws(g, full));
  EXPECT_EQ(full.drawn, 0);
  EXPECT_EQ(c.hand.size(), HAND_LIMIT);
  EXPECT_EQ(c.discard_pile.size(), 2u);
}

}  // namespace
}  // namespace qv

/*
 * Checks how the members of a multiplayer fight share one enemy: a capture turns the live fields
 * into a record, applying a record writes it back with limits, and two merges join the changes of
 * several members. Received values may be reals, texts or the wrong type, so the tests feed these
 * in beside native integers. Local max HP is never taken from a record, and it caps the HP in the
 * apply and in both merges. The readers at the end hold the rules for a single number, flag or
 * text.
 */
#include "combat/shared_enemy_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "combat_fixture.h"

namespace qv {
namespace {

using SharedEnemy = test::CombatTest;

// A received record as a peer's copy looks after the wire: numbers as reals.
Value as_reals(const Value& state) {
  Value out = state;
  // Only top-level integers change type. Flags, texts and the list of thresholds stay as they
  // were.
  for (auto& [key, v] : out.items())
    if (v.is_number_integer()) v = static_cast<double>(v.get<int64_t>());
  return out;
}

// The key order is part of the record, so the keys are compared by position and not just by
// presence.
TEST_F(SharedEnemy, CaptureReadsTheSharedFieldsInOrder) {
  start({"origami_hound"});
  c.enemy_hp = 30;
  c.enemy_burn = 2;
  c.swordsman_marks = 7;
  c.enemy_decree = "silence";
  c.enemy_thresholds_triggered = {"half"};

  Value s = capture_shared_enemy_state(g);
  const std::vector<std::string_view> keys = {"enemy_id",
                                              "enemy_hp",
                                              "enemy_block",
                                              "enemy_strength",
                                              "enemy_vulnerable",
                                              "enemy_burn",
                                              "enemy_paralyze",
                                              "enemy_freeze",
                                              "enemy_poison",
                                              "enemy_stain",
                                              "enemy_virulent_poison",
                                              "enemy_turn",
                                              "enemy_thorns",
                                              "enemy_thorns_turns",
                                              "enemy_skill_thorns",
                                              "enemy_skill_thorns_turns",
                                              "enemy_debuff_guard_ready",
                                              "enemy_first_hit_strength_ready",
                                              "enemy_decree",
                                              "enemy_decree_block_ready",
                                              "enemy_book_wall_active",
                                              "enemy_word_blocks",
                                              "enemy_script_layers",
                                              "swordsman_marks",
                                              "enemy_revive_ready",
                                              "enemy_phase_shift_ready",
                                              "enemy_thresholds_triggered"};
  // This has to be an ASSERT: with more keys in the record than in the list, the loop below would
  // read past the end of keys.
  ASSERT_EQ(s.size(), keys.size());
  size_t i = 0;
  for (const auto& [key, v] : s.items()) EXPECT_EQ(key, keys[i++]);
  EXPECT_EQ(s["enemy_id"], "origami_hound");
  EXPECT_EQ(s["enemy_hp"], 30);
  EXPECT_EQ(s["swordsman_marks"], 7);
  EXPECT_EQ(s["enemy_decree"], "silence");
  EXPECT_EQ(s["enemy_thresholds_triggered"], Value::array({"half"}));

  // The list is a copy: later triggers do not reach a record already sent.
  c.enemy_thresholds_triggered.push_back("quarter");
  EXPECT_EQ(s["enemy_thresholds_triggered"].size(), 1u);

  // Each true adds 1, so the sum reaches 18 only if all the numeric fields are stored as integers.
  size_t numeric = 0;
  for (std::string_view key : MULTIPLAYER_ENEMY_NUMERIC_FIELDS)
    numeric += s[std::string(key)].is_number_integer();
  EXPECT_EQ(numeric, 18u);
}

// Applying a record and capturing again must give the same record, whether its numbers came as
// integers or as reals. The max HP belongs to the local enemy and stays as it was.
TEST_F(SharedEnemy, ApplyTakesAPeersCopyAndTheSendersOwn) {
  start({"origami_hound"});
  const int64_t max_hp = get_int(c.enemy, "max_hp");
  c.enemy_hp = 20;
  c.enemy_revive_ready = true;
  c.enemy_decree = "silence";
  c.enemy_thresholds_triggered = {"half"};

  // Another member's fight, captured natively and sent as reals.
  test::GameHarness other;
  test::begin_fight(other, {"origami_hound"}, "witch", "");
  other.game.combat.enemy_hp = 11;
  other.game.combat.enemy_burn = 4;
  other.game.combat.enemy_book_wall_active = true;
  other.game.combat.enemy_thresholds_triggered = {"half", "quarter"};
  const Value sent = capture_shared_enemy_state(other.game);

  for (const Value& state : {sent, as_reals(sent)}) {
    apply_shared_enemy_state(g, state);
    EXPECT_EQ(capture_shared_enemy_state(g), sent);
  }
  EXPECT_EQ(get_int(c.enemy, "max_hp"), max_hp);

  struct Case {
    const char* name;
    Value state;
    int64_t hp, burn;
    bool revive;
    std::string decree;
    std::vector<std::string> thresholds;
  };
  // Missing keys and wrong types are treated differently. An absent flag keeps its true, but a
  // flag sent as the number 1 is read as false. The threshold list is the exception among absent
  // keys, since leaving it out empties it. Reals are cut, not rounded, so 3.9 burn gives 3, and a
  // threshold of 2.0 becomes the text "2".
  const std::vector<Case> cases = {
      {"negative numbers become 0", {{"enemy_hp", -4}, {"enemy_burn", -2.5}}, 0, 0, true, "silence", {}},
      {"HP is capped at the local max", {{"enemy_hp", max_hp + 50}}, max_hp, 1, true, "silence", {}},
      {"decimal texts and reals truncate",
       {{"enemy_hp", "17"}, {"enemy_burn", 3.9}},
       17,
       3,
       true,
       "silence",
       {}},
      {"absent keys keep, a missing list empties", {{"enemy_decree", "ink"}}, 20, 1, true, "ink", {}},
      {"flags are real booleans", {{"enemy_revive_ready", 1}}, 20, 1, false, "silence", {}},
      {"threshold entries become texts",
       {{"enemy_revive_ready", false}, {"enemy_thresholds_triggered", {"half", 3, 2.0}}},
       20,
       1,
       false,
       "silence",
       {"half", "3", "2"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The same starting values are set again for each row, so an expected 20, 1 or "silence" means
    // that the row left that field alone.
    c.enemy_hp = 20;
    c.enemy_burn = 1;
    c.enemy_revive_ready = true;
    c.enemy_decree = "silence";
    c.enemy_thresholds_triggered = {"half"};
    apply_shared_enemy_state(g, k.state);
    EXPECT_EQ(c.enemy_hp, k.hp);
    EXPECT_EQ(c.enemy_burn, k.burn);
    EXPECT_EQ(c.enemy_revive_ready, k.revive);
    EXPECT_EQ(c.enemy_decree, k.decree);
    EXPECT_EQ(c.enemy_thresholds_triggered, k.thresholds);
    EXPECT_EQ(c.enemy_id, "origami_hound");
  }

  // Not a record: nothing at all changes.
  const Value before = capture_shared_enemy_state(g);
  // The threshold list still has entries from the last row. An empty record would clear it, so
  // this also shows that a non-record returns before any field is touched.
  apply_shared_enemy_state(g, Value::array({1, 2}));
  apply_shared_enemy_state(g, Value("enemy_hp"));
  EXPECT_EQ(capture_shared_enemy_state(g), before);
}

// The order inside the apply matters: the enemy is switched and scaled first, and only then is the
// HP capped. Otherwise the 100 would be cut to the old enemy's max HP instead of 58.
TEST_F(SharedEnemy, ApplySwitchesOnlyToAKnownEnemyAndScalesItFirst) {
  g.run.selected_difficulty = 2;
  start({"origami_hound"});
  const size_t party = c.enemy_party.size();

  // guard: 52 base HP; at difficulty 2 ceil(52 x 1.1) = 58, and the 100 sent is capped to that.
  apply_shared_enemy_state(g, {{"enemy_id", "guard"}, {"enemy_hp", 100.0}});
  EXPECT_EQ(c.enemy_id, "guard");
  EXPECT_EQ(get_int(c.enemy, "max_hp"), 58);
  EXPECT_EQ(c.enemy_hp, 58);
  EXPECT_EQ(c.enemy_party.size(), party);

  // An unknown id does not reject the record. The current enemy stays, and the other fields, here
  // 9 HP, are still applied to it.
  apply_shared_enemy_state(g, {{"enemy_id", "no_such_enemy"}, {"enemy_hp", 9}});
  EXPECT_EQ(c.enemy_id, "guard");
  EXPECT_EQ(get_int(c.enemy, "max_hp"), 58);
  EXPECT_EQ(c.enemy_hp, 9);
}

// Each delta is after minus before, with a missing value read as 0: 24.0 - 30 = -6, "5" - 2 = 3,
// and marks 3 - 0 = 3. All 18 numeric fields are present even when unchanged, and the id is left
// out.
TEST_F(SharedEnemy, DeltaOfEveryNumericField) {
  const Value before = {{"enemy_hp", 30}, {"enemy_burn", 2}, {"enemy_id", "x"}};
  const Value after = {{"enemy_hp", 24.0}, {"enemy_burn", "5"}, {"swordsman_marks", 3}};
  const Value d = multiplayer_enemy_delta(before, after);
  EXPECT_EQ(d.size(), 18u);
  EXPECT_EQ(d["enemy_hp"], -6);
  EXPECT_EQ(d["enemy_burn"], 3);
  EXPECT_EQ(d["swordsman_marks"], 3);
  EXPECT_EQ(d["enemy_block"], 0);
  EXPECT_FALSE(d.contains("enemy_id"));
}

// The two merges of one base: the start merge sums the differences and clamps once, the round merge
// adds deltas in arrival order and clamps after each.
TEST_F(SharedEnemy, MergesOfTheMembersChanges) {
  start({"origami_hound"});
  const int64_t max_hp = get_int(c.enemy, "max_hp");
  const Value base = {{"enemy_id", "origami_hound"},
                      {"enemy_hp", 30},
                      {"enemy_burn", 0},
                      {"enemy_block", 5},
                      {"swordsman_marks", 15},
                      {"enemy_revive_ready", true}};
  // Builds a member's full state from the base, so a row names only the fields that member
  // changed.
  auto with = [&](Value patch) { return overlay(base, patch); };
  const int64_t huge = std::numeric_limits<int64_t>::max();

  // States maps a member id to that member's whole state, not to a difference. The merge works out
  // the differences from the base itself.
  struct StartCase {
    const char* name;
    Value states;
    const char* key;
    int64_t expected;
  };
  // Summing differences keeps the work of all members. Burn goes from 0 to 0 + 2 + 2 = 4, where
  // taking the last state would give 2. Two members who each bring 30 HP to 0 give 30 - 30 - 30 =
  // -30, stored as 0, and marks reach 15 + 4 + 4 = 23, cut to 20. Huge values are bounded one by
  // one before they are added, so the total is three times the bound.
  const std::vector<StartCase> start_cases = {
      {"two witches' burn",
       {{"1", with({{"enemy_burn", 2}})}, {"2", with({{"enemy_burn", 2.0}})}},
       "enemy_burn",
       4},
      {"three witches' burn",
       {{"1", with({{"enemy_burn", 2}})},
        {"2", with({{"enemy_burn", 2.0}})},
        {"3", with({{"enemy_burn", "2"}})}},
       "enemy_burn",
       6},
      {"one member's damage, one unchanged", {{"1", with({{"enemy_hp", 22}})}, {"2", base}}, "enemy_hp", 22},
      {"a missing value counts as the base",
       {{"1", Value::object()}, {"2", with({{"enemy_hp", 25}})}},
       "enemy_hp",
       25},
      {"non-records are left out", {{"1", 7}, {"2", with({{"enemy_hp", 25}})}}, "enemy_hp", 25},
      {"clamped once: 5 - 5 - 5 + 7",
       {{"1", with({{"enemy_block", 0}})},
        {"2", with({{"enemy_block", 0}})},
        {"3", with({{"enemy_block", 12}})}},
       "enemy_block",
       2},
      {"below 0 is stored as 0",
       {{"1", with({{"enemy_hp", 0}})}, {"2", with({{"enemy_hp", 0}})}},
       "enemy_hp",
       0},
      {"HP capped at the local max", {{"1", with({{"enemy_hp", max_hp + 40}})}}, "enemy_hp", max_hp},
      {"marks capped at 20",
       {{"1", with({{"swordsman_marks", 19}})}, {"2", with({{"swordsman_marks", 19}})}},
       "swordsman_marks",
       20},
      {"hostile values are bounded, not overflowed",
       {{"1", with({{"enemy_burn", huge}})},
        {"2", with({{"enemy_burn", huge}})},
        {"3", with({{"enemy_burn", huge}})}},
       "enemy_burn",
       3 * MULTIPLAYER_INT_BOUND},
  };
  for (const StartCase& k : start_cases) {
    SCOPED_TRACE(k.name);
    const Value merged = combine_multiplayer_enemy_deltas(g, base, k.states);
    // The default of -999 is no row's expected value, so a missing key fails the check instead of
    // passing as 0.
    EXPECT_EQ(get_int(merged, k.key, -999), k.expected);
    EXPECT_EQ(merged["enemy_id"], "origami_hound");
    EXPECT_EQ(merged["enemy_revive_ready"], true);
  }
  // Non-numeric keys are the base's whatever the members say.
  const Value other_flags = combine_multiplayer_enemy_deltas(
      g, base, {{"1", with({{"enemy_id", "guard"}, {"enemy_revive_ready", false}, {"enemy_decree", "x"}})}});
  EXPECT_EQ(other_flags["enemy_id"], "origami_hound");
  EXPECT_EQ(other_flags["enemy_revive_ready"], true);
  // A key that only a member has is not added either, because the base has no decree.
  EXPECT_FALSE(other_flags.contains("enemy_decree"));

  // A round report carries a ready-made delta, unlike the whole states of the start merge.
  auto report = [](int64_t hp, int64_t block = 0) {
    return Value{{"enemy_delta", {{"enemy_hp", hp}, {"enemy_block", block}}}, {"defeated", false}};
  };
  struct RoundCase {
    const char* name;
    int64_t hp;
    Value reports;
    const char* key;
    int64_t expected;
  };
  // The same block changes that give 2 in the start merge give 7 here: 5 - 5 = 0, 0 - 5 is stored
  // as 0, then 0 + 7. Order therefore counts. From 8 HP, -10 then +5 gives 0 and then 5, while +5
  // then -10 gives 13 and then 3. Reports are taken in the order they were inserted, not by member
  // id, as the row with "2" before "1" shows.
  const std::vector<RoundCase> round_cases = {
      {"8 - 5 gives 3", 8, {{"1", report(-5)}}, "enemy_hp", 3},
      {"8 - 5 - 5 gives 0", 8, {{"1", report(-5)}, {"2", report(-5)}}, "enemy_hp", 0},
      {"clamped after each: 5 - 5 - 5 + 7",
       30,
       {{"1", report(0, -5)}, {"2", report(0, -5)}, {"3", report(0, 7)}},
       "enemy_block",
       7},
      {"arrival order: -10 then +5", 8, {{"2", report(-10)}, {"1", report(5)}}, "enemy_hp", 5},
      {"arrival order: +5 then -10", 8, {{"1", report(5)}, {"2", report(-10)}}, "enemy_hp", 3},
      {"reports without a delta are skipped",
       8,
       {{"1", Value{{"skipped", true}}}, {"2", 3}, {"3", report(-2)}},
       "enemy_hp",
       6},
      {"HP capped at the local max", 30, {{"1", report(max_hp)}}, "enemy_hp", max_hp},
  };
  for (const RoundCase& k : round_cases) {
    SCOPED_TRACE(k.name);
    const Value merged = apply_multiplayer_enemy_deltas(g, with({{"enemy_hp", k.hp}}), k.reports);
    EXPECT_EQ(get_int(merged, k.key, -999), k.expected);
    EXPECT_EQ(merged["enemy_id"], "origami_hound");
  }

  // With no enemy record the cap is 1.
  c.enemy = Value::object();
  // There are no changes to merge here, so the drop from 30 HP to 1 shows that the cap applies to
  // the base as well.
  EXPECT_EQ(combine_multiplayer_enemy_deltas(g, base, Value::object())["enemy_hp"], 1);
  EXPECT_EQ(apply_multiplayer_enemy_deltas(g, base, Value::object())["enemy_hp"], 1);
}

TEST(SharedEnemyReaders, PeerNumbersFlagsAndTexts) {
  const double inf = std::numeric_limits<double>::infinity();
  struct IntCase {
    Value v;
    int64_t expected;
  };
  // Numbers are cut toward zero. Those that fit in 64 signed bits are then held within the bound,
  // so 5e9 gives the bound itself. Those that do not fit, such as 1e300, the largest unsigned
  // value or a text of twenty nines, give the default. Infinity, NaN, booleans, null, lists and
  // texts with trailing letters do too. The default of -7 cannot be confused with a real result in
  // the table.
  const std::vector<IntCase> ints = {
      {3, 3},
      {3.9, 3},
      {-3.9, -3},
      {"42", 42},
      {" 42 ", 42},
      {"76561198000000001", MULTIPLAYER_INT_BOUND},
      {-5e9, -MULTIPLAYER_INT_BOUND},
      {5e9, MULTIPLAYER_INT_BOUND},
      {std::numeric_limits<int64_t>::min(), -MULTIPLAYER_INT_BOUND},
      {std::numeric_limits<uint64_t>::max(), -7},
      {1e300, -7},
      {inf, -7},
      {std::nan(""), -7},
      {"12abc", -7},
      {"99999999999999999999", -7},
      {true, -7},
      {nullptr, -7},
      {Value::array({1}), -7},
  };
  for (const IntCase& k : ints) {
    SCOPED_TRACE(k.v.dump());
    EXPECT_EQ(multiplayer_int(Value{{"n", k.v}}, "n", -7), k.expected);
  }
  EXPECT_EQ(multiplayer_int(Value::object(), "n", -7), -7);
  EXPECT_EQ(multiplayer_int(Value::array(), "n", -7), -7);

  // The default stands in only for a missing flag. A value that is present but not a boolean reads
  // as false, even when the default is true.
  EXPECT_TRUE(multiplayer_flag(Value{{"f", true}}, "f"));
  EXPECT_TRUE(multiplayer_flag(Value::object(), "f", true));
  for (const Value& wrong : {Value(1), Value("true"), Value(nullptr)})
    EXPECT_FALSE(multiplayer_flag(Value{{"f", wrong}}, "f", true)) << wrong.dump();

  // Ids may arrive as numbers. A real that is whole loses its fraction, so 12 and 12.0 give the
  // same text. For texts null counts as missing and gives the default, unlike a null flag.
  EXPECT_EQ(multiplayer_text(Value{{"id", "guard"}}, "id"), "guard");
  EXPECT_EQ(multiplayer_text(Value{{"id", 12}}, "id"), "12");
  EXPECT_EQ(multiplayer_text(Value{{"id", 12.0}}, "id"), "12");
  EXPECT_EQ(multiplayer_text(Value{{"id", nullptr}}, "id", "d"), "d");
  EXPECT_EQ(multiplayer_text(Value::object(), "id", "d"), "d");
}

}  // namespace
}  // namespace qv

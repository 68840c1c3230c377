/*
 * Pins the registry of enemy keys and the readers that take numbers, texts, flags, step cycles and
 * spawn entries from enemy records. A reader falls back to the key's default when the field is
 * absent or has the wrong type, and some whole numbers are also held to a range. The records are
 * built in the tests, so no loaded enemy row affects the outcome.
 */
#include "content/enemy_keys.h"

#include <limits>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(EnemyKeys, RegistryHoldsEachKeyOnceByScope) {
  std::set<std::string_view> names;
  std::map<EnemyKeyScope, int> per_scope;
  std::set<std::string_view> required;
  for (const EnemyKey& k : enemy_keys()) {
    EXPECT_TRUE(names.insert(k.name).second) << k.name;
    // The lookup must return the registry's own element, hence the comparison of addresses.
    EXPECT_EQ(find_enemy_key(k.name), &k);
    // A scope seen for the first time starts at 0, so the map needs no setup.
    per_scope[k.scope]++;
    if (k.required) required.insert(k.name);
  }
  EXPECT_EQ(per_scope[EnemyKeyScope::row], 37);
  EXPECT_EQ(per_scope[EnemyKeyScope::descriptive], 6);
  EXPECT_EQ(per_scope[EnemyKeyScope::modifier], 4);
  EXPECT_EQ(per_scope[EnemyKeyScope::effect], 36);
  EXPECT_EQ(per_scope[EnemyKeyScope::spawn], 4);
  // Comparing names rather than a count also catches one required key replaced by another.
  EXPECT_EQ(required, (std::set<std::string_view>{"name", "max_hp", "art", "pattern", "kind"}));
  EXPECT_EQ(find_enemy_key("no_such_key"), nullptr);
  EXPECT_EQ(find_enemy_key("decree")->kind, EnemyKeyKind::text);
  EXPECT_EQ(find_enemy_key("phase3_pattern")->kind, EnemyKeyKind::steps);
  EXPECT_EQ(find_enemy_key("death_spawns")->kind, EnemyKeyKind::spawns);
  EXPECT_EQ(find_enemy_key("power_scale")->kind, EnemyKeyKind::real);
}

// A saved combat copy may hold anything: every reader falls back to the default and its range.
TEST(EnemyKeys, WholeKeysReadDefaultsAndRanges) {
  // Numbers outside a key's range move to the nearest end: `revive_hp_percent` 0 becomes 1 and 150
  // becomes 100, and `count` 7 becomes 3. A value of the wrong type takes the default instead, so
  // "high" gives 50 and not an end of the range.
  const struct {
    const char* key;
    Value rec;
    int64_t expected;
  } cases[] = {
      {"hits", Value::object(), 1},
      {"hits", {{"hits", 3}}, 3},
      {"max_hp", Value::object(), 1},
      {"max_hp", {{"max_hp", "54"}}, 1},
      {"max_hp", {{"max_hp", 54.9}}, 54},
      {"max_hp", {{"max_hp", true}}, 1},
      {"revive_hp_percent", Value::object(), 50},
      {"revive_hp_percent", {{"revive_hp_percent", 0}}, 1},
      {"revive_hp_percent", {{"revive_hp_percent", 150}}, 100},
      {"revive_hp_percent", {{"revive_hp_percent", -3}}, 1},
      {"revive_hp_percent", {{"revive_hp_percent", "high"}}, 50},
      {"phase_shift_hp_percent", Value::object(), 45},
      {"phase_shift_hp_percent", {{"phase_shift_hp_percent", 101}}, 100},
      {"count", Value::object(), 1},
      {"count", {{"count", 0}}, 1},
      {"count", {{"count", 7}}, 3},
      {"count", {{"count", 2}}, 2},
      {"seal_turns", Value::object(), 1},
      {"thorns_turns", Value::object(), 1},
      {"skill_thorns_turns", Value::object(), 1},
      {"corrode_strength_step", Value::object(), 4},
      {"ink_stain_block_cap", Value::object(), 99},
      {"hits_growth_per_cycle", Value::object(), 1},
      {"hits_growth_cap", Value::object(), 6},
      {"max_script_layers", Value::object(), 9},
      {"value", Value::object(), 0},
      {"every_n_cards", Value::object(), 0},
      {"value", {{"value", std::numeric_limits<double>::infinity()}}, 0},
      {"no_such_key", {{"no_such_key", 5}}, 5},
      {"hits", Value::array({1, 2}), 1},
  };
  // Fractions are cut, not rounded: 54.9 reads as 54. Infinity has no whole value and gives the
  // default 0, an unregistered key still returns its stored 5, and a list in place of a record
  // reads as if empty. The record is printed because several cases share a key.
  for (const auto& c : cases) EXPECT_EQ(enemy_int(c.rec, c.key), c.expected) << c.key << " " << c.rec.dump();
}

TEST(EnemyKeys, TextFlagAndRealKeysReadDefaults) {
  const Value empty = Value::object();
  EXPECT_EQ(enemy_string(empty, "art"), "wraith");
  EXPECT_EQ(enemy_string(empty, "name"), "敌人");
  // A stored value of the wrong type gives the key's own default, not an empty text.
  EXPECT_EQ(enemy_string({{"art", 3}}, "art"), "wraith");
  EXPECT_EQ(enemy_string({{"art", "scribe"}}, "art"), "scribe");
  EXPECT_EQ(enemy_string(empty, "boss_mode"), "");
  EXPECT_EQ(enemy_string(empty, "decree"), "");
  EXPECT_EQ(enemy_string(empty, "label"), "");
  // A number is not turned into text, and `max_hp` has no text default, so the result is empty.
  EXPECT_EQ(enemy_string({{"max_hp", 5}}, "max_hp"), "");

  EXPECT_FALSE(enemy_flag(empty, "revive_once"));
  EXPECT_TRUE(enemy_flag({{"revive_once", true}}, "revive_once"));
  // Only a real boolean counts; neither 1 nor "true" switches the flag on.
  EXPECT_FALSE(enemy_flag({{"revive_once", 1}}, "revive_once"));
  EXPECT_FALSE(enemy_flag({{"revive_once", "true"}}, "revive_once"));

  EXPECT_DOUBLE_EQ(enemy_real(empty, "hp_scale"), 1.0);
  EXPECT_DOUBLE_EQ(enemy_real({{"hp_scale", 0.42}}, "hp_scale"), 0.42);
  EXPECT_DOUBLE_EQ(enemy_real({{"power_scale", 1}}, "power_scale"), 1.0);
  EXPECT_DOUBLE_EQ(enemy_real({{"power_scale", "half"}}, "power_scale"), 1.0);
  EXPECT_DOUBLE_EQ(enemy_real({{"power_scale", nullptr}}, "power_scale"), 1.0);
  // NaN is a number by type and would get past a plain type check. It compares unequal to
  // everything, itself included, so it must be replaced by the default before any scaling uses it.
  EXPECT_DOUBLE_EQ(enemy_real({{"power_scale", std::numeric_limits<double>::quiet_NaN()}}, "power_scale"),
                   1.0);
}

TEST(EnemyKeys, CyclesReadAsListsWithThePatternBehindThePhases) {
  // The two cycles differ in kind and value, so a result shows which of them was chosen.
  const Value pattern = Value::array({Value{{"kind", "attack"}, {"value", 5}}});
  const Value phase = Value::array({Value{{"kind", "buff"}, {"value", 2}}});
  // Without a key argument the reader uses `pattern`.
  EXPECT_EQ(enemy_steps({{"pattern", pattern}}), pattern);
  EXPECT_TRUE(enemy_steps(Value::object()).empty());
  // A `pattern` that is not a list gives an empty cycle, as does a record that is not an object;
  // callers get a list to walk in each case.
  EXPECT_TRUE(enemy_steps({{"pattern", "attack"}}).empty());
  EXPECT_TRUE(enemy_steps({{"pattern", Value::object()}}).empty());
  EXPECT_TRUE(enemy_steps({{"pattern", Value::array()}}).empty());
  EXPECT_TRUE(enemy_steps(Value("not a row")).empty());

  EXPECT_EQ(enemy_steps({{"pattern", pattern}}, "phase2_pattern"), pattern);
  // A phase cycle of the wrong type counts as absent and falls back to `pattern`.
  EXPECT_EQ(enemy_steps({{"pattern", pattern}, {"phase3_pattern", 7}}, "phase3_pattern"), pattern);
  EXPECT_EQ(enemy_steps({{"pattern", pattern}, {"phase2_pattern", phase}}, "phase2_pattern"), phase);
  // The fallback for phase 3 is `pattern`, not the phase 2 cycle, even though that one is present.
  EXPECT_EQ(enemy_steps({{"pattern", pattern}, {"phase2_pattern", phase}}, "phase3_pattern"), pattern);
}

TEST(EnemyKeys, DeathSpawnsReadThroughTheEntryReaders) {
  // One good entry, one with a count over the range and an unreadable scale, and one that is no
  // record at all.
  const Value row = {
      {"death_spawns",
       Value::array({Value{{"id", "ink_moth_larva"}, {"count", 2}, {"hp_scale", 0.42}},
                     Value{{"id", "paper_mirror_fly"}, {"count", 9}, {"power_scale", "x"}}, Value("junk")})}};
  const auto spawns = enemy_death_spawns(row);
  // The junk entry keeps its place, so there are three results; the indexing below relies on that.
  ASSERT_EQ(spawns.size(), 3u);
  EXPECT_EQ(spawns[0].id, "ink_moth_larva");
  EXPECT_EQ(spawns[0].count, 2);
  EXPECT_DOUBLE_EQ(spawns[0].hp_scale, 0.42);
  EXPECT_DOUBLE_EQ(spawns[0].power_scale, 1.0);
  // The count goes through the same range as in `enemy_int`, so 9 becomes 3.
  EXPECT_EQ(spawns[1].count, 3);
  EXPECT_DOUBLE_EQ(spawns[1].power_scale, 1.0);
  // An entry that is not a record reads as defaults, and its empty id adds nothing.
  EXPECT_EQ(spawns[2].id, "");
  EXPECT_EQ(spawns[2].count, 1);
  EXPECT_TRUE(enemy_death_spawns(Value::object()).empty());
  // A bare id is not taken as a list with one entry.
  EXPECT_TRUE(enemy_death_spawns({{"death_spawns", "ink_moth_larva"}}).empty());
}

}  // namespace
}  // namespace qv

/*
 * Holds one table of the keys an enemy record may carry, each with its scope, kind, default and
 * range, and reads enemy rows by it. The typed readers look a key up through find_enemy_key, which
 * uses an index built from the table on first use, and take the default and limits from there. A
 * changed default or range in the table thus reaches the readers without further edits. Missing or
 * ill-typed fields give a default or an empty result.
 */
#include "content/enemy_keys.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qv {

namespace {

using S = EnemyKeyScope;
using K = EnemyKeyKind;
// Keys without a range of their own get these far limits, so enemy_int can clamp every whole key
// without a special case.
constexpr int64_t kLo = -kUnbounded;
constexpr int64_t kHi = kUnbounded;

// Like the helpers below, fills the fields by position, so the order must follow EnemyKey's;
// fields that belong to other kinds get neutral values.
constexpr EnemyKey whole(std::string_view name, S scope, int64_t def = 0, int64_t lo = kLo, int64_t hi = kHi,
                         bool required = false) {
  return {name, scope, K::whole, def, lo, hi, 0.0, "", required};
}
constexpr EnemyKey flag(std::string_view name, S scope) {
  return {name, scope, K::flag, 0, kLo, kHi, 0.0, "", false};
}
constexpr EnemyKey text(std::string_view name, S scope, std::string_view def = "", bool required = false) {
  return {name, scope, K::text, 0, kLo, kHi, 0.0, def, required};
}
constexpr EnemyKey real(std::string_view name, S scope, double def) {
  return {name, scope, K::real, 0, kLo, kHi, def, "", false};
}
constexpr EnemyKey list(std::string_view name, S scope, K kind, bool required = false) {
  return {name, scope, kind, 0, kLo, kHi, 0.0, "", required};
}

// Names must be unique across all scopes, because the index is keyed by name alone and would keep
// just the first of two. The order of the effect rows carries meaning too. Whole keys need a
// default inside their range, since enemy_int clamps the default as well, and a lower limit no
// greater than the upper, as std::clamp requires.
const std::vector<EnemyKey> kKeys = {
    // EnemyDefinition
    text("name", S::row, "敌人", true),
    whole("max_hp", S::row, 1, kLo, kHi, true),
    text("art", S::row, "wraith", true),
    list("pattern", S::row, K::steps, true),
    flag("elite", S::row),
    flag("boss", S::row),
    text("boss_mode", S::row),
    list("phase2_pattern", S::row, K::steps),
    list("phase3_pattern", S::row, K::steps),
    whole("start_block", S::row),
    whole("permanent_thorns", S::row),
    flag("debuff_guard", S::row),
    whole("on_first_hit_strength", S::row),
    whole("on_unblocked_strength", S::row),
    whole("on_block_gain_strength", S::row),
    whole("on_block_broken_strength", S::row),
    whole("first_attack_block", S::row),
    whole("first_skill_block", S::row),
    whole("every_n_cards", S::row),
    whole("card_punish_damage", S::row),
    whole("death_burst", S::row),
    whole("death_draw_lock", S::row),
    list("death_spawns", S::row, K::spawns),
    flag("revive_once", S::row),
    whole("revive_hp_percent", S::row, 50, 1, 100),
    flag("phase_shift_once", S::row),
    whole("phase_shift_hp_percent", S::row, 45, 1, 100),
    whole("hits_growth_per_cycle", S::row, 1),
    whole("hits_growth_cap", S::row, 6),
    flag("reverse_each_cycle", S::row),
    flag("phase2_combine", S::row),
    whole("ink_stain_each_turn", S::row),
    whole("cleanse_every_turns", S::row),
    whole("cleanse_block", S::row),
    whole("start_script_layers", S::row),
    whole("max_script_layers", S::row, 9),
    flag("alternating_energy_decree", S::row),
    // IntentStep: what the step is
    text("kind", S::descriptive, "", true),
    whole("value", S::descriptive),
    whole("hits", S::descriptive, 1),
    whole("block", S::descriptive),
    text("label", S::descriptive),
    text("effect_desc", S::descriptive),
    // IntentStep: modifiers of the computed intent
    flag("grow_hits", S::modifier),
    flag("hits_from_cards", S::modifier),
    whole("damage_per_script_layer", S::modifier),
    whole("block_pierce", S::modifier),
    // IntentStep: effects after the main action, in the order they apply
    whole("heal", S::effect),
    whole("player_weak", S::effect),
    whole("player_vulnerable", S::effect),
    whole("delay", S::effect),
    whole("draw_reduction", S::effect),
    whole("skill_tax", S::effect),
    whole("smear_tax", S::effect),
    whole("glare", S::effect),
    whole("dampen_block", S::effect),
    whole("next_turn_discard", S::effect),
    whole("ink_stain", S::effect),
    whole("seal_card", S::effect),
    whole("seal_turns", S::effect, 1),
    flag("seal_highest_cost", S::effect),
    whole("mill_draw", S::effect),
    whole("corrode_player_block", S::effect),
    whole("corrode_strength_step", S::effect, 4),
    whole("block_per_ink_stain", S::effect),
    whole("ink_stain_block_cap", S::effect, 99),
    whole("thorns", S::effect),
    whole("thorns_turns", S::effect, 1),
    whole("skill_thorns", S::effect),
    whole("skill_thorns_turns", S::effect, 1),
    whole("lifesteal", S::effect),
    flag("cleanse", S::effect),
    whole("block_per_cleansed", S::effect),
    whole("steal_gold", S::effect),
    whole("block_per_gold_stolen", S::effect),
    flag("reverse_piles", S::effect),
    whole("suppress_upgrades", S::effect),
    text("decree", S::effect),
    text("energy_decree", S::effect),
    flag("book_wall", S::effect),
    whole("word_block", S::effect),
    whole("script_layers", S::effect),
    flag("mimic", S::effect),
    // A death_spawns entry
    text("id", S::spawn),
    whole("count", S::spawn, 1, 1, 3),
    real("hp_scale", S::spawn, 1.0),
    real("power_scale", S::spawn, 1.0),
};

// Built once, on the first call. The stored pointers stay valid because the key table is const and
// its elements never move.
const std::unordered_map<std::string_view, const EnemyKey*>& key_index() {
  static const auto index = [] {
    std::unordered_map<std::string_view, const EnemyKey*> m;
    for (const EnemyKey& k : kKeys) m.emplace(k.name, &k);
    return m;
  }();
  return index;
}

// A static, so enemy_steps can hand out a reference when a row has no list.
const Value& empty_list() {
  static const Value empty = Value::array();
  return empty;
}

}  // namespace

const std::vector<EnemyKey>& enemy_keys() {
  return kKeys;
}

// Null for a name outside the table; the readers then go on without a default or range of their
// own for it.
const EnemyKey* find_enemy_key(std::string_view name) {
  const auto& index = key_index();
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

std::string_view enemy_key_scope_name(EnemyKeyScope scope) {
  switch (scope) {
    case S::row:
      return "row";
    case S::descriptive:
      return "descriptive";
    case S::modifier:
      return "modifier";
    case S::effect:
      return "effect";
    case S::spawn:
      return "spawn";
  }
  // Reached only by a value that none of the cases names.
  return "";
}

int64_t enemy_int(const Value& rec, std::string_view key) {
  const EnemyKey* k = find_enemy_key(key);
  const int64_t def = k && k->kind == K::whole ? k->default_int : 0;
  const Value* v = find_field(rec, key);
  // A field that is not a number counts as missing. For "revive_hp_percent", a missing field gives
  // 50, while 150 is cut to 100 and 0 is raised to 1.
  const int64_t read = v && v->is_number() ? get_int(rec, key, def) : def;
  // A key that is unknown or not of the whole kind is returned unclamped, with 0 as its default.
  return k && k->kind == K::whole ? std::clamp(read, k->min, k->max) : read;
}

bool enemy_flag(const Value& rec, std::string_view key) {
  const Value* v = find_field(rec, key);
  // Only a JSON true counts: 1 and "true" both read as false.
  return v && v->is_boolean() && v->get<bool>();
}

std::string enemy_string(const Value& rec, std::string_view key) {
  const Value* v = find_field(rec, key);
  // An empty string that is present is returned as it is. The default applies when the field is
  // missing or not a string, so a row without "art" gives "wraith".
  if (v && v->is_string()) return v->get<std::string>();
  const EnemyKey* k = find_enemy_key(key);
  return k && k->kind == K::text ? std::string(k->default_text) : std::string();
}

double enemy_real(const Value& rec, std::string_view key) {
  const EnemyKey* k = find_enemy_key(key);
  const double def = k && k->kind == K::real ? k->default_real : 0.0;
  const Value* v = find_field(rec, key);
  if (!v || !v->is_number()) return def;
  const double d = v->get<double>();
  // Infinity and NaN would spread through any arithmetic done with the scale, so they give way to
  // the default.
  return std::isfinite(d) ? d : def;
}

// Returns a reference into the row or to the shared empty list, so the row must outlive the
// result.
const Value& enemy_steps(const Value& row, std::string_view key) {
  const Value* v = find_field(row, key);
  if (v && v->is_array()) return *v;
  // A phase without its own list repeats the main pattern. The recursion goes one level deep, as
  // "pattern" is neither phase key. A phase list that is present but empty is returned above and
  // does not fall back.
  if (key == "phase2_pattern" || key == "phase3_pattern") return enemy_steps(row, "pattern");
  return empty_list();
}

std::vector<SpawnEntry> enemy_death_spawns(const Value& row) {
  std::vector<SpawnEntry> out;
  const Value* v = find_field(row, "death_spawns");
  if (!v || !v->is_array()) return out;
  for (const Value& e : *v) {
    // Each element yields one entry, in row order, with the table's defaults and limits applied: a
    // count of 9 becomes 3, and missing scales become 1.0.
    out.push_back({enemy_string(e, "id"), enemy_int(e, "count"), enemy_real(e, "hp_scale"),
                   enemy_real(e, "power_scale")});
  }
  return out;
}

}  // namespace qv

/*
 * Turns the enemy part of the combat into a record that can be shared, applies such a record
 * locally, and merges the changes of several players. Received values pass through the tolerant
 * multiplayer readers, which replace unusable input by a default or false. Merging works on
 * differences from a common base, so hits made by different players add up instead of the last
 * state winning. Both merge functions return a new record and leave the game unchanged; only
 * apply_shared_enemy_state writes to it.
 */
#include "combat/shared_enemy_state.h"

#include <algorithm>
#include <cmath>

#include "combat/difficulty.h"
#include "combat/resources.h"
#include "content/enemy_keys.h"
#include "content/game_data.h"
#include "game/game.h"

namespace qv {

namespace {

int64_t bounded(int64_t v) {
  // Values read by multiplayer_int are held to this range; a default is returned without it.
  return std::clamp(v, -MULTIPLAYER_INT_BOUND, MULTIPLAYER_INT_BOUND);
}

// An entry of a received threshold list as text: numbers as their digits, anything else as JSON.
std::string entry_text(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Whole floats lose their fraction, so 3.0 becomes "3", while 2.5 goes on to the JSON text.
    // Below 9.0e15 a double holds whole numbers exactly.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return std::to_string(int64_t(d));
  }
  return v.dump();
}

// The local enemy record's max HP, 1 when it has none.
int64_t local_enemy_max_hp(const Game& g) {
  const int64_t max_hp = has(g.combat.enemy, "max_hp") ? enemy_int(g.combat.enemy, "max_hp") : 0;
  return max_hp > 0 ? max_hp : 1;
}

// Both merges cap HP at the local max HP and the sword marks at their cap.
void cap_merged(const Game& g, Value& merged) {
  merged["enemy_hp"] = std::min(get_int(merged, "enemy_hp"), local_enemy_max_hp(g));
  merged["swordsman_marks"] = std::min(get_int(merged, "swordsman_marks"), SWORD_MARK_MAX);
}

Value object_copy(const Value& v) {
  // Anything but an object becomes an empty one, so the keyed writes of the merges are valid.
  return v.is_object() ? v : Value::object();
}

}  // namespace

int64_t multiplayer_int(const Value& rec, std::string_view key, int64_t def) {
  const Value* v = find_field(rec, key);
  if (!v || v->is_boolean()) return def;
  if (v->is_number_float()) {
    const double d = v->get<double>();
    // The range is tested before the cast because converting a double outside int64_t is undefined
    // behaviour. The upper bound is 2^63, the first value that does not fit, hence >=.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return def;
    return bounded(static_cast<int64_t>(d));
  }
  // Must come before the is_number_integer test, which is also true for unsigned numbers and would
  // let values above INT64_MAX through.
  if (v->is_number_unsigned()) {
    const uint64_t u = v->get<uint64_t>();
    return u > uint64_t(INT64_MAX) ? def : bounded(int64_t(u));
  }
  if (v->is_number_integer()) return bounded(v->get<int64_t>());
  if (!v->is_string()) return def;
  // A text the lenient reader refuses gives its default back, whichever default it is handed.
  const int64_t n = get_int_lenient(rec, key, 0);
  // "0" reads as 0 both times and is returned as 0; refused text reads as 0, then 1, and gives
  // def.
  if (n == 0 && get_int_lenient(rec, key, 1) == 1) return def;
  return bounded(n);
}

bool multiplayer_flag(const Value& rec, std::string_view key, bool def) {
  const Value* v = find_field(rec, key);
  if (!v) return def;
  // The default covers only a missing field: a present value that is not a boolean counts as
  // false.
  return v->is_boolean() && v->get<bool>();
}

std::string multiplayer_text(const Value& rec, std::string_view key, std::string_view def) {
  const Value* v = find_field(rec, key);
  if (!v) return std::string(def);
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number_integer()) return v->dump();
  if (v->is_number_float()) {
    const double d = v->get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return std::to_string(int64_t(d));
  }
  return std::string(def);
}

Value capture_shared_enemy_state(const Game& g) {
  // The table's names are distinct: each goes in at the end of a store sized once, without the
  // search of a keyed insert or the copies of a growing store.
  Value state = Value::object();
  auto& members = *state.get_ptr<Value::object_t*>();
  members.reserve(std::size(SHARED_ENEMY_STATE_FIELDS));
  for (const EnemyPartyStateField& field : SHARED_ENEMY_STATE_FIELDS)
    members.emplace_back(std::string(field.name), enemy_party_field_value(g.combat, field));
  return state;
}

void apply_shared_enemy_state(Game& g, const Value& state) {
  if (!state.is_object()) return;
  CombatState& c = g.combat;

  const std::string id = multiplayer_text(state, "enemy_id", c.enemy_id);
  if (id != c.enemy_id) {
    // An id without a local record changes neither enemy_id nor the record, but the other fields
    // are still applied.
    if (const Value* row = Data::ENEMIES().find(id)) {
      c.enemy_id = id;
      c.enemy = *row;
      // Computed from the table row, so the difficulty adjustment is not applied on top of an
      // adjusted value.
      c.enemy["max_hp"] = difficulty_enemy_max_hp(g, enemy_int(*row, "max_hp"));
    }
  }

  for (const EnemyPartyStateField& field : SHARED_ENEMY_STATE_FIELDS) {
    // Picks the integer fields only; flags, the decree and the thresholds are read by name below.
    // A missing number keeps its local value and a negative one becomes 0.
    const auto* number = std::get_if<int64_t CombatState::*>(&field.member);
    if (!number || !has(state, field.name)) continue;
    c.** number = std::max<int64_t>(0, multiplayer_int(state, field.name, c.**number));
  }
  // Has to follow the record change above, because the limit comes from the record now in c.enemy.
  c.enemy_hp = std::min(c.enemy_hp, local_enemy_max_hp(g));

  c.enemy_debuff_guard_ready =
      multiplayer_flag(state, "enemy_debuff_guard_ready", c.enemy_debuff_guard_ready);
  c.enemy_first_hit_strength_ready =
      multiplayer_flag(state, "enemy_first_hit_strength_ready", c.enemy_first_hit_strength_ready);
  // Only a missing field keeps the local decree; one that is present but unreadable replaces it.
  c.enemy_decree = multiplayer_text(state, "enemy_decree", has(state, "enemy_decree") ? "" : c.enemy_decree);
  c.enemy_decree_block_ready =
      multiplayer_flag(state, "enemy_decree_block_ready", c.enemy_decree_block_ready);
  c.enemy_book_wall_active = multiplayer_flag(state, "enemy_book_wall_active", c.enemy_book_wall_active);
  c.enemy_revive_ready = multiplayer_flag(state, "enemy_revive_ready", c.enemy_revive_ready);
  c.enemy_phase_shift_ready = multiplayer_flag(state, "enemy_phase_shift_ready", c.enemy_phase_shift_ready);

  // The list is replaced, not merged, so a state without one leaves it empty.
  c.enemy_thresholds_triggered.clear();
  if (const Value* list = find_field(state, "enemy_thresholds_triggered"); list && list->is_array())
    for (const Value& entry : *list) c.enemy_thresholds_triggered.push_back(entry_text(entry));
}

Value multiplayer_enemy_delta(const Value& before, const Value& after) {
  Value delta = Value::object();
  // Signed as after minus before: HP going from 40 to 33 gives -7.
  for (std::string_view key : MULTIPLAYER_ENEMY_NUMERIC_FIELDS)
    delta[std::string(key)] = multiplayer_int(after, key) - multiplayer_int(before, key);
  return delta;
}

Value combine_multiplayer_enemy_deltas(const Game& g, const Value& base, const Value& states) {
  Value merged = object_copy(base);
  for (std::string_view key : MULTIPLAYER_ENEMY_NUMERIC_FIELDS) {
    // From a base of 40, states of 33 and 35 give 40 - 7 - 5 = 28. A state that lacks the field
    // reads as b and so adds 0.
    const int64_t b = multiplayer_int(base, key);
    int64_t total = b;
    if (states.is_object())
      for (const auto& [member, state] : states.items())
        if (state.is_object()) total += multiplayer_int(state, key, b) - b;
    merged[std::string(key)] = std::max<int64_t>(0, total);
  }
  cap_merged(g, merged);
  return merged;
}

Value apply_multiplayer_enemy_deltas(const Game& g, const Value& base, const Value& reports) {
  Value merged = object_copy(base);
  for (std::string_view key : MULTIPLAYER_ENEMY_NUMERIC_FIELDS)
    merged[std::string(key)] = std::max<int64_t>(0, multiplayer_int(base, key));
  if (reports.is_object()) {
    for (const auto& [member, report] : reports.items()) {
      const Value* delta = find_field(report, "enemy_delta");
      if (!delta || !delta->is_object()) continue;
      for (std::string_view key : MULTIPLAYER_ENEMY_NUMERIC_FIELDS) {
        const std::string k(key);
        // The floor applies after each report: 10 HP with deltas of -12 and then +5 goes to 0 and
        // ends at 5, where a single floor at the end would give 3.
        merged[k] = std::max<int64_t>(0, get_int(merged, k) + multiplayer_int(*delta, key));
      }
    }
  }
  // Capped only after the last report, so a rise above the max HP can still be offset by a later
  // report's damage.
  cap_merged(g, merged);
  return merged;
}

}  // namespace qv

/*
 * Keeps the enemy party as a list of ordered records in CombatState, while combat itself runs on
 * one flat set of enemy fields. Loading copies a record into the flat fields and storing copies
 * them back, so a switch between living members must store first or the changes made since the
 * last load are lost. A fall is settled in a fixed order: store, second life, draw lock and burst,
 * removal, spawns, then loading the next living member. The same flat state also carries the
 * priest's faith, and the last functions name and log co-op card plays.
 */
#include "combat/enemy_party.h"

#include <algorithm>
#include <cmath>

#include "combat/block_heal.h"
#include "combat/buffs.h"
#include "combat/combat_page.h"
#include "combat/damage.h"
#include "combat/difficulty.h"
#include "content/enemy_keys.h"
#include "content/game_data.h"
#include "core/math_util.h"
#include "core/text_format.h"
#include "expansion/new_character_data.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"

namespace qv {

namespace {

// Object members appended without the per-key search of operator[]: the keys written here are known
// to be distinct, and the party copies run on every store and load.
void append(Value& obj, std::string_view key, Value v) {
  // Nothing here checks for a repeated key: it would stay in the object twice, and a lookup by
  // name would find only the first.
  obj.get_ref<Value::object_t&>().emplace_back(std::string(key), std::move(v));
}

// Reserves room for the three leading entries plus the state fields, so that the appends that
// follow do not reallocate.
Value new_member_object() {
  Value m = Value::object();
  m.get_ref<Value::object_t&>().reserve(3 + ENEMY_PARTY_STATE_FIELDS.size());
  return m;
}

// The member value under `name`, looked up first at the position the member layout gives it.
const Value* member_field(const Value& member, std::string_view name, size_t expected_position) {
  // The member must be an object, which callers check first. Positions are 0 for "enemy_id", 1 for
  // "enemy" and 3 + i for state field i. A record without a token has its fields one place
  // earlier, so the name check fails and the search below finds them. The pointer refers into the
  // member and dies with it.
  const auto& obj = member.get_ref<const Value::object_t&>();
  if (expected_position < obj.size()) {
    const auto& slot = *(obj.begin() + static_cast<std::ptrdiff_t>(expected_position));
    if (slot.first == name) return &slot.second;
  }
  auto it = member.find(name);
  return it == member.end() ? nullptr : &*it;
}

// Copies the flat fields into a fresh record. A null token leaves "party_token" out, which moves
// each state field up by one position.
Value member_from_active(const Game& g, const int64_t* token) {
  const CombatState& c = g.combat;
  Value m = new_member_object();
  append(m, "enemy_id", c.enemy_id);
  append(m, "enemy", c.enemy);
  if (token) append(m, "party_token", *token);
  for (const auto& field : ENEMY_PARTY_STATE_FIELDS) append(m, field.name, enemy_party_field_value(c, field));
  return m;
}

// Falls back from the record's name to the id and then to a generic word, and localizes whichever
// was chosen.
std::string enemy_record_name(const Game& g, const Value& record, std::string_view id) {
  std::string name = get_string(record, "name");
  if (name.empty()) name = std::string(id);
  if (name.empty()) name = "敌人";
  return localized(g, name);
}

// Drops the fraction, so 2.9 gives 2 and -2.9 gives -2. Values at or beyond 2^63 in size are
// clamped first, because casting them to int64_t would be undefined. NaN passes both tests, so the
// caller must rule it out.
int64_t round_toward_zero(double d) {
  if (d >= 9.2233720368547758e18) return INT64_MAX;
  if (d <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64_t>(d);
}

// A record without "enemy_hp" reads as 0 and so counts as fallen.
int64_t member_hp(const Value& member) {
  return get_int(member, "enemy_hp", 0);
}

// Writes the flat field into a member's value in place, reusing its storage where the type already
// matches (a store runs for every member switch, page build and save).
void write_field(Value& dst, const CombatState& c, const EnemyPartyStateField& field) {
  std::visit(
      [&](auto ptr) {
        using T = std::decay_t<decltype(c.*ptr)>;
        const T& v = c.*ptr;
        if constexpr (std::is_same_v<T, int64_t>) {
          // is_number_integer is also true for unsigned values, which are stored as another type,
          // so get_ref to the signed type is valid only after both tests.
          if (dst.is_number_integer() && !dst.is_number_unsigned()) {
            dst.get_ref<Value::number_integer_t&>() = v;
          } else {
            dst = v;
          }
        } else if constexpr (std::is_same_v<T, bool>) {
          if (dst.is_boolean()) {
            dst.get_ref<Value::boolean_t&>() = v;
          } else {
            dst = v;
          }
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (dst.is_string()) {
            dst.get_ref<Value::string_t&>() = v;
          } else {
            dst = v;
          }
        } else {
          // The list is compared entry by entry and rebuilt only when it differs, which spares the
          // allocations when no threshold has been added.
          bool same = dst.is_array() && dst.size() == v.size();
          for (size_t i = 0; same && i < v.size(); ++i)
            same = dst[i].is_string() && dst[i].get_ref<const std::string&>() == v[i];
          if (!same) dst = enemy_party_field_value(c, field);
        }
      },
      field.member);
}

// True when the member has the layout a store writes: enemy_id, enemy, party_token, the 25 fields.
bool has_member_layout(const Value& member) {
  // The exact size is checked first, so the iterator steps below cannot run past the end. The
  // types of the id and the token are checked because the in-place store takes a string reference
  // to the one and keeps the other as it is. The state fields need only their names to match,
  // since write_field replaces a value of another type.
  if (!member.is_object() || member.size() != 3 + ENEMY_PARTY_STATE_FIELDS.size()) return false;
  auto it = member.begin();
  if (it.key() != "enemy_id" || !it.value().is_string()) return false;
  if ((++it).key() != "enemy") return false;
  if ((++it).key() != "party_token" || !it.value().is_number_integer()) return false;
  for (const auto& field : ENEMY_PARTY_STATE_FIELDS) {
    if ((++it).key() != field.name) return false;
  }
  return true;
}

}  // namespace

Value enemy_party_field_value(const CombatState& c, const EnemyPartyStateField& field) {
  return std::visit(
      [&](auto ptr) -> Value {
        using T = std::decay_t<decltype(c.*ptr)>;
        if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          Value list = Value::array();
          for (const auto& s : c.*ptr) list.push_back(s);
          return list;
        } else {
          return Value(c.*ptr);
        }
      },
      field.member);
}

bool set_enemy_party_field(CombatState& c, const EnemyPartyStateField& field, const Value& v) {
  return std::visit(
      [&](auto ptr) -> bool {
        using T = std::decay_t<decltype(c.*ptr)>;
        if constexpr (std::is_same_v<T, int64_t>) {
          // Unsigned has to be tested before is_number_integer, which accepts it too. Values above
          // INT64_MAX are clamped instead of wrapping to a negative number.
          if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            c.*ptr = u > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(u);
          } else if (v.is_number_integer()) {
            c.*ptr = v.get<int64_t>();
          } else if (v.is_number_float() && std::isfinite(v.get<double>())) {
            // Infinity and NaN were refused by the condition above, so the conversion only has to
            // deal with finite numbers.
            c.*ptr = round_toward_zero(v.get<double>());
          } else {
            return false;
          }
          return true;
        } else if constexpr (std::is_same_v<T, bool>) {
          if (!v.is_boolean()) return false;
          c.*ptr = v.get<bool>();
          return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (!v.is_string()) return false;
          c.*ptr = v.get<std::string>();
          return true;
        } else {
          if (!v.is_array()) return false;
          std::vector<std::string> list;
          // Entries that are not text are dropped. The new list replaces the old one as a whole
          // and is not merged with it.
          for (const auto& e : v)
            if (e.is_string()) list.push_back(e.get<std::string>());
          c.*ptr = std::move(list);
          return true;
        }
      },
      field.member);
}

void initialize_enemy_party(Game& g, const std::vector<std::string>& ids) {
  CombatState& c = g.combat;
  c.enemy_party.clear();
  // The scale follows the number of ids given, not of members made: two ids use 0.72 even if one
  // of them turns out to be unknown. Four or more share the last entry, 0.58. An empty list takes
  // that entry too, but then no member is built with it.
  const double scale = ENEMY_PARTY_SCALES[std::min<size_t>(ids.empty() ? 2 : ids.size() - 1, 2)];
  for (const auto& id : ids) {
    if (c.enemy_party.size() >= ENEMY_PARTY_MAX_SIZE) break;
    Value member = make_enemy_party_member(g, id, scale, scale);
    if (member.empty()) continue;
    c.enemy_party.push_back(std::move(member));
  }
  c.active_enemy_index = 0;
  // With no member made, the flat fields keep whatever they held before.
  if (!c.enemy_party.empty()) load_enemy_party_member(g, 0);
}

Value make_enemy_party_member(Game& g, std::string_view id, double hp_scale, double power_scale) {
  const Value* row = Data::ENEMIES().find(id);
  if (!row) return Value::object();
  // The row is copied because the scaled values are written into it, and the shared table must
  // stay unchanged for later fights.
  Value enemy = *row;
  // Difficulty is applied before the party scale, and the product is rounded once: 55 HP after
  // difficulty at 0.58 is 31.9, so 32. The floor of 1 keeps a new member from counting as fallen.
  const int64_t max_hp = std::max<int64_t>(
      1,
      round_half_away(static_cast<double>(difficulty_enemy_max_hp(g, enemy_int(*row, "max_hp"))) * hp_scale));
  enemy["max_hp"] = max_hp;
  enemy["party_power_scale"] = power_scale;
  // The serial advances only once the id is known to exist, so an unknown id uses up no token.
  // reset_enemy_party_to_active draws from the same serial.
  const int64_t token = ++g.combat.enemy_party_serial;

  CombatState s;  // the new member's state, built through the same accessors as every copy
  s.enemy_hp = max_hp;
  // Starting block takes the party's HP scale but no difficulty adjustment here: 5 block at 0.58
  // is 2.9, so 3. Thorns and script layers below are taken unscaled.
  s.enemy_block =
      std::max<int64_t>(0, round_half_away(static_cast<double>(enemy_int(*row, "start_block")) * hp_scale));
  s.enemy_thorns = std::max<int64_t>(0, enemy_int(*row, "permanent_thorns"));
  s.enemy_debuff_guard_ready = enemy_flag(*row, "debuff_guard");
  s.enemy_first_hit_strength_ready = enemy_int(*row, "on_first_hit_strength") > 0;
  s.enemy_script_layers = std::max<int64_t>(0, enemy_int(*row, "start_script_layers"));
  s.enemy_revive_ready = enemy_flag(*row, "revive_once");
  s.enemy_phase_shift_ready = enemy_flag(*row, "phase_shift_once");

  // The append order is the layout that has_member_layout tests and member_field expects. Changing
  // it here alone would send each store down the slower rebuild path.
  Value m = new_member_object();
  append(m, "enemy_id", std::string(id));
  append(m, "enemy", std::move(enemy));
  append(m, "party_token", token);
  for (const auto& field : ENEMY_PARTY_STATE_FIELDS) append(m, field.name, enemy_party_field_value(s, field));
  return m;
}

Value enemy_party_member_from_active(const Game& g) {
  return member_from_active(g, nullptr);
}

// Does not save the current flat fields, so a caller that still needs them must store beforehand.
void load_enemy_party_member(Game& g, int64_t index) {
  CombatState& c = g.combat;
  if (index < 0 || index >= static_cast<int64_t>(c.enemy_party.size())) return;
  const Value& member = c.enemy_party[static_cast<size_t>(index)];
  c.active_enemy_index = index;
  c.enemy_id = get_string(member, "enemy_id");
  const Value* enemy = member.is_object() ? member_field(member, "enemy", 1) : nullptr;
  if (!enemy || !enemy->is_object()) {
    c.enemy = Value::object();
  } else if (!values_identical(c.enemy, *enemy)) {
    c.enemy = *enemy;
  }
  if (member.is_object()) {
    for (size_t i = 0; i < ENEMY_PARTY_STATE_FIELDS.size(); ++i) {
      const auto& field = ENEMY_PARTY_STATE_FIELDS[i];
      if (const Value* v = member_field(member, field.name, 3 + i)) set_enemy_party_field(c, field, *v);
    }
  }
  g.presentation->show_active_enemy_portrait(g, index);
}

void store_enemy_party_member(Game& g) {
  // Without this check, flat fields that describe another enemy would overwrite the record at the
  // active index.
  if (!enemy_party_matches_active(g)) return;
  CombatState& c = g.combat;
  Value& slot = c.enemy_party[static_cast<size_t>(c.active_enemy_index)];
  if (has_member_layout(slot)) {
    // The same record a fresh copy-out would give, written in place.
    auto it = slot.begin();
    (it++).value().get_ref<Value::string_t&>() = c.enemy_id;
    Value& enemy = (it++).value();
    if (!values_identical(enemy, c.enemy)) enemy = c.enemy;
    ++it;  // the token stays
    for (const auto& field : ENEMY_PARTY_STATE_FIELDS) write_field((it++).value(), c, field);
    return;
  }
  // Slow path for a record in another layout. The token is read before the slot is replaced, and a
  // missing one becomes 0. The result has the standard layout, and keys outside it are gone.
  const int64_t token = get_int(slot, "party_token", 0);
  slot = member_from_active(g, &token);
}

// Compares the id at the active index with the flat id. Two members of the same kind share an id,
// so it is the index that tells them apart, and the two must be changed together.
bool enemy_party_matches_active(const Game& g) {
  const CombatState& c = g.combat;
  if (c.active_enemy_index < 0 || c.active_enemy_index >= static_cast<int64_t>(c.enemy_party.size()))
    return false;
  const Value& member = c.enemy_party[static_cast<size_t>(c.active_enemy_index)];
  const Value* id = member.is_object() ? member_field(member, "enemy_id", 0) : nullptr;
  return id && id->is_string() && id->get_ref<const std::string&>() == c.enemy_id;
}

void reset_enemy_party_to_active(Game& g) {
  CombatState& c = g.combat;
  c.enemy_party.clear();
  c.active_enemy_index = 0;
  // Returns after the party is cleared, so without an active enemy the party ends up empty.
  if (c.enemy_id.empty() || !c.enemy.is_object() || c.enemy.empty()) return;
  const int64_t token = ++c.enemy_party_serial;
  c.enemy_party.push_back(member_from_active(g, &token));
}

// Reads the records, not the flat fields, so damage to the active member counts only after a
// store.
int64_t enemy_party_living_count(const Game& g) {
  return std::count_if(g.combat.enemy_party.begin(), g.combat.enemy_party.end(),
                       [](const Value& m) { return member_hp(m) > 0; });
}

std::string active_enemy_name(const Game& g) {
  return enemy_record_name(g, g.combat.enemy, g.combat.enemy_id);
}

bool try_enemy_revive(Game& g) {
  CombatState& c = g.combat;
  if (c.enemy_hp > 0) return false;
  const int64_t max_hp = enemy_int(c.enemy, "max_hp");
  // Takes a percentage of max HP, rounded half away from zero: 30% of 45 is 13.5, so 14. With a
  // max_hp of at least 1 the result lies between 1 and max_hp, so the enemy is alive again.
  auto restored_hp = [max_hp](int64_t percent) {
    const double share =
        static_cast<double>(std::max<int64_t>(1, max_hp)) * static_cast<double>(percent) / 100.0;
    return std::min(max_hp, std::max<int64_t>(1, round_half_away(share)));
  };
  // Only these stacks are cleared. Strength, vulnerable, thorns and the triggered thresholds carry
  // over into the second life.
  auto clear_stacks = [&c] {
    c.enemy_burn = 0;
    c.enemy_poison = 0;
    c.enemy_stain = 0;
    c.enemy_virulent_poison = 0;
    c.enemy_paralyze = 0;
    c.enemy_freeze = 0;
  };
  // If both second lives are ready, this fall uses the phase shift and leaves the revive for the
  // next one. The flag is cleared before the store below, so the record cannot offer it again.
  if (c.enemy_phase_shift_ready) {
    c.enemy_phase_shift_ready = false;
    c.enemy_hp = restored_hp(enemy_int(c.enemy, "phase_shift_hp_percent"));
    c.enemy_block = 0;
    gain_enemy_block(g, 8);
    clear_stacks();
    // The line names the 8 block even when the bell cancelled it.
    add_battle_log(g, "%s换相后回复了 %d 点生命，并获得 8 点格挡。", {active_enemy_name(g), c.enemy_hp});
    // The living count and the defeat loop read the record, which still holds the HP from the fall
    // until this store.
    store_enemy_party_member(g);
    return true;
  }
  if (c.enemy_revive_ready) {
    c.enemy_revive_ready = false;
    c.enemy_hp = restored_hp(enemy_int(c.enemy, "revive_hp_percent"));
    c.enemy_block = 0;
    clear_stacks();
    add_battle_log(g, "%s借还魂回复了 %d 点生命。", {active_enemy_name(g), c.enemy_hp});
    store_enemy_party_member(g);
    return true;
  }
  return false;
}

int64_t apply_enemy_death_burst(Game& g, const Value* source) {
  // The defeat code passes the fallen row explicitly, since it has already moved the member out of
  // its slot.
  const Value& src = source ? *source : g.combat.enemy;
  const int64_t lock = enemy_int(src, "death_draw_lock");
  if (lock > 0) {
    // Locks add up, so two enemies that fall in the same turn both reduce the draw.
    g.combat.player_draw_reduction += lock;
    std::string name = get_string(src, "name");
    if (name.empty()) name = get_string(g.combat.enemy, "name");
    if (name.empty()) name = "敌人";
    add_battle_log(g, "%s倒下时锁住了下回合的 %d 张抽牌。", {localized(g, name), lock});
  }
  const int64_t burst = enemy_int(src, "death_burst");
  if (burst <= 0) return 0;
  return lose_player_direct_life(g, scaled_enemy_direct_damage(g, burst), "爆墨");
}

bool resolve_enemy_party_defeat(Game& g, bool advance_spawn_turn) {
  CombatState& c = g.combat;
  // The loop below judges the fall by the record's HP, so the flat HP has to be written there
  // first.
  store_enemy_party_member(g);
  if (try_enemy_revive(g)) return enemy_party_living_count(g) == 0;

  auto party_size = [&c] { return static_cast<int64_t>(c.enemy_party.size()); };
  while (c.active_enemy_index >= 0 && c.active_enemy_index < party_size() &&
         member_hp(c.enemy_party[static_cast<size_t>(c.active_enemy_index)]) <= 0) {
    const int64_t fallen_index = c.active_enemy_index;
    // The member is moved out before the erase because its row, name and turn are still needed for
    // the burst and the spawns. Until the erase its slot is only a moved-from placeholder.
    const Value fallen_member = std::move(c.enemy_party[static_cast<size_t>(fallen_index)]);
    const Value fallen = get_dict(fallen_member, "enemy");
    const std::string fallen_name = enemy_record_name(g, fallen, get_string(fallen_member, "enemy_id"));
    const int64_t fallen_turn = get_int(fallen_member, "enemy_turn", 0);

    apply_enemy_death_burst(g, &fallen);
    c.enemy_party.erase(c.enemy_party.begin() + fallen_index);

    // Advancing this index keeps the spawns in order in the fallen member's place: when A falls in
    // [A, B] and leaves two X, the party becomes [X1, X2, B].
    int64_t insert_at = fallen_index;
    std::vector<std::string> spawned_names;
    for (const SpawnEntry& spawn : enemy_death_spawns(fallen)) {
      if (c.enemy_party.size() >= ENEMY_PARTY_MAX_SIZE) break;
      // A count of 0 or less still spawns one. The size is tested again for each copy, because the
      // party may fill up halfway through an entry.
      const int64_t count = std::clamp<int64_t>(spawn.count, 1, 3);
      for (int64_t k = 0; k < count && c.enemy_party.size() < ENEMY_PARTY_MAX_SIZE; ++k) {
        Value member = make_enemy_party_member(g, spawn.id, spawn.hp_scale, spawn.power_scale);
        if (member.empty()) continue;
        // A spawn continues from the fallen member's turn count: after turn 4 it starts at 4, or
        // at 5 when the turn is to advance. The key already exists, so the layout stays intact.
        member["enemy_turn"] = fallen_turn + (advance_spawn_turn ? 1 : 0);
        spawned_names.push_back(enemy_record_name(g, member["enemy"], spawn.id));
        c.enemy_party.insert(c.enemy_party.begin() + insert_at, std::move(member));
        ++insert_at;
      }
    }
    if (!spawned_names.empty()) {
      const std::string separator = g.settings.language == "en" ? " / " : "、";
      std::string joined;
      for (size_t i = 0; i < spawned_names.size(); ++i) joined += (i ? separator : "") + spawned_names[i];
      add_battle_log(g, "%s倒下后裂解为：%s。", {fallen_name, joined});
    }
    if (c.enemy_party.empty()) {
      // The flat fields still describe the fallen enemy. The empty party no longer matches them,
      // so later calls to combat_enemy_defeated answer from the flat HP.
      c.active_enemy_index = 0;
      return true;
    }
    int64_t start = fallen_index;
    // After the erase, the next member has slid into the fallen index. If the last one fell, as
    // with index 2 of 3, the search starts at the new last index, 1. It wraps around, so members
    // before the start are found too.
    if (spawned_names.empty() && start >= party_size()) start = party_size() - 1;
    int64_t found = -1;
    for (int64_t step = 0; step < party_size(); ++step) {
      const int64_t i = (start + step) % party_size();
      if (member_hp(c.enemy_party[static_cast<size_t>(i)]) > 0) {
        found = i;
        break;
      }
    }
    if (found < 0) return true;
    // There must be no store before this load: the flat fields belong to the fallen enemy, and a
    // successor with the same id would be overwritten by them.
    load_enemy_party_member(g, found);
  }
  return enemy_party_living_count(g) == 0;
}

bool combat_enemy_defeated(Game& g, bool advance_spawn_turn) {
  // When the party does not describe the active enemy, the flat HP decides alone, and no second
  // life, burst or spawn is run.
  if (!enemy_party_matches_active(g)) return g.combat.enemy_hp <= 0;
  return resolve_enemy_party_defeat(g, advance_spawn_turn);
}

void select_enemy_target(Game& g, int64_t index) {
  CombatState& c = g.combat;
  if (c.combat_animating || index < 0 || index >= static_cast<int64_t>(c.enemy_party.size())) return;
  // Stored before the HP test, because the chosen index may be the active member, whose record
  // could be out of date.
  store_enemy_party_member(g);
  if (member_hp(c.enemy_party[static_cast<size_t>(index)]) <= 0) return;
  load_enemy_party_member(g, index);
  add_battle_log(g, "目标切换为 %s。", {active_enemy_name(g)});
  render_combat(g);
}

void begin_priest_faith(Game& g) {
  CombatState& c = g.combat;
  if (!is_character(g, "priest")) {
    // Other characters get a full reset, so no faith from an earlier fight lingers.
    c._priest_faith = 0;
    c.priest_faith_entry_hp = 0;
    c.priest_faith_active = false;
    return;
  }
  c.priest_faith_entry_hp = std::max<int64_t>(1, g.run.player_hp);
  c._priest_faith = c.priest_faith_entry_hp;
  c.priest_faith_active = true;
  add_battle_log(g, "入场生命转化为 %d 点信仰。", {c.priest_faith_entry_hp});
}

void resolve_priest_faith_after_combat(Game& g) {
  CombatState& c = g.combat;
  if (!c.priest_faith_active) return;
  const int64_t entry = std::max<int64_t>(1, c.priest_faith_entry_hp);
  // Life above the entry value is lost and lower life is kept: with an entry of 40, ending at 55
  // gives 40 and ending at 25 gives 25.
  const int64_t restored = std::min(entry, std::max<int64_t>(0, g.run.player_hp));
  g.run.player_hp = restored;
  c._priest_faith = restored;
  // Clearing the flag makes a second call return early, so the cap is applied once per fight.
  c.priest_faith_active = false;
  c.priest_faith_entry_hp = 0;
  add_battle_log(g, "战斗结束：%d 点信仰转回生命，入场生命上限为 %d。", {restored, entry});
}

std::string multiplayer_card_transaction_key(int64_t owner_id, int64_t request_id) {
  // The colon keeps pairs apart that would otherwise read alike: 1 and 23 give "1:23", 12 and 3
  // give "12:3".
  return format_text("%d:%d", {owner_id, request_id});
}

std::string multiplayer_card_display_name(const Game& g, std::string_view card_id,
                                          std::string_view fallback_name, bool upgraded) {
  const Value* row = Data::CARDS().find(card_id);
  if (!row) row = NewCharacterData::CARDS().find(card_id);
  std::string name;
  if (row) {
    std::string own = get_string(*row, "name");
    name = localized(g, own.empty() ? fallback_name : std::string_view(own));
  } else if (!fallback_name.empty()) {
    std::string_view base = fallback_name;
    // The sender's name may already end in a plus. It is removed so that the upgrade mark below is
    // not doubled.
    if (base.ends_with('+')) base.remove_suffix(1);
    name = localized(g, base);
  } else {
    name = localized(g, "卡牌");
  }
  if (upgraded) name += "+";
  return name;
}

void record_multiplayer_card_action(Game& g, const Value& payload) {
  const int64_t owner = get_int_lenient(payload, "owner_id", 0);
  const int64_t request = get_int_lenient(payload, "request_id", 0);
  if (owner <= 0 || request <= 0) return;
  const std::string key = multiplayer_card_transaction_key(owner, request);
  // insert reports whether the key was new, so one call both tests for a repeat and records the
  // play.
  if (!g.multiplayer.multiplayer_logged_card_actions.insert(key).second) return;
  const std::string card =
      multiplayer_card_display_name(g, get_string(payload, "card_id"), get_string(payload, "card_name"),
                                    get_bool(payload, "card_upgraded"));
  add_battle_log(g, "%s 打出了「%s」。", {g.services->multiplayer_chat_sender_name(g, owner), card});
}

}  // namespace qv

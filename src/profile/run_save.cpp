#include "profile/run_save.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#include "combat/buffs.h"
#include "combat/combat_outcome.h"
#include "combat/enemy_party.h"
#include "combat/expansion_resources.h"
#include "combat/resources.h"
#include "content/game_data.h"
#include "core/config_file.h"
#include "core/files.h"
#include "core/localization.h"
#include "core/log.h"
#include "expansion/new_character_data.h"
#include "game/achievements.h"
#include "game/card_play_queue.h"
#include "game/game.h"
#include "game/services.h"
#include "game/tower_map.h"
#include "profile/achievement_glue.h"
#include "profile/discovery.h"
#include "profile/profile_readers.h"
#include "profile/profile_store.h"

namespace qv {

namespace {

constexpr std::string_view CARD_LISTS[] = {"deck", "draw_pile", "discard_pile", "exhaust_pile", "hand"};

bool is_card_list(std::string_view key) {
  return std::find(std::begin(CARD_LISTS), std::end(CARD_LISTS), key) != std::end(CARD_LISTS);
}

// The screens outside a run: nothing to save there.
bool outside_run(ScreenId s) {
  switch (s) {
    case ScreenId::main_menu:
    case ScreenId::game_hub:
    case ScreenId::talent_tree:
    case ScreenId::collection_index:
    case ScreenId::collection:
    case ScreenId::talent_collection:
    case ScreenId::enemy_collection:
    case ScreenId::event_collection:
    case ScreenId::settings:
    case ScreenId::ending:
      return true;
    default:
      return false;
  }
}

bool is_event_screen(ScreenId s) {
  return s == ScreenId::event || s == ScreenId::event_choice || s == ScreenId::event_offer ||
         s == ScreenId::event_relic_choice || s == ScreenId::event_remove;
}

template <class T>
Value to_record(const T& field) {
  if constexpr (std::is_same_v<T, Value>) {
    return field;
  } else if constexpr (std::is_constructible_v<Value, const T&>) {
    return Value(field);
  } else {
    return Value();
  }
}

// What a load noticed: card-list elements that were not cards, per list.
struct ReadNotes {
  std::string path;
  std::vector<std::pair<std::string, size_t>> dropped_cards;
};

// A stored value converted to the field's type; false when it is of another kind (the field then
// takes its start value).
template <class T>
bool from_record(const Value& v, T& out, std::string_view key, ReadNotes& notes) {
  if constexpr (std::is_same_v<T, bool>) {
    const auto flag = read_flag(v);
    if (flag) out = *flag;
    return flag.has_value();
  } else if constexpr (std::is_same_v<T, int64_t>) {
    const auto n = read_int(v);
    if (n) out = *n;
    return n.has_value();
  } else if constexpr (std::is_same_v<T, double>) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    auto id = read_id(v);
    if (id) out = std::move(*id);
    return id.has_value();
  } else if constexpr (std::is_same_v<T, std::vector<Value>>) {
    if (!v.is_array()) return false;
    // Lists of cards, party members, seals and scheduled effects hold maps; the rules index them as
    // maps, so anything else is dropped. A card must carry its text id.
    const bool cards = is_card_list(key);
    T list;
    size_t dropped = 0;
    for (const Value& e : v) {
      const bool keep = e.is_object() && (!cards || (e.contains("id") && e["id"].is_string()));
      if (keep) {
        list.push_back(e);
      } else {
        ++dropped;
      }
    }
    if (cards && dropped > 0) notes.dropped_cards.emplace_back(key, dropped);
    out = std::move(list);
    return true;
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    if (!v.is_array()) return false;
    T list;
    for (const Value& e : v)
      if (auto id = read_id(e)) list.push_back(std::move(*id));
    out = std::move(list);
    return true;
  } else if constexpr (std::is_same_v<T, std::vector<int64_t>>) {
    if (!v.is_array()) return false;
    T list;
    if (key == "shop_prices") {
      // Parallel to the shop's cards: a price that is no whole number stays in its place as unpriced
      // (-1), and the shop prices it again, so the prices after it keep their cards.
      for (const Value& e : v) {
        const bool fraction = e.is_number_float() && e.get<double>() != std::floor(e.get<double>());
        const std::optional<int64_t> n = fraction ? std::nullopt : read_int(e);
        list.push_back(n.value_or(-1));
      }
    } else {
      for (const Value& e : v)
        if (auto n = read_int(e)) list.push_back(*n);
    }
    out = std::move(list);
    return true;
  } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
    if (!v.is_array()) return false;
    T list;
    for (const Value& e : v) list.push_back(read_flag(e).value_or(false));
    out = std::move(list);
    return true;
  } else if constexpr (std::is_same_v<T, Value>) {
    // A map stays a map and a list a list; a field of any other shape takes what is stored.
    if ((out.is_object() && !v.is_object()) || (out.is_array() && !v.is_array())) return false;
    out = v;
    return true;
  } else {
    return false;
  }
}

// Every saved field of a group from the record: converted, or its start value when absent or of
// another kind; floors and ranges applied. Caps and named repairs come later.
template <class S>
void restore_group(S& live, const Value& rec, ReadNotes& notes) {
  S fresh{};
  std::vector<void*> starts;
  visit_fields(fresh, [&](std::string_view, auto& field, FieldInfo) { starts.push_back(&field); });
  size_t i = 0;
  visit_fields(live, [&](std::string_view name, auto& field, FieldInfo info) {
    using T = std::remove_cvref_t<decltype(field)>;
    T& start = *static_cast<T*>(starts[i++]);
    if (!info.saved) return;
    const Value* stored = find_field(rec, name);
    T value = start;
    if (!stored || !from_record(*stored, value, name, notes)) value = std::move(start);
    if constexpr (std::is_same_v<T, int64_t>) {
      if (info.rule == ReadRule::at_least) value = std::max(value, info.lo);
      if (info.rule == ReadRule::range) value = std::clamp(value, info.lo, info.hi);
    }
    field = std::move(value);
  });
}

int64_t cap_of(const Game& g, SaveCap cap) {
  switch (cap) {
    case SaveCap::prayer:
      return PRAYER_MAX;
    case SaveCap::penance:
      return PENANCE_MAX;
    case SaveCap::traps:
      return active_trap_max(g);
    case SaveCap::merchant_goods:
      return active_merchant_goods_max(g);
    case SaveCap::sword_intent:
      return active_sword_intent_max(g);
    case SaveCap::sword_marks:
      return SWORD_MARK_MAX;
    case SaveCap::none:
      break;
  }
  return INT64_MAX;
}

template <class S>
void apply_caps(Game& g, S& group) {
  visit_fields(group, [&](std::string_view, auto& field, FieldInfo info) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, int64_t>) {
      if (info.rule == ReadRule::cap)
        field = std::clamp<int64_t>(field, 0, std::max<int64_t>(0, cap_of(g, info.cap)));
    }
  });
}

// The active enemy as a party member with the given token, in the layout the party keeps.
Value member_with_token(const Game& g, int64_t token) {
  const Value plain = enemy_party_member_from_active(g);
  Value m = Value::object();
  for (auto it = plain.begin(); it != plain.end(); ++it) {
    m[it.key()] = it.value();
    if (it.key() == "enemy") m["party_token"] = token;
  }
  return m;
}

// What putting the active enemy back into its party does, applied to a record instead of the live
// fields (the rest capture runs every frame and must not touch the combat).
void put_active_enemy_back(const Game& g, Value& rec) {
  const CombatState& c = g.combat;
  Value party = Value::array();
  int64_t serial = c.enemy_party_serial;
  int64_t index = 0;
  if (enemy_party_matches_active(g)) {
    index = c.active_enemy_index;
    for (const Value& m : c.enemy_party) party.push_back(m);
    Value& slot = party[static_cast<size_t>(index)];
    slot = member_with_token(g, get_int(slot, "party_token", 0));
  } else if (!c.enemy_id.empty() && c.enemy.is_object() && !c.enemy.empty()) {
    party.push_back(member_with_token(g, ++serial));
  }
  rec["enemy_party"] = std::move(party);
  rec["active_enemy_index"] = index;
  rec["enemy_party_serial"] = serial;
}

bool is_expansion(std::string_view id) {
  const auto& ids = NewCharacterData::CHARACTER_IDS();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

template <class List, class T>
bool holds(const List& list, const T& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void restore_identity(Game& g, const Value& rec) {
  RunState& r = g.run;
  std::string character = read_id(rec, "selected_character").value_or("witch");
  if (!Data::CHARACTERS().contains(character)) character = "witch";
  r.selected_character = character;
  std::string buff =
      read_id(rec, has(rec, "selected_talent_id") ? "selected_talent_id" : "selected_buff_id").value_or("");
  if (!holds(Data::character_buff_ids(character), buff)) buff.clear();
  r.selected_buff_id = buff;
  const std::string implied = Data::archetype_for_talent(character, buff);
  const std::optional<std::string> route = read_id(rec, "selected_archetype_id");
  std::string chosen = route.value_or(implied);
  if (character == "swordsman" && !Data::SWORDSMAN_ARCHETYPES().contains(chosen)) chosen = implied;
  if (character == "merchant" && !Data::MERCHANT_ARCHETYPES().contains(chosen)) chosen = implied;
  if (is_expansion(character) && !holds(NewCharacterData::route_ids(character), chosen)) chosen = implied;
  r.selected_archetype_id = chosen;
  if (const auto state = read_int(rec, "rng_state")) g.shell.rng.set_state(std::bit_cast<uint64_t>(*state));
}

void restore_enemy_defaults(Game& g, const Value& rec) {
  CombatState& c = g.combat;
  if (!read_int(rec, "enemy_party_serial")) c.enemy_party_serial = static_cast<int64_t>(c.enemy_party.size());
  if (!read_int(rec, "enemy_script_layers"))
    c.enemy_script_layers = std::max<int64_t>(0, get_int(c.enemy, "start_script_layers", 0));
  c.enemy_script_layers = std::max<int64_t>(0, c.enemy_script_layers);
  if (!read_flag(rec, "enemy_revive_ready")) c.enemy_revive_ready = get_bool(c.enemy, "revive_once", false);
  if (!read_flag(rec, "enemy_phase_shift_ready"))
    c.enemy_phase_shift_ready = get_bool(c.enemy, "phase_shift_once", false);
}

// Party tokens count up from the serial, so a damaged serial near the top of the range would overflow.
// One beyond the limit restarts well below it, where the tokens handed out here (fewer than a file can
// hold members) never reach the limit again: a second restore keeps it.
constexpr int64_t PARTY_SERIAL_LIMIT = int64_t(1) << 62;
constexpr int64_t PARTY_SERIAL_RESTART = PARTY_SERIAL_LIMIT - (int64_t(1) << 32);

void repair_party(Game& g) {
  CombatState& c = g.combat;
  if (c.enemy_party_serial > PARTY_SERIAL_LIMIT) c.enemy_party_serial = PARTY_SERIAL_RESTART;
  c.enemy_party_serial = std::max<int64_t>(0, c.enemy_party_serial);
  if (c.enemy_party.empty() && !c.enemy_id.empty())
    c.enemy_party.push_back(enemy_party_member_from_active(g));
  for (Value& member : c.enemy_party) {
    if (read_int(member, "party_token").value_or(0) > 0) continue;
    member["party_token"] = ++c.enemy_party_serial;
  }
  const int64_t size = static_cast<int64_t>(c.enemy_party.size());
  c.active_enemy_index = size == 0 ? 0 : std::clamp<int64_t>(c.active_enemy_index, 0, size - 1);
  if (size > 0) load_enemy_party_member(g, c.active_enemy_index);
}

void restore_record(Game& g, const Value& rec, ReadNotes& notes) {
  RunState& r = g.run;
  CombatState& c = g.combat;
  restore_group(r, rec, notes);
  restore_group(c, rec, notes);

  // Identity first: the caps, routes and allowances below depend on it.
  restore_identity(g, rec);
  // The faith pool: player_hp when the key is absent, the live HP while faith is active.
  if (!read_int(rec, "priest_faith")) c._priest_faith = r.player_hp;
  c._priest_faith = std::max<int64_t>(0, c.priest_faith_active ? r.player_hp : c._priest_faith);
  discover_relics(g, r.relics);
  migrate_map_entrances(g);
  restore_enemy_defaults(g, rec);

  apply_caps(g, c);
  c.swordsman_stance = normalize_swordsman_stance_id(c.swordsman_stance);
  sanitize_expansion_resources(g);
  c.expansion_astrology_phase = ((c.expansion_astrology_phase % 3) + 3) % 3;
  repair_party(g);

  const std::string from = read_id(rec, "battle_log_language").value_or("");
  for (std::string& line : c.battle_log)
    line = Localization::relocalize_rendered(line, from, g.settings.language);

  if (!read_int(rec, "ninja_escape_uses_remaining")) {
    r.ninja_escape_uses_remaining = r.selected_buff_id == "ninja_double_smoke_escape" ? 2
                                    : r.selected_character == "ninja"                 ? 1
                                                                                      : 0;
  }
  r.ninja_escape_uses_remaining = std::max<int64_t>(0, r.ninja_escape_uses_remaining);
  if (!read_flag(rec, "ninja_escape_available")) r.ninja_escape_available = r.ninja_escape_uses_remaining > 0;
  if (r.ninja_escape_uses_remaining == 0) r.ninja_escape_available = false;

  if (!r.earned_relic.empty()) discover_relic(g, r.earned_relic);
  discover_relics(g, r.earned_bonus_relics);

  std::vector<int64_t> seen;
  const int64_t event_count = static_cast<int64_t>(Data::EVENT_TITLES().size());
  for (int64_t index : r.run_seen_events)
    if (index >= 0 && index < event_count && !holds(seen, index)) seen.push_back(index);
  r.run_seen_events = std::move(seen);

  const Value* snapshot = find_field(rec, "run_talent_snapshot");
  if (!snapshot || !snapshot->is_object()) r.run_talent_snapshot = g.profile.meta_talent_ranks;

  Value cards = Value::array();
  for (const auto* pile : {&r.deck, &c.draw_pile, &c.discard_pile, &c.exhaust_pile, &c.hand})
    for (const Value& e : *pile) cards.push_back(e);
  for (const auto* ids : {&r.reward_cards, &r.shop_cards})
    for (const std::string& id : *ids) cards.push_back(id);
  discover_character_cards_from_entries(g, cards);

  c.combat_animating = false;
  r.run_active = true;
  r.game_mode = "single";
  ScreenId screen = screen_id_from_name(read_id(rec, "screen").value_or("map"));
  if (screen == ScreenId::none) screen = ScreenId::map;
  g.shell.current_screen = screen;

  // A merchant saved in combat by a build that kept no combat money: the gold is the combat money.
  if (r.selected_character == "merchant" && screen == ScreenId::combat && !has(rec, "merchant_money")) {
    c.merchant_money = std::max<int64_t>(0, r.gold);
    r.gold = 0;
  }
  if (screen == ScreenId::shop || screen == ScreenId::remove) g.hooks.ensure_shop_inventory(g);
  if (screen == ScreenId::combat) {
    discover_enemy(g, c.enemy_id);
    g.services->ensure_combat_active(c.combat_context);
    achievement_record_combat_state(g);
  } else if (is_event_screen(screen)) {
    discover_event(g, r.event_index);
  }
  g.services->record_floor_reached(r.current_row);
  achievement_record_run_state(g);
}

}  // namespace

namespace {

// Every entry of the record in its order, as (key, field): the one list both the record and the
// kept-text writer read.
template <class F>
void visit_run_save_record(const Game& g, F&& put) {
  put("version", RUN_SAVE_VERSION);
  put("screen", std::string(screen_id_name(g.shell.current_screen)));
  visit_fields(g.run, [&](std::string_view name, const auto& field, FieldInfo info) {
    if (!info.saved) return;
    put(name, field);
    if (name == "selected_buff_id") put("selected_talent_id", g.run.selected_buff_id);
    if (name == "selected_difficulty") put("rng_state", std::bit_cast<int64_t>(g.shell.rng.state()));
  });
  visit_fields(g.combat, [&](std::string_view name, const auto& field, FieldInfo info) {
    if (!info.saved) return;
    put(name, field);
    if (name == "battle_log") put("battle_log_language", g.settings.language);
  });
  put("swordsman_guard_ready", false);
}

// Two values of one kind that hold no others.
bool same_scalar(const Value& a, const Value& b) {
  switch (a.type()) {
    case Value::value_t::number_float:
      return std::bit_cast<uint64_t>(*a.get_ptr<const Value::number_float_t*>()) ==
             std::bit_cast<uint64_t>(*b.get_ptr<const Value::number_float_t*>());
    case Value::value_t::number_integer:
      return *a.get_ptr<const Value::number_integer_t*>() == *b.get_ptr<const Value::number_integer_t*>();
    case Value::value_t::number_unsigned:
      return *a.get_ptr<const Value::number_unsigned_t*>() == *b.get_ptr<const Value::number_unsigned_t*>();
    case Value::value_t::boolean:
      return *a.get_ptr<const Value::boolean_t*>() == *b.get_ptr<const Value::boolean_t*>();
    case Value::value_t::string:
      return *a.get_ptr<const Value::string_t*>() == *b.get_ptr<const Value::string_t*>();
    default:
      return a == b;
  }
}

bool same_value(const Value& a, const Value& b);

// Most of a record is scalars inside maps and lists: those are compared in place.
bool same_member(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  return a.is_structured() ? same_value(a, b) : same_scalar(a, b);
}

// Equal to the last bit: what is equal here writes the same text (values_identical lets NaNs of
// either sign meet, which are written apart).
bool same_value(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Value::value_t::array: {
      const auto& x = a.get_ref<const Value::array_t&>();
      const auto& y = b.get_ref<const Value::array_t&>();
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i)
        if (!same_member(x[i], y[i])) return false;
      return true;
    }
    case Value::value_t::object: {
      const auto& x = a.get_ref<const Value::object_t&>();
      const auto& y = b.get_ref<const Value::object_t&>();
      if (x.size() != y.size()) return false;
      for (auto p = x.begin(), q = y.begin(); p != x.end(); ++p, ++q)
        if (p->first != q->first || !same_member(p->second, q->second)) return false;
      return true;
    }
    default:
      return same_scalar(a, b);
  }
}

bool same_field(const Value& field, const Value& kept) {
  return same_value(field, kept);
}
bool same_field(const std::vector<Value>& field, const Value& kept) {
  if (!kept.is_array()) return false;
  const auto& k = kept.get_ref<const Value::array_t&>();
  return field.size() == k.size() && std::equal(field.begin(), field.end(), k.begin(), same_value);
}
// The plain fields against the record they were kept as, without making that record again.
bool same_field(const std::string& field, const Value& kept) {
  const auto* text = kept.get_ptr<const Value::string_t*>();
  return text && *text == field;
}
bool same_field(int64_t field, const Value& kept) {
  return kept.type() == Value::value_t::number_integer &&
         *kept.get_ptr<const Value::number_integer_t*>() == field;
}
bool same_field(bool field, const Value& kept) {
  const auto* flag = kept.get_ptr<const Value::boolean_t*>();
  return flag && *flag == field;
}
template <class E>
bool same_field(const std::vector<E>& field, const Value& kept) {
  if (!kept.is_array()) return false;
  const auto& k = kept.get_ref<const Value::array_t&>();
  if (field.size() != k.size()) return false;
  for (size_t i = 0; i < field.size(); ++i)
    if (!same_field(field[i], k[i])) return false;
  return true;
}
template <class T>
bool same_field(const T& field, const Value& kept) {
  return same_value(to_record(field), kept);
}

// The record as build_run_save_record makes it, taking over the values of `previous` (a record made
// earlier) that are equal to the last bit to the live fields instead of copying them again: from one
// record of a fight to the next only a few keys change, and the map is most of a record.
Value run_save_record_reusing(const Game& g, Value previous) {
  Value rec = Value::object();
  auto& out = rec.get_ref<Value::object_t&>();
  // Room for every key first: the record's entries hold constant keys, so growing it copies the
  // values already in it (the whole map among them) instead of moving them.
  out.reserve(RUN_SAVE_KEY_COUNT);
  Value::object_t* old = previous.is_object() ? &previous.get_ref<Value::object_t&>() : nullptr;
  size_t at = 0;
  visit_run_save_record(g, [&](std::string_view key, const auto& field) {
    Value* kept = nullptr;
    if (old && at < old->size()) {
      auto& entry = *(old->begin() + static_cast<std::ptrdiff_t>(at));
      if (entry.first == key) kept = &entry.second;
    }
    ++at;
    // The record's keys are distinct, so each goes at the end.
    if (kept && same_field(field, *kept))
      out.emplace_back(std::string(key), std::move(*kept));
    else
      out.emplace_back(std::string(key), to_record(field));
  });
  return rec;
}

}  // namespace

Value build_run_save_record(const Game& g) {
  return run_save_record_reusing(g, Value());
}

bool run_save_record_restorable(const Value& record) {
  if (!record.is_object()) return false;
  const Value* version = find_field(record, "version");
  if (!version || !version->is_number_integer() || version->get<int64_t>() != RUN_SAVE_VERSION) return false;
  const Value* map = find_field(record, "tower_map");
  return map && map->is_array() && !map->empty();
}

bool combat_at_rest(const Game& g) {
  const CombatState& c = g.combat;
  const bool choice_pending = c.pending_combat_choice.is_object() ? !c.pending_combat_choice.empty()
                                                                  : !c.pending_combat_choice.is_null();
  return !c.combat_animating && !choice_pending && !singleplayer_card_queue_busy();
}

namespace {

// FNV-1a over 64-bit words: cheap, allocation-free, and enough to tell two states apart.
struct StateDigest {
  uint64_t h = 1469598103934665603ull;
  void word(uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  }
  void text(std::string_view s) {
    word(s.size());
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      word(w);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, s.data() + i, s.size() - i);
    word(tail);
  }
  void value(const Value& v) {
    word(static_cast<uint64_t>(v.type()));
    // The values and containers themselves, not the json iterators and conversions: this runs
    // over the whole state every frame of a fight.
    switch (v.type()) {
      case Value::value_t::boolean:
        word(*v.get_ptr<const Value::boolean_t*>());
        break;
      case Value::value_t::number_integer:
        word(static_cast<uint64_t>(*v.get_ptr<const Value::number_integer_t*>()));
        break;
      case Value::value_t::number_unsigned:
        word(*v.get_ptr<const Value::number_unsigned_t*>());
        break;
      case Value::value_t::number_float:
        word(std::bit_cast<uint64_t>(*v.get_ptr<const Value::number_float_t*>()));
        break;
      case Value::value_t::string:
        text(*v.get_ptr<const Value::string_t*>());
        break;
      case Value::value_t::array: {
        const auto& items = v.get_ref<const Value::array_t&>();
        word(items.size());
        for (const Value& e : items) value(e);
        break;
      }
      case Value::value_t::object: {
        const auto& entries = v.get_ref<const Value::object_t&>();
        word(entries.size());
        for (const auto& [key, member] : entries) {
          text(key);
          value(member);
        }
        break;
      }
      case Value::value_t::binary:
        text(std::string_view(reinterpret_cast<const char*>(v.get_binary().data()), v.get_binary().size()));
        break;
      default:
        break;
    }
  }
  template <class T>
  void field(const T& f) {
    if constexpr (std::is_same_v<T, Value>) {
      value(f);
    } else if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T>) {
      word(static_cast<uint64_t>(f));
    } else if constexpr (std::is_same_v<T, double>) {
      word(std::bit_cast<uint64_t>(f));
    } else if constexpr (std::is_same_v<T, std::string>) {
      text(f);
    } else if constexpr (std::is_same_v<T, std::vector<Value>> ||
                         std::is_same_v<T, std::vector<std::string>> ||
                         std::is_same_v<T, std::vector<int64_t>>) {
      word(f.size());
      for (const auto& e : f) field(e);
    } else if constexpr (std::is_constructible_v<Value, const T&>) {
      value(Value(f));
    }
  }
};

// A digest of everything build_run_save_record reads.
int64_t rest_record_digest(const Game& g) {
  StateDigest d;
  d.word(static_cast<uint64_t>(g.shell.current_screen));
  d.word(g.shell.rng.state());
  d.text(g.settings.language);
  visit_fields(g.run, [&](std::string_view, const auto& field, FieldInfo info) {
    if (info.saved) d.field(field);
  });
  visit_fields(g.combat, [&](std::string_view, const auto& field, FieldInfo info) {
    if (info.saved) d.field(field);
  });
  return std::bit_cast<int64_t>(d.h);
}

}  // namespace

void capture_combat_rest_record(Game& g) {
  if (is_multiplayer(g) || !g.run.run_active || g.shell.current_screen != ScreenId::combat ||
      !combat_at_rest(g))
    return;
  // Most frames at rest follow one that changed nothing: the record of that frame still holds.
  const int64_t digest = rest_record_digest(g);
  CombatState& c = g.combat;
  if (digest == c.combat_rest_digest && c.combat_rest_record.is_object() && !c.combat_rest_record.empty())
    return;
  Value rec = run_save_record_reusing(g, std::move(c.combat_rest_record));
  put_active_enemy_back(g, rec);
  c.combat_rest_record = std::move(rec);
  c.combat_rest_digest = digest;
}

namespace {

// The run save's text, made as the store makes it, from texts kept per key: most of a record (the
// map above all) is the same from one save to the next, so only what changed is copied and written
// again. A key's text is reused only when its value is equal to the last bit to the one it was made
// from.
class RunSaveText {
 public:
  // False when a value cannot be written as it stands (the store's own path then repairs or refuses).
  template <class T>
  bool put(std::string_view key, const T& field) {
    if (next_ == kept_.size()) kept_.emplace_back();
    Kept& k = kept_[next_++];
    if (k.key != key || !k.valid || !same_field(field, k.value)) {
      k = Kept{};
      k.key = std::string(key);
      k.value = to_record(field);
      if (!ConfigFile::write_key_text(k.key_text, k.key, k.values) ||
          !ConfigFile::write_value_text(k.text, k.value, 2, k.values))
        return false;
      k.valid = true;
    }
    return true;
  }

  // The whole text of a store holding the record at run/data, or nullopt past the store's bounds.
  std::optional<std::string> text() {
    kept_.resize(next_);
    std::string out = "[run]\ndata = ";
    size_t values = 2;  // the section and its key
    size_t size = out.size() + 4;
    for (const Kept& k : kept_) {
      values += k.values;
      size += k.key_text.size() + k.text.size() + 5;
    }
    if (values > ConfigFile::MAX_VALUES) return std::nullopt;
    out.reserve(size);
    if (kept_.empty()) {
      out += "{}\n";
      return out;
    }
    out += "{ ";
    for (size_t i = 0; i < kept_.size(); ++i) {
      if (i > 0) out += ", ";
      out += kept_[i].key_text;
      out += " = ";
      out += kept_[i].text;
    }
    out += " }\n";
    if (out.size() > ConfigFile::MAX_FILE_BYTES) return std::nullopt;
    return out;
  }

  // Starts a record for `path`; the texts kept for another file are dropped. Until the new text is
  // written, no text is known to stand in the file.
  void begin(const std::string& path) {
    if (path != path_) {
      kept_.clear();
      path_ = path;
    }
    next_ = 0;
    written_.reset();
  }
  // After a record that could not be written this way, nothing kept is trusted.
  void forget() {
    kept_.clear();
    written_.reset();
  }
  // The text of the kept values now stands in the file at `path_`.
  void written(std::string text) {
    written_ = std::move(text);
    reads_back_.reset();
  }

  // The record a file at `path` holding `bytes` loads as, without parsing it, when those bytes are
  // the text last written there from the kept values and that text is known to read back as them;
  // nullopt otherwise (the file is then parsed).
  std::optional<Value> record_for(const std::string& path, std::string_view bytes) {
    if (!holds(path, bytes)) return std::nullopt;
    Value rec = Value::object();
    auto& entries = rec.get_ref<Value::object_t&>();
    entries.reserve(kept_.size());
    for (const Kept& k : kept_) {
      entries.emplace_back(k.key, k.value);
      as_loaded(entries.back().second);
    }
    return rec;
  }
  // Whether such a file holds a restorable record (as run_save_record_restorable reads the loaded
  // record); nullopt when the file must be parsed to tell.
  std::optional<bool> restorable_for(const std::string& path, std::string_view bytes) {
    if (!holds(path, bytes)) return std::nullopt;
    const Kept* version = find("version");
    const Kept* map = find("tower_map");
    if (!version || !map) return false;
    Value v = version->value;
    as_loaded(v);
    return v.is_number_integer() && v.get<int64_t>() == RUN_SAVE_VERSION && map->value.is_array() &&
           !map->value.empty();
  }

 private:
  struct Kept {
    std::string key;
    Value value;  // as it was when `text` was made
    std::string key_text;
    std::string text;
    size_t values = 0;  // what loading counts of the key and the value
    bool valid = false;
  };

  bool holds(const std::string& path, std::string_view bytes) {
    if (!written_ || path != path_ || bytes != *written_) return false;
    if (!reads_back_) {
      std::vector<std::string_view> keys;
      keys.reserve(kept_.size());
      for (const Kept& k : kept_) keys.push_back(k.key);
      reads_back_ = distinct(keys) && std::all_of(kept_.begin(), kept_.end(),
                                                  [](const Kept& k) { return reads_back(k.value); });
    }
    return *reads_back_;
  }
  const Kept* find(std::string_view key) const {
    for (const Kept& k : kept_)
      if (k.key == key) return &k;
    return nullptr;
  }

  static bool distinct(std::vector<std::string_view>& keys) {
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
  }
  // Whether the text written from `v` loads as `v` itself (after as_loaded): not for a NaN (its
  // payload is not written), a map holding a key twice (a file toml++ refuses) or a binary other
  // than the pair the store writes.
  static bool reads_back(const Value& v) {
    switch (v.type()) {
      case Value::value_t::number_float:
        return !std::isnan(v.get<double>());
      case Value::value_t::binary: {
        const auto pair = as_int_pair(v);
        return pair && v == int_pair_value(*pair);
      }
      case Value::value_t::array:
        return std::all_of(v.begin(), v.end(), [](const Value& e) { return reads_back(e); });
      case Value::value_t::object: {
        const auto& entries = v.get_ref<const Value::object_t&>();
        std::vector<std::string_view> keys;
        keys.reserve(entries.size());
        for (const auto& [key, member] : entries) {
          if (!reads_back(member)) return false;
          keys.push_back(key);
        }
        return distinct(keys);
      }
      case Value::value_t::discarded:
        return false;
      default:
        return true;
    }
  }
  // What loading gives for a written value: unsigned integers come back signed, or as floats
  // beyond the signed range.
  static void as_loaded(Value& v) {
    switch (v.type()) {
      case Value::value_t::number_unsigned: {
        const uint64_t u = v.get<uint64_t>();
        if (u <= uint64_t(INT64_MAX))
          v = static_cast<int64_t>(u);
        else
          v = static_cast<double>(u);
        break;
      }
      case Value::value_t::array:
        for (Value& e : v.get_ref<Value::array_t&>()) as_loaded(e);
        break;
      case Value::value_t::object:
        for (auto& entry : v.get_ref<Value::object_t&>()) as_loaded(entry.second);
        break;
      default:
        break;
    }
  }

  std::string path_;
  std::vector<Kept> kept_;
  size_t next_ = 0;
  std::optional<std::string> written_;  // the text last written at path_ from kept_
  std::optional<bool> reads_back_;      // whether it loads as kept_, once asked
};

RunSaveText& run_save_text() {
  thread_local RunSaveText kept;
  return kept;
}

}  // namespace

bool save_run_game(Game& g) {
  if (is_multiplayer(g) || !g.run.run_active || outside_run(g.shell.current_screen)) return false;
  const std::string& path = g.save_paths.run;
  if (path.empty()) return false;
  const bool from_rest_record = g.shell.current_screen == ScreenId::combat && !combat_at_rest(g) &&
                                g.combat.combat_rest_record.is_object() &&
                                !g.combat.combat_rest_record.empty();
  if (!from_rest_record && g.shell.current_screen == ScreenId::combat) {
    if (!enemy_party_matches_active(g)) reset_enemy_party_to_active(g);
    store_enemy_party_member(g);
  }
  RunSaveText& kept = run_save_text();
  kept.begin(path);
  bool writable = true;
  if (from_rest_record) {
    for (const auto& [key, value] : g.combat.combat_rest_record.get_ref<const Value::object_t&>())
      if (writable) writable = kept.put(key, value);
  } else {
    visit_run_save_record(g, [&](std::string_view key, const auto& field) {
      if (writable) writable = kept.put(key, field);
    });
  }
  if (writable) {
    if (auto text = kept.text()) {
      if (!write_store_text(path, *text)) return false;
      kept.written(std::move(*text));
      return true;
    }
  }
  // A value the kept texts cannot take as it stands: the store repairs texts that are not UTF-8,
  // or refuses the record and says why.
  kept.forget();
  Value rec = from_rest_record ? g.combat.combat_rest_record : build_run_save_record(g);
  Value doc = Value::object();
  doc["run"] = Value{{"data", std::move(rec)}};
  return write_store(path, std::move(doc));
}

namespace {

// The bytes of the run-save file, or nullopt where loading the store would fail before parsing.
std::optional<std::string> read_run_save_file(const std::string& path) {
  if (path.empty() || !file_exists(path)) return std::nullopt;
  return read_file(path, ConfigFile::MAX_FILE_BYTES);
}

// The record the file holds (null when it does not load). The file is always read; only a file
// holding exactly the text this process last wrote there skips the parse, because that text is
// known to load as the values it was made from.
Value run_save_file_record(const std::string& path) {
  const std::optional<std::string> bytes = read_run_save_file(path);
  if (!bytes) return Value();
  if (std::optional<Value> rec = run_save_text().record_for(path, *bytes)) return std::move(*rec);
  ConfigFile cfg;
  if (!cfg.parse(*bytes, path)) return Value();
  return cfg.get_value("run", "data");
}

}  // namespace

bool run_save_file_restorable(const Game& g) {
  const std::string& path = g.save_paths.run;
  const std::optional<std::string> bytes = read_run_save_file(path);
  if (!bytes) return false;
  if (std::optional<bool> known = run_save_text().restorable_for(path, *bytes)) return *known;
  ConfigFile cfg;
  return cfg.parse(*bytes, path) && run_save_record_restorable(cfg.get_value("run", "data"));
}

bool load_run_game(Game& g) {
  const std::string& path = g.save_paths.run;
  if (path.empty()) return false;
  const Value rec = run_save_file_record(path);
  if (!run_save_record_restorable(rec)) return false;
  ReadNotes notes{path, {}};
  restore_record(g, rec, notes);
  for (const auto& [list, count] : notes.dropped_cards)
    log_warning("{}: dropped {} entries of {} that are not cards", path, count, list);
  return true;
}

void clear_run_save(Game& g) {
  const std::string& path = g.save_paths.run;
  if (path.empty() || !file_exists(path)) return;
  if (run_save_file_restorable(g)) {
    if (!remove_file(path)) log_warning("Could not delete the run save {}", path);
    return;
  }
  // Not a save this build restores (a newer build's, or damaged): kept, never deleted unread.
  move_store_aside(path);
}

}  // namespace qv

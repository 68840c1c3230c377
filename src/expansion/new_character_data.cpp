/*
 * Builds the expansion tables in two layers, both lazily through function-local statics. The first
 * layer reshapes the constant rows in expansion_rows into Values keyed by character id. The
 * second, held in one Registries object, derives the cards and the card id lists from the first. A
 * card is assembled from its index, route fields and the NewCharacterRework formula, then cleaned,
 * described, and compared with a bumped copy of itself to get its upgrade. The query methods at
 * the end only read these tables, and an unknown character id reaches them as a null Value.
 */
#include "expansion/new_character_data.h"

#include <cstdio>

#include "expansion/new_character_rework.h"
#include "expansion/new_character_rows.h"

namespace qv {

namespace {

using expansion_rows::CHARACTER_ROWS;

// A miss yields a shared null Value, so callers can hold the result by reference and test
// is_array() or is_object() instead of a pointer. On a hit the reference points into the table,
// which must outlive it.
const Value& row_of(const Table<Value>& table, std::string_view character_id) {
  static const Value none;
  const Value* row = table.find(character_id);
  return row ? *row : none;
}

// Entries that are not strings are skipped, so the result can be shorter than the list. Anything
// but an array gives an empty vector.
std::vector<std::string> strings_of(const Value& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  out.reserve(list.size());
  for (const Value& v : list) {
    if (v.is_string()) out.push_back(v.get<std::string>());
  }
  return out;
}

// A per-character table with one entry per route row, in route order.
Table<Value> route_table(std::string_view expansion_rows::RouteRow::*field) {
  Table<Value> out;
  // An empty array is put in for each character first, because the next loop dereferences find_mut
  // without a check. A route row must therefore name a character found in CHARACTER_ROWS.
  for (const auto& c : CHARACTER_ROWS) out.put(std::string(c.id), Value::array());
  for (const auto& r : expansion_rows::ROUTE_ROWS) out.find_mut(r.character)->push_back(r.*field);
  return out;
}

// Pads to at least three digits: "musketeer" and 1 give "musketeer_001". The buffer has room for
// the underscore, any 32-bit int and the terminator.
std::string card_id(std::string_view character_id, int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "_%03d", number);
  return std::string(character_id) + digits;
}

// Route cards come in 25s: 0-14 are 普通, 15-19 稀有 and 20-24 罕见. The shared ones come in 10s: 0-3,
// 4-7 and 8-9. For example, route card 17 falls in band 3 and is 稀有.
std::string_view card_rarity(bool shared, int local_index) {
  const int band = local_index / 5;
  if (shared) return local_index < 4 ? "普通" : local_index < 8 ? "稀有" : "罕见";
  return band < 3 ? "普通" : band == 3 ? "稀有" : "罕见";
}

// Present means positive: these go when 0 or less, and the resource maps lose such entries.
void clean_up(Value& row) {
  for (const char* key : {"draw", "energy", "vulnerable", "burn"}) {
    if (row.contains(key) && get_int(row, key) <= 0) row.erase(key);
  }
  for (const char* key : {"resource_gain", "resource_cost", "resource_each_turn"}) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_object()) continue;
    // The positive entries are copied to a new object, since erasing from the map while iterating
    // over it would invalidate the iterator. {a: 0, b: 2} becomes {b: 2}; a map left with nothing
    // loses its key altogether.
    Value kept = Value::object();
    for (const auto& [id, amount] : it->items()) {
      if (get_int(*it, id) > 0) kept[id] = amount;
    }
    if (kept.empty()) {
      row.erase(key);
    } else {
      *it = std::move(kept);
    }
  }
}

// An absent key stays absent, so an upgrade strengthens an effect the card has but cannot give it
// a new one.
void bump(Value& card, const char* key, int64_t by) {
  if (card.contains(key)) card[key] = get_int(card, key) + by;
}

// The upgraded values; no key is added or removed, and the cost stays.
void apply_upgrade_bumps(Value& card) {
  // Costlier cards gain more: at cost 1, damage 6 becomes 9; at cost 2, damage 12 becomes 17.
  // Block uses the same step.
  const int64_t hit = get_int(card, "cost") < 2 ? 3 : 5;
  bump(card, "damage", hit);
  bump(card, "block", hit);
  for (const char* key : {"burn", "precision_damage", "clock_bonus_damage", "clock_bonus_block",
                          "promotion_damage", "dark_bonus_damage", "dark_bonus_block", "powder_fuse"}) {
    bump(card, key, 2);
  }
  for (const char* key : {"spend_resource_max", "reload_shells", "explore_treasure"}) bump(card, key, 1);
  if (auto it = card.find("resource_gain"); it != card.end() && it->is_object()) {
    for (auto& [id, amount] : it->items()) amount = get_int(*it, id) + 1;
  }
  // The scheduled effect is a nested record with its own damage, block and draw. Its steps are
  // fixed and ignore the card's cost, and its draw grows although the card's own draw does not.
  if (auto it = card.find("schedule_effect"); it != card.end() && it->is_object() && !it->empty()) {
    bump(*it, "damage", 3);
    bump(*it, "block", 3);
    bump(*it, "draw", 1);
  }
  if (auto it = card.find("phase_bonus"); it != card.end() && it->is_object() && !it->empty()) {
    for (auto& [id, amount] : it->items()) amount = get_int(*it, id) + 1;
  }
}

// The derived tables live in one object, so the first access to any of them builds all four
// together.
struct Registries {
  Table<Value> cards;
  Table<Value> character_cards;
  Table<Value> character_starter_cards;
  Table<Value> starter_cards_by_route;
};

// Turns card numbers into ids, so [1, 2, 6] becomes the ids ending in _001, _002 and _006. A value
// that is not an array gives an empty array.
Value starter_ids(std::string_view character_id, const Value& numbers) {
  Value ids = Value::array();
  if (!numbers.is_array()) return ids;
  for (size_t i = 0; i < numbers.size(); ++i) {
    ids.push_back(card_id(character_id, static_cast<int>(get_int(numbers, i))));
  }
  return ids;
}

// Built once, in this order: the cards, the card lists, the route-0 starters, the starters by route.
const Registries& registries() {
  // Code reached from this initializer must not call CARDS() or the other three accessors backed
  // by registries(): entering a static's initialization again from within itself is undefined
  // behaviour. The row-based tables have their own statics and can be used here.
  static const Registries r = [] {
    Registries out;
    out.cards = NewCharacterData::_build_cards();
    for (const std::string& ch : NewCharacterData::CHARACTER_IDS()) {
      Value ids = Value::array();
      // Numbers run from 1 to the count inclusive, matching the index + 1 used in _build_cards, so
      // each id listed here is a key of cards.
      for (int n = 1; n <= NewCharacterData::CARD_COUNT_PER_CHARACTER; ++n) ids.push_back(card_id(ch, n));
      out.character_cards.put(ch, std::move(ids));
    }
    for (const std::string& ch : NewCharacterData::CHARACTER_IDS()) {
      const Value& numbers = row_of(NewCharacterData::STARTER_CARD_NUMBERS(), ch);
      out.character_starter_cards.put(
          ch, starter_ids(ch, numbers.is_array() && !numbers.empty() ? numbers[0] : Value()));
    }
    for (const std::string& ch : NewCharacterData::CHARACTER_IDS()) {
      const Value& numbers = row_of(NewCharacterData::STARTER_CARD_NUMBERS(), ch);
      const Value& routes = row_of(NewCharacterData::ROUTE_IDS(), ch);
      Value by_route = Value::object();
      // Routes and number lists are paired by position, and the loop stops at the shorter one. A
      // null row has size 0, which leaves the record empty.
      for (size_t i = 0; i < routes.size() && i < numbers.size(); ++i) {
        by_route[routes[i].get<std::string>()] = starter_ids(ch, numbers[i]);
      }
      out.starter_cards_by_route.put(ch, std::move(by_route));
    }
    return out;
  }();
  return r;
}

}  // namespace

const std::vector<std::string>& NewCharacterData::CHARACTER_IDS() {
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> out;
    for (const auto& c : CHARACTER_ROWS) out.emplace_back(c.id);
    return out;
  }();
  return ids;
}

const Table<Value>& NewCharacterData::CHARACTERS() {
  static const Table<Value> table = [] {
    Table<Value> out;
    for (const auto& c : CHARACTER_ROWS) {
      out.put(std::string(c.id), Value{{"name", c.name},
                                       {"title", c.title},
                                       {"story", c.story},
                                       {"passive_name", c.passive_name},
                                       {"passive_desc", c.passive_desc},
                                       {"secondary_passive_name", c.secondary_passive_name},
                                       {"secondary_passive_desc", c.secondary_passive_desc}});
    }
    return out;
  }();
  return table;
}

const Table<Value>& NewCharacterData::RESOURCE_CONFIGS() {
  static const Table<Value> table = [] {
    Table<Value> out;
    for (const auto& c : CHARACTER_ROWS) out.put(std::string(c.id), Value::object());
    for (const auto& r : expansion_rows::RESOURCE_ROWS) {
      (*out.find_mut(r.character))[std::string(r.id)] = Value{{"name", r.name}, {"cap", r.cap}};
    }
    return out;
  }();
  return table;
}

const Table<Value>& NewCharacterData::STARTING_RESOURCES() {
  static const Table<Value> table = [] {
    Table<Value> out;
    for (const auto& c : CHARACTER_ROWS) out.put(std::string(c.id), Value::object());
    for (const auto& r : expansion_rows::RESOURCE_ROWS) {
      // Only resources flagged has_start get an entry. A character with none keeps the empty
      // object put in above, so a lookup still finds a row.
      if (r.has_start) (*out.find_mut(r.character))[std::string(r.id)] = r.start;
    }
    return out;
  }();
  return table;
}

const Table<Value>& NewCharacterData::ROUTE_IDS() {
  // This table and the next two come from the same rows in the same order, so one route index
  // addresses the id, name and resource of the same route. _build_card relies on that.
  static const Table<Value> table = route_table(&expansion_rows::RouteRow::id);
  return table;
}

const Table<Value>& NewCharacterData::PATH_NAMES() {
  static const Table<Value> table = route_table(&expansion_rows::RouteRow::name);
  return table;
}

const Table<Value>& NewCharacterData::PATH_RESOURCES() {
  static const Table<Value> table = route_table(&expansion_rows::RouteRow::resource);
  return table;
}

const Table<Value>& NewCharacterData::NATURAL_CARD_NAMES() {
  static const Table<Value> table = [] {
    Table<Value> out;
    // CARD_NAME_ROWS is matched to characters by position alone, so reordering CHARACTER_ROWS
    // requires the same reordering there. STARTER_NUMBER_ROWS is tied to it in the same way.
    for (size_t i = 0; i < CHARACTER_ROWS.size(); ++i) {
      Value names = Value::array();
      for (std::string_view name : expansion_rows::CARD_NAME_ROWS[i]) names.push_back(name);
      out.put(std::string(CHARACTER_ROWS[i].id), std::move(names));
    }
    return out;
  }();
  return table;
}

const Table<Value>& NewCharacterData::TALENTS() {
  static const Table<Value> table = [] {
    Table<Value> out;
    for (const auto& c : CHARACTER_ROWS) out.put(std::string(c.id), Value::array());
    for (const auto& t : expansion_rows::TALENT_ROWS) {
      Value row{
          {"id", t.id}, {"name", t.name}, {"rarity", t.rarity}, {"route_id", t.route_id}, {"desc", t.desc}};
      // With exceptions turned off, malformed text parses to a discarded value that is not an
      // object, and the talent then keeps just its five base fields. An effect key that equals a
      // base field replaces it.
      const Value effects = Value::parse(t.effects, nullptr, false);
      if (effects.is_object()) {
        for (const auto& [key, v] : effects.items()) row[key] = v;
      }
      out.find_mut(t.character)->push_back(std::move(row));
    }
    return out;
  }();
  return table;
}

const Table<Value>& NewCharacterData::STARTER_CARD_NUMBERS() {
  static const Table<Value> table = [] {
    Table<Value> out;
    for (size_t i = 0; i < CHARACTER_ROWS.size(); ++i) {
      Value routes = Value::array();
      for (const auto& numbers : expansion_rows::STARTER_NUMBER_ROWS[i]) {
        routes.push_back(Value{numbers[0], numbers[1], numbers[2]});
      }
      out.put(std::string(CHARACTER_ROWS[i].id), std::move(routes));
    }
    return out;
  }();
  return table;
}

const Table<Value>& NewCharacterData::CARDS() {
  return registries().cards;
}
const Table<Value>& NewCharacterData::CHARACTER_CARDS() {
  return registries().character_cards;
}
const Table<Value>& NewCharacterData::CHARACTER_STARTER_CARDS() {
  return registries().character_starter_cards;
}
const Table<Value>& NewCharacterData::STARTER_CARDS_BY_ROUTE() {
  return registries().starter_cards_by_route;
}

// Indexes 0-74 are three runs of 25 route cards, and those from 75 are shared cards assigned to
// the routes in rotation. Index 37 is route 1, local 12; index 79 is shared, local 4, and takes
// route 1 because 4 % 3 is 1.
Value NewCharacterData::_build_card(std::string_view character_id, int index) {
  const bool shared = index >= 75;
  const int local_index = shared ? index - 75 : index % 25;
  const int path_index = shared ? local_index % 3 : index / 25;
  const auto route = static_cast<size_t>(path_index);

  const Value& names = row_of(NATURAL_CARD_NAMES(), character_id);
  const Value& routes = row_of(ROUTE_IDS(), character_id);
  const Value& route_names = row_of(PATH_NAMES(), character_id);
  const Value& route_resources = row_of(PATH_RESOURCES(), character_id);
  const std::string route_id = get_string(routes, route);

  Value row = Value::object();
  // Names are looked up by the character-wide index, while rarity and the formula use the local
  // one.
  row["name"] = get_string(names, static_cast<size_t>(index));
  row["rarity"] = card_rarity(shared, local_index);
  row["archetype"] = get_string(route_names, route);
  row["archetype_id"] = route_id;
  row["route_id"] = route_id;
  // A shared card is tagged with all of the character's routes, though its route_id still names
  // the single one from the rotation.
  row["route_tags"] = shared ? (routes.is_array() ? routes : Value::array()) : Value::array({route_id});
  row["shared"] = shared;
  row["character_resource"] = get_string(route_resources, route);
  Value formula = NewCharacterRework::build(character_id, path_index, local_index, shared);
  // Formula fields are merged after the base fields and win where the keys coincide.
  for (auto& [key, v] : formula.items()) row[key] = std::move(v);
  // Must run before the text and the upgrade are made. Otherwise a zero entry would survive to be
  // bumped: burn 0 would turn into burn 2 on the upgraded card.
  clean_up(row);
  row["desc"] = _describe_card(character_id, row);

  Value upgraded = row;
  apply_upgrade_bumps(upgraded);
  upgraded["desc"] = _describe_card(character_id, upgraded);
  Value upgrade = Value::object();
  // Keeps only the keys whose values differ, ready to be copied over the row. A card whose damage
  // goes from 6 to 9 stores damage 9 and its new desc if the text changed; a changed map is stored
  // whole. A removed key would go unnoticed here, which is why the bumps must not erase any.
  for (const auto& [key, v] : upgraded.items()) {
    auto before = row.find(key);
    if (before == row.end() || *before != v) upgrade[key] = v;
  }
  // Attached last, so the comparison above never sees an upgrade key and the record does not
  // contain itself.
  row["upgrade"] = std::move(upgrade);
  return row;
}

Table<Value> NewCharacterData::_build_cards() {
  Table<Value> out;
  for (const std::string& ch : CHARACTER_IDS()) {
    for (int i = 0; i < CARD_COUNT_PER_CHARACTER; ++i) out.put(card_id(ch, i + 1), _build_card(ch, i));
  }
  return out;
}

std::vector<std::string> NewCharacterData::route_ids(std::string_view character_id) {
  return strings_of(row_of(ROUTE_IDS(), character_id));
}

std::string NewCharacterData::route_for_talent(std::string_view character_id, std::string_view talent_id) {
  const Value& talents = row_of(TALENTS(), character_id);
  if (!talents.is_array()) return "";
  for (const Value& t : talents) {
    if (t.is_object() && get_string(t, "id") == talent_id) return get_string(t, "route_id");
  }
  return "";
}

std::vector<std::string> NewCharacterData::starter_cards_for_route(std::string_view character_id,
                                                                   std::string_view route_id) {
  const Value& by_route = row_of(STARTER_CARDS_BY_ROUTE(), character_id);
  if (by_route.is_object()) {
    // A known route returns its own list at once. An unknown or empty route falls through to the
    // route-0 starters, and an unknown character has a null row in both tables, which strings_of
    // turns into an empty list.
    if (auto it = by_route.find(route_id); it != by_route.end()) return strings_of(*it);
  }
  return strings_of(row_of(CHARACTER_STARTER_CARDS(), character_id));
}

}  // namespace qv

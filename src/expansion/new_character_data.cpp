#include "expansion/new_character_data.h"

#include <array>

#include "expansion/new_character_rows.h"

namespace qv {

namespace {

using expansion_rows::CHARACTER_ROWS;

const Value& row_of(const Table<Value>& table, std::string_view character_id) {
  static const Value none;
  const Value* row = table.find(character_id);
  return row ? *row : none;
}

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
  for (const auto& c : CHARACTER_ROWS) out.put(std::string(c.id), Value::array());
  for (const auto& r : expansion_rows::ROUTE_ROWS) out.find_mut(r.character)->push_back(r.*field);
  return out;
}

const Table<Value>& empty_table() {
  static const Table<Value> table;
  return table;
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
      if (r.has_start) (*out.find_mut(r.character))[std::string(r.id)] = r.start;
    }
    return out;
  }();
  return table;
}

const Table<Value>& NewCharacterData::ROUTE_IDS() {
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

// The card tables wait for the card generator.
const Table<Value>& NewCharacterData::CARDS() {
  return empty_table();
}
const Table<Value>& NewCharacterData::CHARACTER_CARDS() {
  return empty_table();
}
const Table<Value>& NewCharacterData::CHARACTER_STARTER_CARDS() {
  return empty_table();
}
const Table<Value>& NewCharacterData::STARTER_CARDS_BY_ROUTE() {
  return empty_table();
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

std::vector<std::string> NewCharacterData::starter_cards_for_route(std::string_view, std::string_view) {
  return {};
}

}  // namespace qv

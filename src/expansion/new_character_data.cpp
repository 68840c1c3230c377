#include "expansion/new_character_data.h"

namespace qv {

const std::vector<std::string>& NewCharacterData::CHARACTER_IDS() {
  static const std::vector<std::string> ids;
  return ids;
}

namespace {
const Table<Value>& empty_table() {
  static const Table<Value> table;
  return table;
}
}  // namespace

const Table<Value>& NewCharacterData::CHARACTERS() {
  return empty_table();
}
const Table<Value>& NewCharacterData::TALENTS() {
  return empty_table();
}
const Table<Value>& NewCharacterData::CARDS() {
  return empty_table();
}
const Table<Value>& NewCharacterData::CHARACTER_CARDS() {
  return empty_table();
}
const Table<Value>& NewCharacterData::CHARACTER_STARTER_CARDS() {
  return empty_table();
}

// No expansion character yet: no talent selects a route and no route has starter cards.
std::string NewCharacterData::route_for_talent(std::string_view, std::string_view) {
  return "";
}

std::vector<std::string> NewCharacterData::starter_cards_for_route(std::string_view, std::string_view) {
  return {};
}

}  // namespace qv

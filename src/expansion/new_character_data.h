#pragma once
// The six expansion characters: their characters, talents, generated cards, card lists and routes.
// Built once before the catalogue merges them in, and never changed afterwards.
//
// For now every table is empty, so the catalogue holds the five base characters alone; the expansion
// tables and the card generator fill these same names.

#include <string>
#include <string_view>
#include <vector>

#include "core/table.h"
#include "core/value.h"

namespace qv {

struct NewCharacterData {
  NewCharacterData() = delete;

  // Expansion character ids in display order; an id listed here is an expansion character.
  static const std::vector<std::string>& CHARACTER_IDS();
  // Character id -> CharacterDefinition, in the order of CHARACTER_IDS.
  static const Table<Value>& CHARACTERS();
  // Character id -> array of the character's 15 BuffDefinition rows.
  static const Table<Value>& TALENTS();
  // Card id -> generated CardDefinition, character by character, card number by card number.
  static const Table<Value>& CARDS();
  // Character id -> array of its 85 card ids in number order.
  static const Table<Value>& CHARACTER_CARDS();
  // Character id -> array of the 3 starter card ids of its first route.
  static const Table<Value>& CHARACTER_STARTER_CARDS();

  // The route_id of the character's first talent whose id is `talent_id`; "" when there is none.
  static std::string route_for_talent(std::string_view character_id, std::string_view talent_id);
  // The three starter cards of the route, the character's default three for a route it does not have,
  // an empty list for a character that is not an expansion character. A new list on every call.
  static std::vector<std::string> starter_cards_for_route(std::string_view character_id,
                                                          std::string_view route_id);
};

}  // namespace qv

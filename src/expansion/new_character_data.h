#pragma once
// The six expansion characters as data: their character pages, resources, routes, starting buffs and
// their cards. The content catalogue merges these tables into its own; combat reads resources, caps
// and buff fields from here. The card tables stay empty until the card generator fills them.
//
// Every table is built on first use and never changes afterwards; every query returns a new value.
// Character ids are compared exactly: an id that is not one of the six finds nothing.

#include <string>
#include <string_view>
#include <vector>

#include "core/table.h"
#include "core/value.h"

namespace qv {

struct NewCharacterData {
  NewCharacterData() = delete;

  static constexpr int CARD_COUNT_PER_CHARACTER = 85;

  // Expansion character ids in display order; this order orders every table below.
  static const std::vector<std::string>& CHARACTER_IDS();
  // Character id -> CharacterDefinition: name, title, story, passive_name, passive_desc,
  // secondary_passive_name, secondary_passive_desc.
  static const Table<Value>& CHARACTERS();
  // Character id -> {resource id: {name, cap}}, in badge order (also the order combat creates them in).
  static const Table<Value>& RESOURCE_CONFIGS();
  // Character id -> {resource id: amount} every combat starts with (an empty record for some).
  static const Table<Value>& STARTING_RESOURCES();
  // Character id -> its three route ids, route names and route resource ids, by route index. Route
  // ids and resource ids are separate namespaces, even where they spell the same.
  static const Table<Value>& ROUTE_IDS();
  static const Table<Value>& PATH_NAMES();
  static const Table<Value>& PATH_RESOURCES();
  // Character id -> the shown names of its cards 001-085.
  static const Table<Value>& NATURAL_CARD_NAMES();
  // Character id -> its 15 BuffDefinition rows (5 per route, route by route): id, name, rarity,
  // route_id, desc, then the effect fields.
  static const Table<Value>& TALENTS();
  // Character id -> the starter card numbers of routes 0-2, as [[a, b, c], ...].
  static const Table<Value>& STARTER_CARD_NUMBERS();

  // Card id ("musketeer_001") -> generated CardDefinition: 510 rows, character by character, by number.
  static const Table<Value>& CARDS();
  // Character id -> its 85 card ids in number order.
  static const Table<Value>& CHARACTER_CARDS();
  // Character id -> the 3 starter card ids of its first route.
  static const Table<Value>& CHARACTER_STARTER_CARDS();
  // Character id -> {route id: its 3 starter card ids}.
  static const Table<Value>& STARTER_CARDS_BY_ROUTE();

  // The character's three route ids; empty for an id that is not an expansion character.
  static std::vector<std::string> route_ids(std::string_view character_id);
  // The route_id of the character's first talent whose id is `talent_id`; "" when there is none or it
  // has no route.
  static std::string route_for_talent(std::string_view character_id, std::string_view talent_id);
  // The three starter cards of the route; the character's default three for an empty route or one it
  // does not have; an empty list for a character that is not an expansion character.
  static std::vector<std::string> starter_cards_for_route(std::string_view character_id,
                                                          std::string_view route_id);
};

}  // namespace qv

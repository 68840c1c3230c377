#pragma once
// The six expansion characters as data: their character pages, resources, routes, starting buffs and
// their 510 cards, generated once from the card formulas (NewCharacterRework) with rarity, route
// fields, Chinese descriptions and upgrades. The content catalogue merges these tables into its own;
// combat reads resources, caps and buff fields from here.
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

  // The text of an expansion card in a language: "en", "ja" and "zh_TW" are composed from the card's
  // fields; "zh_CN" and every other code give the stored `desc` ("" when it has none). For an upgraded
  // card the caller has already copied the upgrade over the row. Not passed through Localization.
  static std::string localized_card_description(std::string_view character_id, const Value& card,
                                                std::string_view locale);

  // Chinese descriptions: the phrases of the card's fields in their fixed order, joined with nothing.
  static std::string _describe_card(std::string_view character_id, const Value& card);
  // The chess-check phrase in "zh_CN", "en", "ja" or "zh_TW" (another locale gets "zh_CN").
  static std::string _check_intent_description(const Value& card, std::string_view locale);
  // The resource's name in the character's RESOURCE_CONFIGS, else the id itself.
  static std::string _resource_name(std::string_view character_id, std::string_view resource_id);
  // The Chinese measure word of a resource; "层" for one the table lacks.
  static std::string _resource_unit(std::string_view resource_id);
  static std::string _phase_name(std::string_view phase);
  // " 1 发弹药、 1 层火药": every entry starts with a space, also after the "、".
  static std::string _resource_amounts(std::string_view character_id, const Value& amounts);

  // The composition for "en", "ja" and "zh_TW" (another code composes in Chinese).
  static std::string _describe_localized_card(std::string_view character_id, const Value& card,
                                              std::string_view locale);
  static std::string _localized_resource_name(std::string_view character_id, std::string_view resource_id,
                                              std::string_view locale);
  static std::string _localized_resource_unit(std::string_view resource_id, std::string_view locale);
  static std::string _localized_resource_amounts(std::string_view character_id, const Value& amounts,
                                                 std::string_view locale);
  static std::string _localized_phase_name(std::string_view phase, std::string_view locale);

  // Measure words by resource id.
  static const Value& RESOURCE_UNITS();
  // Language code -> template key -> template, for "en", "ja" and "zh_TW".
  static const Value& DESCRIPTION_TEXT();
  // Language code -> Chinese resource name -> name in that language.
  static const Value& RESOURCE_NAME_TRANSLATIONS();
  // "ja", "zh_TW" -> resource id -> measure word.
  static const Value& LOCALIZED_RESOURCE_UNITS();

  // One generated card row (index 0-84 of the character) and a fresh build of all 510; CARDS is the
  // latter, made once.
  static Value _build_card(std::string_view character_id, int index);
  static Table<Value> _build_cards();
};

}  // namespace qv

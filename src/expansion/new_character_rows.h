#pragma once
// The expansion's constant rows as they are written, one entry per table row. NewCharacterData turns
// them into records once, on first use; nothing else reads them.

#include <array>
#include <cstddef>
#include <string_view>

namespace qv::expansion_rows {

inline constexpr size_t CHARACTER_COUNT = 6;
inline constexpr size_t CARDS_PER_CHARACTER = 85;

// The seven display texts of a character page, in record order.
struct CharacterRow {
  std::string_view id, name, title, story, passive_name, passive_desc, secondary_passive_name,
      secondary_passive_desc;
};
extern const std::array<CharacterRow, CHARACTER_COUNT> CHARACTER_ROWS;

// A resource in badge and creation order; `start` counts only when `has_start`.
struct ResourceRow {
  std::string_view character, id, name;
  int cap;
  bool has_start;
  int start;
};
extern const std::array<ResourceRow, 21> RESOURCE_ROWS;

struct RouteRow {
  std::string_view character;
  int index;
  std::string_view id, name, resource;
};
extern const std::array<RouteRow, 18> ROUTE_ROWS;

// The shown names of cards 001-085, per character in CHARACTER_ROWS order.
extern const std::array<std::array<std::string_view, CARDS_PER_CHARACTER>, CHARACTER_COUNT> CARD_NAME_ROWS;

// The starter card numbers of routes 0-2, in deck order, per character.
extern const std::array<std::array<std::array<int, 3>, 3>, CHARACTER_COUNT> STARTER_NUMBER_ROWS;

// A starting buff; `effects` is a JSON object of its effect fields in the row's order.
struct TalentRow {
  std::string_view character, route_id, id, name, rarity, effects, desc;
};
extern const std::array<TalentRow, 90> TALENT_ROWS;

}  // namespace qv::expansion_rows

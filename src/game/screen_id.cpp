/*
 * Converts between screen ids and their texts through one table indexed by the enum's value. The
 * stream operator builds on the same lookup.
 */
#include "game/screen_id.h"

#include <ostream>

namespace qv {

namespace {
// The order must match `ScreenId` exactly: `map` is 18, so "map" sits at index 18. A missing entry
// would still compile, leaving an empty text at the end.
constexpr std::array<std::string_view, SCREEN_ID_COUNT + 1> kNames = {
    "",
    "privacy_consent",
    "studio_splash",
    "main_menu",
    "run_intro",
    "opening_comic",
    "game_hub",
    "talent_tree",
    "multiplayer_lobby",
    "collection_index",
    "collection",
    "talent_collection",
    "enemy_collection",
    "event_collection",
    "character_select",
    "difficulty_select",
    "buff_select",
    "settings",
    "map",
    "deck",
    "combat",
    "reward",
    "rest",
    "upgrade",
    "remove",
    "shop",
    "event",
    "event_choice",
    "event_offer",
    "event_relic_choice",
    "event_remove",
    "ending",
};
}  // namespace

std::string_view screen_id_name(ScreenId id) {
  // The unsigned cast turns a negative value into a huge index, so one comparison rejects both
  // ends.
  const auto i = static_cast<size_t>(id);
  return i < kNames.size() ? kNames[i] : std::string_view();
}

ScreenId screen_id_from_name(std::string_view name) {
  if (name.empty()) return ScreenId::none;
  for (size_t i = 1; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<ScreenId>(i);
  }
  return ScreenId::none;
}

std::ostream& operator<<(std::ostream& os, ScreenId id) {
  const std::string_view name = screen_id_name(id);
  return os << (name.empty() ? std::string_view("none") : name);
}

}  // namespace qv

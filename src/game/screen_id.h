#pragma once
// The screens of the game. Files and network messages carry them as texts; an unknown text reads as
// `none`.

#include <array>
#include <iosfwd>
#include <string_view>

namespace qv {

enum class ScreenId {
  none,
  privacy_consent,
  studio_splash,
  main_menu,
  run_intro,
  opening_comic,
  game_hub,
  talent_tree,
  multiplayer_lobby,
  collection_index,
  collection,
  talent_collection,
  enemy_collection,
  event_collection,
  character_select,
  difficulty_select,
  buff_select,
  settings,
  map,
  deck,
  combat,
  reward,
  rest,
  upgrade,
  remove,
  shop,
  event,
  event_choice,
  event_offer,
  event_relic_choice,
  event_remove,
  ending,
};

inline constexpr int SCREEN_ID_COUNT = 31;  // without `none`

// "" for none.
std::string_view screen_id_name(ScreenId id);
ScreenId screen_id_from_name(std::string_view name);

// Records and saves hold the text, so a reordered enum never misreads an old file. Never throws: a
// non-text or unknown text reads as none.
template <class BasicJsonType>
void to_json(BasicJsonType& j, const ScreenId& id) {
  j = typename BasicJsonType::string_t(screen_id_name(id));
}
template <class BasicJsonType>
void from_json(const BasicJsonType& j, ScreenId& id) {
  const auto* text = j.template get_ptr<const typename BasicJsonType::string_t*>();
  id = text ? screen_id_from_name(*text) : ScreenId::none;
}

// The text, for test failures and debug output.
std::ostream& operator<<(std::ostream& os, ScreenId id);

}  // namespace qv

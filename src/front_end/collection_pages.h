#pragma once
// The library: an index and four read-only pages (character cards and relics, starting talents,
// enemies, events). Every collectable thing has its place in its grid, in table order: an entry
// once discovered, a padlock until then.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/palette.h"
#include "platform/geometry.h"

namespace qv {

struct Game;
class Button;

// The card page's sections: the characters in table order, then "relics".
std::vector<std::string> collection_sections();

void render_collection_index(Game& g);
// "" (or an unknown section) keeps the remembered one, "witch" when that is none either.
void render_card_collection(Game& g, std::string_view section = "");
void render_talent_collection(Game& g, std::string_view character_id = "");
void render_enemy_collection(Game& g, std::string_view category = "");
void render_event_collection(Game& g);

Button* add_collection_category_button(Game& g, std::string_view title, std::string_view summary,
                                       int64_t found, int64_t total, const Rect2& place,
                                       std::function<void()> action, Color accent);

// The library's screens in the screen slot, and the overlay closer in its slot.
void install_collection_pages(Game& g);

}  // namespace qv

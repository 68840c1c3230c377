#pragma once
// The combat screen's card-list overlay: the draw, discard and exhaust piles and the whole deck,
// each as a grid of read-only cards over the dimmed page.

#include <string_view>
#include <vector>

#include "core/value.h"

namespace qv {

struct Game;

inline constexpr int COMBAT_PILE_VIEWER_DRAW_ORDER = 140;

// Opens the overlay; refused off the combat page, while combat animates, or over another one.
// `kind` names the list ("deck" for the whole deck); it changes nothing on show.
bool show_combat_card_collection(Game& g, std::string_view title, std::string_view description,
                                 const std::vector<Value>& entries, std::string_view kind = "");
bool show_draw_pile(Game& g);
bool show_discard_pile(Game& g);
bool show_exhaust_pile(Game& g);
bool show_combat_deck(Game& g);
// Frees the overlay when there is one and forgets it.
void hide_combat_deck(Game& g);

}  // namespace qv

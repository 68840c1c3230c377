#pragma once
// The follow-up choice's overlay on the combat page: one page-covering frame that catches the
// pointer, and in it the hand cards, the four familiar buttons or the discard pile, as the pending
// choice asks. Pressing a card or a button starts the matching pick of the combat rules.

#include <functional>
#include <string_view>

#include "combat_screen/ink_card_button.h"
#include "core/value.h"
#include "platform/geometry.h"

namespace qv {

struct Game;
class Button;
class Control;

// Above the combat page and its effects, below the pause menu.
inline constexpr int COMBAT_CHOICE_OVERLAY_DRAW_ORDER = 280;
// The card widget of the choice grids.
inline constexpr Vec2 CHOICE_CARD_SIZE = CARD_SIZE;

// Builds the overlay for `pending_combat_choice` under the root control and keeps it in
// `combat_exhaust_choice_overlay` (replacing one already open). Nothing without a root or a choice.
Control* build_combat_choice_overlay(Game& g);
// Frees the overlay when there is one and forgets it.
void free_combat_choice_overlay(Game& g);

// The line under each familiar's button (and its tooltip): what triggers it and what it does.
std::string_view familiar_choice_line(std::string_view familiar_id);

}  // namespace qv

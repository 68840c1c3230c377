#pragma once
// The upgrade page of the rest site: a grid of the deck's un-upgraded cards, the upgraded preview
// beside the hovered one, and the before-and-after confirmation. It has no way back to the rest
// site: it ends by upgrading a card.

#include <cstdint>

#include "platform/geometry.h"

namespace qv {

struct Game;
class Control;

inline constexpr int UPGRADE_PREVIEW_DRAW_ORDER = 210;
inline constexpr int UPGRADE_CONFIRM_DRAW_ORDER = 190;

// Whether any deck entry is not yet upgraded (false for an empty deck).
bool has_upgradeable_deck_card(const Game& g);

// A restored run with nothing left to upgrade opens the rest site instead.
void render_upgrade(Game& g);
void show_upgrade_preview(Game& g, Control& source, int64_t index);
// Beside the source card (left of it when the right side has no room), kept inside the page.
void position_upgrade_preview(Game& g, Control& source);
// The preview's top-left in root coordinates for a source rectangle on a page of `page`.
Vec2 upgrade_preview_position(const Rect2& source, Vec2 preview_size, Vec2 page);
void hide_upgrade_preview(Game& g);
void show_upgrade_confirmation(Game& g, int64_t index);
// Hands an event's card-action overlay to its own closer; otherwise closes this page's.
void cancel_upgrade_confirmation(Game& g);
void confirm_upgrade(Game& g);

// Fills the shell's preview upkeep and upgrade-closer slots.
void install_upgrade_page(Game& g);

}  // namespace qv

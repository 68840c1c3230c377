#pragma once
// Joypad focus: where it lives (the topmost open overlay, else the page), which controls count,
// how a control is known again after a rebuild, and the one focus that joypad mode always keeps.
//
// The memory holds {key, page centre} per scope ("combat", "combat/deck", "map/pause/settings"),
// for the process only. A scope's key comes back first; a key that no longer exists falls back to
// the focusable nearest the remembered centre, so a rebuild keeps the focus in the same region.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace qv {

struct Game;
class Control;
class Node;

// The tags that name a control across rebuilds, first match wins.
inline constexpr std::string_view CONTROLLER_FOCUS_KEY_TAGS[] = {
    "multiplayer_card_uid",
    "hub_building",
    "main_menu_action",
    "tower_action",
    "new_game_action",
    "character_selector_id",
    "difficulty_level",
    "collection_section_tab",
    "talent_collection_character_tab",
    "meta_talent_id",
    "talent_id",
    "buff_id",
    "event_index",
    "event_card_choice_index",
};

// A control's bounds on the page (under its global transform).
Rect2 controller_page_rect(const Control& c);

// The first open overlay of the ten (bindings, pause, tutorial, new game, tower, follow-up choice,
// upgrade, card action, collection detail, pile viewer), else the root. May be null before start.
Control* controller_focus_root(const Game& g);
// "combat", "combat/deck", "map/pause/settings".
std::string controller_focus_scope(const Game& g);
// Visible, focusable, enabled buttons and horizontal sliders under `root`, children before their
// node; a node being freed takes its subtree out.
void collect_controller_focusables(Node* root, std::vector<Control*>& result);
std::vector<Control*> controller_focusables(const Game& g);
// Whether `c` is one of the focusables collect_controller_focusables lists under `root`, asked of
// `c` alone (its ancestors up to `root`), without walking the page.
bool controller_focusable_under(const Node* root, const Control& c);
std::string controller_focus_key(const Control& c);
int64_t controller_default_priority(const Game& g, const Control& c);

void remember_controller_focus(Game& g, Control& c);
// A control took focus: remember it and scroll it into view at the end of the frame.
void controller_focus_entered(Game& g, Control& c);
// Every scroll container among its ancestors scrolls just far enough to show it.
void reveal_controller_focus(Control& c);

// Keeps one focus among the focus root's controls; true when it placed one.
bool ensure_controller_focus(Game& g);
// Focus to the next (+1) or previous (-1) focusable in reading order by centre, wrapping.
bool cycle_controller_focus(Game& g, int direction);
// Focus through the combat hand's cards, wrapping; false when the hand may not be cycled now.
bool cycle_combat_hand_focus(Game& g, int direction);

// Whether an overlay ref is open (valid and not being freed).
bool controller_overlay_open(const Control* overlay);
// Whether a control is one of the combat hand's card widgets.
bool is_controller_hand_card(const Game& g, const Control* c);

}  // namespace qv

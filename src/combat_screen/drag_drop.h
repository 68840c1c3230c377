#pragma once
// Dragging a hand card onto the combat page. The widget itself follows the pointer, a pulsing hint
// shows where it may land (a living enemy's portrait for a card that targets the enemy, anywhere
// for the others), and a drop, or a release on a valid spot that no control took, hands the card
// to the card-play queue with the enemy it was dropped on. Every refusal is silent and tweens the
// card back to its hand pose.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/value.h"
#include "platform/geometry.h"

namespace qv {

struct Game;
class InkCardButton;

inline constexpr std::array<std::string_view, 7> DRAG_PAYLOAD_KEYS = {
    "kind", "hand_index", "card_uid", "card_name", "card_type", "card_target", "drag_offset"};
inline constexpr int DRAGGED_CARD_DRAW_ORDER = 200;
inline constexpr int RESTORING_CARD_DRAW_ORDER = 120;

// The drag data of a hand widget grabbed at `grab` (its own coordinates).
Value make_drag_payload(const InkCardButton& card, Vec2 grab);
// The payload's present hand index (by uid when it has one); -1 when gone or malformed.
int64_t resolve_drag_index(Game& g, const Value& data);

bool can_drop_combat_card(Game& g, Vec2 page_point, const Value& data);
void drop_combat_card(Game& g, Vec2 page_point, const Value& data);
bool try_release_dragged_card(Game& g, const Value& data, Vec2 release_position);

// The engine's drag begin (tracked on the combat screen only) and end (any screen).
void on_combat_drag_began(Game& g);
void on_combat_drag_ended(Game& g, bool successful);
// Connects the two to the game's input layer, once.
void connect_combat_drag_notifications(Game& g);

// Frame step: the dragged widget follows the pointer and the hint follows the enemy under it.
void update_active_drag_card(Game& g);
// Puts a dragged widget back into the fan.
void restore_active_drag_card(Game& g);

// The live hand widget showing hand[index] (found by its uid tag), or nullptr.
InkCardButton* current_hand_button(Game& g, int64_t index);
Rect2 enemy_drop_rect(const Game& g, int64_t index);
// The first living party member whose drop rectangle holds the point; -1 when none.
int64_t enemy_drop_index(const Game& g, Vec2 page_point);
void show_drag_target(Game& g, bool show, std::string_view card_name = "", std::string_view card_target = "");
void update_enemy_drag_hint(Game& g, Vec2 page_point);

}  // namespace qv

#pragma once
// The player's hand as a fan of card widgets at the bottom of the combat page, the combat input
// lock, and the page points where played cards land and effects are centred.

#include <string_view>

#include "core/value.h"
#include "platform/geometry.h"

namespace qv {

struct Game;
class Control;

inline constexpr Rect2 HAND_AREA{248, 527, 784, 238};
inline constexpr float HAND_CARD_STEP = 106;
inline constexpr float HAND_FAN_MAX_ROTATION = 0.21f;
inline constexpr float HAND_FAN_LIFT = 24;
// A pose tween like hover's, in plain seconds.
inline constexpr double HAND_FAN_CLOSE_SECONDS = 0.2;
inline constexpr Vec2 PLAYER_FX_FALLBACK{270, 302};
inline constexpr Vec2 ENEMY_FX_FALLBACK{1010, 295};

struct HandPose {
  Vec2 position;  // inside the hand layer
  float rotation = 0;
  int z_index = 0;
};

// The resting pose of card `index` of a fan of `count`.
HandPose hand_fan_pose(int index, int count);

// Lays the hand out and fills `hand_buttons`; "手中无牌" when the hand is empty.
void add_hand(Game& g);
// Closes the fan over the cards still shown (queued and played cards leave no gap): each shown
// card takes the pose of its place among them, sliding there with a display. Cards in a flight or
// a drag keep their place but are not moved. Only changed poses move, so it is cheap every frame.
void relayout_hand_fan(Game& g, bool animate);
// Disables the hand, the end-turn and the escape buttons, then lets the queue re-apply its state.
void lock_combat_input(Game& g);

// The player portrait's centre at 48 % of its height, else (270, 302).
Vec2 player_fx_point(const Game& g);
// The active enemy portrait's centre, else (1010, 295).
Vec2 enemy_fx_point(const Game& g);
// "draw", "exhaust", or the discard pile for any other kind.
Control* pile_button(const Game& g, std::string_view kind);
Vec2 pile_button_center(const Game& g, std::string_view kind);
// The centre of the pile the card goes to (discard or exhaust).
Vec2 card_pile_destination(const Game& g, const Value& card);
// Where a played card flies: the effect point of its target side.
Vec2 card_effect_destination(const Game& g, const Value& card);
Vec2 card_commit_destination(const Game& g, const Value& card);

}  // namespace qv

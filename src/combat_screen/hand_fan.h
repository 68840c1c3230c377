#pragma once
// The player's hand as a fan of card widgets at the bottom of the combat page.

#include "platform/geometry.h"

namespace qv {

struct Game;

inline constexpr Rect2 HAND_AREA{248, 527, 784, 238};
inline constexpr float HAND_CARD_STEP = 106;
inline constexpr float HAND_FAN_MAX_ROTATION = 0.21f;
inline constexpr float HAND_FAN_LIFT = 24;

struct HandPose {
  Vec2 position;  // inside the hand layer
  float rotation = 0;
  int z_index = 0;
};

// The resting pose of card `index` of a fan of `count`.
HandPose hand_fan_pose(int index, int count);

// Lays the hand out and fills `hand_buttons`; "手中无牌" when the hand is empty.
void add_hand(Game& g);

}  // namespace qv

#pragma once
// Joypad navigation: the direction the D-pad or the left stick asks for, its auto-repeat, and one
// directional step of the focus (settings lists, the combat hand, sliders, grids, then a spatial
// search with a column wrap).

#include <cstdint>

#include "platform/geometry.h"

namespace qv {

struct Game;
struct InputEvent;
class Control;

inline constexpr double CONTROLLER_PRESS_THRESHOLD = 0.58;
inline constexpr double CONTROLLER_RELEASE_THRESHOLD = 0.35;
// A started direction holds while the cross axis stays below the main one plus this.
inline constexpr double CONTROLLER_HOLD_MARGIN = 0.2;
inline constexpr int64_t CONTROLLER_FIRST_REPEAT_MSEC = 360;
inline constexpr int64_t CONTROLLER_REPEAT_MSEC = 150;
// Spatial search: the weight of the cross offset against the gap ahead.
inline constexpr float CONTROLLER_CROSS_WEIGHT = 2.2f;
// A vertical wrap stays within this horizontal distance of the owner's centre.
inline constexpr float CONTROLLER_WRAP_COLUMN = 24.0f;

struct NavDirection {
  int x = 0;
  int y = 0;
  bool zero() const { return x == 0 && y == 0; }
  bool operator==(const NavDirection&) const = default;
};

NavDirection controller_requested_direction(const Game& g);
// Starts, repeats or stops navigation; checked every frame so a held direction repeats.
void update_controller_navigation(Game& g);
// One step: the comic turns a page on right, elsewhere the focus moves.
void perform_controller_navigation(Game& g, NavDirection direction);
// The left stick in joypad mode: stored and acted on (consumed). Anything else: false.
bool handle_controller_motion(Game& g, const InputEvent& event);
void move_controller_focus(Game& g, NavDirection direction);

// An enabled option list with focus has its popup shown.
bool controller_option_popup_open(const Game& g);
void close_controller_option_popup(Game& g);

}  // namespace qv

#pragma once
// The pad's face buttons, Start and the shoulders in joypad mode: activate, back, pause, cycle,
// deck view and end of turn. Buttons arrive logical (after the player's remap).

#include "platform/input_event.h"

namespace qv {

struct Game;

// One press; true when consumed.
bool handle_controller_shortcut(Game& g, JoyButton button);
bool handle_controller_shortcut(Game& g, const InputEvent& event);

}  // namespace qv

#pragma once
// The joypad bindings overlay: one row per action with its bound button, the vibration and light
// bar switches, the defaults and the way back. It covers the page above the pause overlay, keeps
// working while paused, and is rebuilt whole after every change.

namespace qv {

struct Game;

// Above the pause overlay (300), below the tutorial (420).
inline constexpr int CONTROLLER_BINDING_OVERLAY_DRAW_ORDER = 400;

// Opens the overlay, or rebuilds it when open.
void show_controller_bindings(Game& g);

}  // namespace qv

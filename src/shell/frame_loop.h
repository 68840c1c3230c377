#pragma once
// The root's upkeep, once per frame after initialisation, also while the game is paused. The
// components under the root (queues, node vote, page turn, pictures, the page layout) run their
// own per-frame work besides it.

namespace qv {

struct Game;

// Rich presence is pushed at most this often (Steam builds).
inline constexpr double RICH_PRESENCE_INTERVAL = 0.5;

// One frame of upkeep with the frame's delta in seconds (a negative delta counts as 0).
void process_game_frame(Game& g, double delta);

// Runs process_game_frame from the root's own per-frame callback.
void install_frame_loop(Game& g);

}  // namespace qv

#pragma once
// The pause menu: an overlay over the run's page that pauses the game and offers resuming, the
// settings, and leaving the run. The game-wide pause is the engine's pause flag; the root and
// everything it shows keep running through it.

namespace qv {

struct Game;
class Control;

inline constexpr int PAUSE_OVERLAY_DRAW_ORDER = 300;

// The game-wide pause (the scene tree's flag).
void set_game_paused(Game& g, bool paused);
bool is_game_paused(const Game& g);

// A page-covering overlay at draw order 300 running while paused, with a dim that catches the
// pointer; added to the root and remembered as `pause_overlay`.
Control* create_pause_overlay(Game& g);
// Frees the overlay if there is one, forgets it, and clears `pause_view`.
void remove_pause_overlay(Game& g);
// In a run only: pauses and shows the menu ("继续游戏", "设置", "返回墨城" / "退出多人游戏").
void show_pause_menu(Game& g);
// In a run only: pauses and shows the settings view, whose back action is the menu.
void show_pause_settings(Game& g);
void resume_game(Game& g);
// The menu's third button. Co-op: leaves the lobby and the run and shows the main menu, saving
// nothing. Single player: saves the run and shows the hub; a failed save is said on the hub.
void save_and_return_to_main_menu(Game& g);

}  // namespace qv

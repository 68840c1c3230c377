#pragma once
// The main menu, its "开始游戏" action and the privacy-policy page it opens.

namespace qv {

struct Game;

// Builds the "main_menu" screen (reached through render_main_menu and the screen slot).
void build_main_menu(Game& g);
// "开始游戏": the hub once the opening comic was seen, else the comic. Ignored off the main menu
// and while a page turn blocks navigation.
void start_game_from_main_menu(Game& g);
// Opens the privacy-policy page in the browser; on failure a system alert says so.
void open_privacy_policy(Game& g);

}  // namespace qv

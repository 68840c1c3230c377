#pragma once
// The front end's installer: its screens go into the screen slot, its overlay closers and comic
// operations into theirs. Called after the run screens' installer and before start_game.

namespace qv {

struct Game;

// Wraps the screen slot it finds: main_menu, game_hub, opening_comic, run_intro, settings and the
// three run-setup pages are built here, every other id goes to the slot found. Fills the settings
// file, settings panel and joypad binding slots.
void install_front_end(Game& g);

}  // namespace qv

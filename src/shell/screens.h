#pragma once
// Screen model: the one teardown of the page, the ink-drift layer, reopening a saved run on its
// screen, and the run-save and collection operations the shell calls.

#include <memory>
#include <string>
#include <string_view>

#include "game/screen_id.h"

namespace qv {

struct Game;
class Control;

// The teardown, called by every renderer after it sets `current_screen` and before it builds. Old
// controls are freed at the end of the frame; until then they exist but are forgotten.
void clear_screen(Game& g);

// A control its page keeps through the teardowns instead of building it again: the next teardown
// takes it off the tree whole (after the page-turn capture, before anything is freed), and the
// page's next build takes it back with take_kept_control. One control per key; a newer one
// replaces the older. Kept controls are freed with the tree.
void keep_through_teardown(Game& g, std::string_view key, Control& control);
// The control kept under `key` by an earlier teardown (off the tree), or null. Only a control that
// was on show when the teardown ran is kept.
std::unique_ptr<Control> take_kept_control(Game& g, std::string_view key);

// The ink-drift layer over the whole root, letting the pointer through; nothing without a display.
void add_ink_drift_layer(Game& g);

// True when the run save exists, loads as a configuration file, and section "run" key "data" is a
// record the run save restores (run_save_record_restorable).
bool has_save_game(const Game& g);

// The run save's one clearing rule (the `clear_save_game` slot): a restorable save is deleted,
// anything else there is moved aside.
void clear_save_game(Game& g);

// Moves an unloadable run save aside ("<file>.broken", then ".broken.2", ...) so a transient read
// error or a newer build's save never destroys the run. Returns the new path, "" when nothing moved.
std::string move_run_save_aside(Game& g);

// The screen a saved run reopens on: the twelve run screens open themselves, any other the map.
ScreenId run_screen_to_open(ScreenId saved);

// Opens a run screen by id (see run_screen_to_open).
void render_run_screen(Game& g, ScreenId screen);

// The tower choice's "继续上一局": lifts the pause, leaves a co-op lobby, loads the run save and
// opens its screen. A save that does not load is moved aside and the town hub is shown.
void continue_saved_game(Game& g);

}  // namespace qv

#pragma once
// The joypad bindings: which physical button each of the eleven logical actions listens to. An
// action without an entry in `controller_bindings` is on its own button; a physical button that no
// action holds does nothing. Every change is saved and the overlay, when open, rebuilt.

#include <cstdint>
#include <string>

#include "core/value.h"

namespace qv {

struct Game;

// The physical button an action is bound to (its own number when it has no entry); -1 for a
// number that is no action.
int64_t controller_bound_button(const Game& g, int64_t action);
// The first action in table order bound to `button`, or -1.
int64_t controller_action_for_button(const Game& g, int64_t button);
// Binds an action to a physical button; the action that held the button takes the action's old
// one. Ignored for an unknown action or a button outside 0..127. Ends a capture, stops the held
// D-pad navigation, saves and rebuilds the overlay.
void bind_controller_button(Game& g, int64_t action, int64_t physical);
// The bindings from the settings file's value: eleven explicit entries when every action gets a
// distinct button in 0..127 (an action missing from the table on its own button); otherwise, or
// for a value that is not a dictionary, the defaults (empty).
void load_controller_bindings(Game& g, const Value& value);
// Every action back on its own button; ends a capture, saves, rebuilds the overlay.
void reset_controller_bindings(Game& g);
// Ends any capture and frees the overlay.
void close_controller_bindings(Game& g);
// The name shown for a physical button, localized; "Button %d" for a number without a name.
std::string controller_physical_button_name(const Game& g, int64_t button);

}  // namespace qv

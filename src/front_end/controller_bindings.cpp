/*
 * Lookups from action to button go through controller_bound_button, and the reverse lookup scans
 * the action table with that same function, so both directions agree on entries and defaults.
 * bind_controller_button uses the two together to swap buttons, while load_controller_bindings
 * takes a stored table whole or leaves the defaults. Binding and resetting end the pending capture
 * before they save and redraw, because the overlay reads that state while it is being built.
 */
#include "front_end/controller_bindings.h"

#include <string_view>

#include "core/text_format.h"
#include "front_end/controller_bindings_overlay.h"
#include "game/controller_actions.h"
#include "game/game.h"
#include "platform/control.h"
#include "shell/localize_text.h"

namespace qv {

namespace {

std::string key_of(int64_t action) {
  return std::to_string(action);
}

void set_binding(Game& g, int64_t action, int64_t physical) {
  if (!g.settings.controller_bindings.is_object()) g.settings.controller_bindings = Value::object();
  g.settings.controller_bindings[key_of(action)] = physical;
}

void rebuild_overlay_if_open(Game& g) {
  if (g.screen_refs.controller_binding_overlay.get()) show_controller_bindings(g);
}

}  // namespace

int64_t controller_bound_button(const Game& g, int64_t action) {
  if (!is_controller_action(action)) return -1;
  const Value& b = g.settings.controller_bindings;
  // A missing entry, or one that is not an integer, falls through to the action's own number.
  if (b.is_object()) {
    const auto it = b.find(key_of(action));
    if (it != b.end() && it->is_number_integer()) return it->get<int64_t>();
  }
  return action;
}

int64_t controller_action_for_button(const Game& g, int64_t button) {
  for (const ControllerAction& a : CONTROLLER_ACTIONS)
    if (controller_bound_button(g, a.button) == button) return a.button;
  return -1;
}

void bind_controller_button(Game& g, int64_t action, int64_t physical) {
  if (!is_controller_action(action) || physical < CONTROLLER_BUTTON_MIN || physical > CONTROLLER_BUTTON_MAX)
    return;
  // Both lookups must come before the writes, which change their answers. If 0 and 1 are actions
  // on their own buttons, binding action 0 to button 1 gives previous 0 and occupied 1: action 1
  // gets button 0, then action 0 gets button 1.
  const int64_t previous = controller_bound_button(g, action);
  const int64_t occupied = controller_action_for_button(g, physical);
  if (occupied >= 0 && occupied != action) set_binding(g, occupied, previous);
  set_binding(g, action, physical);
  g.screens.controller_binding_pending = -1;
  // No navigation may carry on from a direction held before the capture.
  g.shell.controller_dpad_held.clear();
  g.shell.controller_nav_direction_x = 0;
  g.shell.controller_nav_direction_y = 0;
  g.hooks.save_settings(g);
  rebuild_overlay_if_open(g);
}

void load_controller_bindings(Game& g, const Value& value) {
  g.settings.controller_bindings = Value::object();
  if (!value.is_object()) return;
  // Built aside, so that an early return below leaves the empty object and not half of the loaded
  // entries.
  Value loaded = Value::object();
  std::vector<int64_t> taken;
  for (const ControllerAction& a : CONTROLLER_ACTIONS) {
    int64_t button = a.button;
    const auto it = value.find(key_of(a.button));
    if (it != value.end()) {
      // The unsigned value is compared before it is narrowed to int64_t, where a huge one would
      // wrap.
      if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<uint64_t>() > 127)) return;
      button = it->get<int64_t>();
    }
    if (button < CONTROLLER_BUTTON_MIN || button > CONTROLLER_BUTTON_MAX) return;
    // Default buttons count as taken too: a table that only moves action 0 to button 1 is refused
    // when action 1 exists, since both would hold button 1.
    for (int64_t t : taken)
      if (t == button) return;
    taken.push_back(button);
    loaded[key_of(a.button)] = button;
  }
  g.settings.controller_bindings = std::move(loaded);
}

void reset_controller_bindings(Game& g) {
  g.settings.controller_bindings = Value::object();
  g.screens.controller_binding_pending = -1;
  g.hooks.save_settings(g);
  rebuild_overlay_if_open(g);
}

void close_controller_bindings(Game& g) {
  g.screens.controller_binding_pending = -1;
  if (Control* overlay = g.screen_refs.controller_binding_overlay.get();
      overlay && !overlay->is_queued_for_deletion())
    overlay->queue_free();
  g.screen_refs.controller_binding_overlay = {};
}

std::string controller_physical_button_name(const Game& g, int64_t button) {
  static constexpr std::string_view kNames[] = {
      "× / A",          "○ / B",   "□ / X", "△ / Y",   "Create / View", "",  // guide has no name of its own
      "Options / Menu", "L3",      "R3",    "L1 / LB", "R1 / RB",       "十字键 ↑", "十字键 ↓",
      "十字键 ←",       "十字键 →"};
  // The empty name at index 5 fails this test as well, so that button is shown through the
  // numbered fallback.
  if (button >= 0 && button < static_cast<int64_t>(std::size(kNames)) && !kNames[button].empty())
    return localize_text(g, kNames[button]);
  return format_text(localize_text(g, "Button %d"), {button});
}

}  // namespace qv

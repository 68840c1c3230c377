#include "shell/input_routing.h"

#include <algorithm>

#include "game/game.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "platform/scene_tree.h"
#include "shell/page_turn.h"

namespace qv {

namespace {

bool is_dpad(JoyButton b) {
  return b == JoyButton::dpad_up || b == JoyButton::dpad_down || b == JoyButton::dpad_left ||
         b == JoyButton::dpad_right;
}

void clear_navigation(Game& g) {
  ShellState& s = g.shell;
  s.controller_stick_x = s.controller_stick_y = 0.0;
  s.controller_dpad_held.clear();
  s.controller_nav_direction_x = s.controller_nav_direction_y = 0;
  s.controller_nav_repeat_at = 0;
}

bool key_press(const InputEvent& e) {
  return e.is_key() && e.pressed && !e.echo;
}

}  // namespace

bool route_input_event(Game& g, const InputEvent& physical) {
  // 1. Before initialisation the consent dialog is driven by its own buttons.
  if (!g.shell.game_initialized) return false;

  // 2. A binding capture takes every joypad and key event; Escape ends it.
  if (g.screens.controller_binding_pending >= 0) {
    if (physical.is_joypad_button() && physical.pressed) {
      g.hooks.bind_controller_button(g, g.screens.controller_binding_pending,
                                     static_cast<int64_t>(physical.joy_button));
    } else if (physical.is_key_pressed(key::escape)) {
      g.screens.controller_binding_pending = -1;
      g.hooks.show_controller_bindings(g);
    }
    if (physical.is_joypad() || physical.is_key()) return true;
  }

  // 3. From here on joypad buttons are logical; a button no action claims does nothing at all.
  InputEvent event = physical;
  if (event.is_joypad_button()) {
    const int64_t action = g.hooks.controller_action_for_button(g, static_cast<int64_t>(event.joy_button));
    if (action < 0) return true;
    event.joy_button = static_cast<JoyButton>(action);
  }

  // 4. An open option popup navigates its own list; B closes it without going back a screen.
  if (event.is_joypad() && g.hooks.controller_option_popup_open(g)) {
    if (event.is_joy_press(JoyButton::b)) {
      g.hooks.close_controller_option_popup(g);
      return true;
    }
    return false;
  }

  // 5. The splash takes its own skips.
  if (g.shell.current_screen == ScreenId::studio_splash) return false;

  // 6. Nothing navigates while the page turns; navigation starts afresh afterwards.
  if (page_navigation_blocked(g)) {
    clear_navigation(g);
    return true;
  }

  // 7.
  if (event.is_joypad()) g.hooks.activate_controller_device(g, event.device);

  // 8.
  if (g.hooks.handle_multiplayer_chat_key(g, event)) return true;

  // 9. The D-pad moves the joypad focus.
  if (event.is_joypad_button() && is_dpad(event.joy_button) && g.shell.controller_connected) {
    auto& held = g.shell.controller_dpad_held;
    const int64_t b = static_cast<int64_t>(event.joy_button);
    const auto at = std::find(held.begin(), held.end(), b);
    if (event.pressed && at == held.end()) held.push_back(b);
    if (!event.pressed && at != held.end()) held.erase(at);
    g.hooks.update_controller_navigation(g);
    return true;
  }

  // 10.
  if (event.is_joypad_axis() && g.hooks.handle_controller_motion(g, event)) return true;

  // 11.
  if (event.is_joypad_button() && event.pressed && g.hooks.handle_controller_shortcut(g, event)) return true;

  // 12. The opening comic's keys.
  if (g.shell.current_screen == ScreenId::opening_comic && key_press(event)) {
    if (event.keycode == key::right || event.keycode == key::space || event.is_enter()) {
      g.hooks.advance_opening_comic(g);
      return true;
    }
    if (event.keycode == key::escape) {
      g.hooks.skip_opening_comic(g);
      return true;
    }
  }

  // 13. Character select flips through the characters, not the focus.
  if (g.shell.current_screen == ScreenId::character_select && key_press(event)) {
    if (event.keycode == key::left) {
      g.hooks.cycle_character_preview(g, -1);
      return true;
    }
    if (event.keycode == key::right) {
      g.hooks.cycle_character_preview(g, 1);
      return true;
    }
  }

  // 14. Drag tracking; positions already arrive in page units.
  const Value& drag = g.screens.active_drag_data;
  const bool dragging = !(drag.is_null() || (drag.is_object() && drag.empty()));
  if (dragging && (event.is_mouse_motion() || (event.is_mouse_button() && event.button == MouseButton::left)))
    g.screens.active_drag_pointer_position = event.position;
  return false;
}

void install_input_routing(Game& g) {
  Control* root = g.nodes.root.get();
  if (!root || !root->get_tree() || root->has_meta("input_routing_installed")) return;
  root->set_meta("input_routing_installed", true);
  Game* game = &g;
  Input::of(root->get_tree())
      ->add_handler(
          ROOT_INPUT_ORDER, [game](const InputEvent& e) { return route_input_event(*game, e); }, root);
}

}  // namespace qv

/*
 * Turns a gamepad press into an action on the focused control, an open overlay or the current
 * screen. The event overload filters out all but joypad presses and hands the button on. The
 * button overload then tries its rules in order: controller state, bindings overlay, opening
 * comic, and last a switch per button. A rule that returns early hides those after it, so moving
 * one changes who gets the button.
 */
#include "shell/controller_shortcuts.h"

#include "combat/turn_cycle.h"
#include "game/game.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/option_button.h"
#include "platform/controls/range.h"
#include "platform/task.h"
#include "shell/controller_focus.h"

namespace qv {

namespace {

// A: the focused control acts as if clicked, without the button-down (and so without its click).
bool activate_focus(Game& g) {
  // Focus is settled before the owner is read, so the press acts on the owner as it stands after
  // this call.
  ensure_controller_focus(g);
  Control* owner = Control::get_focus_owner();
  // A press without a live, visible target is still consumed, while a focused non-button or a
  // disabled button gives false.
  if (!owner || owner->is_queued_for_deletion() || !owner->is_visible_in_tree()) return true;
  auto* button = owner->as<BaseButton>();
  if (!button || button->is_disabled()) return false;
  // Tested before the toggle and plain cases, or an option button would toggle or emit pressed
  // instead of opening its list.
  if (auto* list = button->as<OptionButton>()) {
    list->show_popup();
  } else if (button->is_toggle_mode()) {
    button->set_pressed(!button->is_pressed());
  } else {
    button->pressed.emit();
  }
  return true;
}

bool open(const Ref<Control>& overlay) {
  return controller_overlay_open(overlay.get());
}

}  // namespace

bool handle_controller_shortcut(Game& g, JoyButton button) {
  // 1
  if (!g.shell.controller_connected) return false;
  const bool shoulder = button == JoyButton::left_shoulder || button == JoyButton::right_shoulder;
  // 2. The bindings overlay reads only confirm, back and the shoulders.
  if (open(g.screen_refs.controller_binding_overlay) && button != JoyButton::a && button != JoyButton::b &&
      !shoulder)
    return true;
  // 3
  if (g.shell.current_screen == ScreenId::opening_comic) {
    if (button == JoyButton::a) {
      g.hooks.advance_opening_comic(g);
      return true;
    }
    if (button == JoyButton::b) {
      g.hooks.skip_opening_comic(g);
      return true;
    }
  }
  const bool combat = g.shell.current_screen == ScreenId::combat;
  const bool unlocked = !g.combat.combat_animating;
  // 4
  switch (button) {
    case JoyButton::a:
      return activate_focus(g);
    case JoyButton::b:
      g.hooks.handle_pause_shortcut(g);
      return true;
    case JoyButton::start:
      // Start is consumed but does nothing during the exhaust choice; B goes to the hook even
      // then.
      if (!open(g.screen_refs.combat_exhaust_choice_overlay)) g.hooks.handle_pause_shortcut(g);
      return true;
    case JoyButton::left_shoulder:
    case JoyButton::right_shoulder: {
      const int direction = button == JoyButton::left_shoulder ? -1 : 1;
      // The hand is cycled only while the focus root is the page itself. With another root, the
      // shoulders move through that root's controls, even in combat.
      if (combat && controller_focus_root(g) == g.nodes.root.get())
        return cycle_combat_hand_focus(g, direction);
      return cycle_controller_focus(g, direction);
    }
    case JoyButton::x:
      // Closing comes before the combat test, so an open deck can be hidden while the combat
      // animates.
      if (open(g.screen_refs.deck_overlay)) {
        g.hooks.hide_combat_deck(g);
        return true;
      }
      if (combat && unlocked) {
        g.hooks.show_combat_deck(g);
        return true;
      }
      if (g.shell.current_screen == ScreenId::map) {
        g.hooks.show_deck(g);
        return true;
      }
      return false;
    case JoyButton::y:
      if (!combat || !unlocked || open(g.screen_refs.combat_exhaust_choice_overlay) ||
          open(g.screen_refs.deck_overlay) || open(g.screen_refs.pause_overlay))
        return false;
      // The end of turn is started as a task, and the press counts as consumed without waiting for
      // it.
      spawn(end_player_turn(g));
      return true;
    default:
      return false;
  }
}

bool handle_controller_shortcut(Game& g, const InputEvent& event) {
  if (!event.is_joypad_button() || !event.pressed) return false;
  return handle_controller_shortcut(g, event.joy_button);
}

}  // namespace qv

/*
 * Builds input events of each kind and turns them back into text. Every factory starts from a
 * default InputEvent, sets the type tag and then just the fields that belong to that type, so a
 * reader has to check the type before trusting the rest. The describing switch follows the same
 * pairing of type and fields. Nothing here keeps state between calls.
 */
#include "platform/input_event.h"

#include <fmt/format.h>

namespace qv {

// The test ignores pressed and echo, so the release and the repeats of Escape match "cancel" too;
// a caller that wants one reaction per press has to check those flags itself. Any other action
// name yields false.
bool InputEvent::is_action(std::string_view action) const {
  if (action == "cancel") return type == Type::key && keycode == key::escape;
  return false;
}

std::string InputEvent::describe() const {
  const char* state = pressed ? "down" : "up";
  switch (type) {
    case Type::none:
      return "none";
    case Type::key:
      return fmt::format("key {} {}{}", keycode, state, echo ? " (echo)" : "");
    case Type::mouse_button:
      return fmt::format("mouse_button {} {} at ({}, {})", static_cast<int>(button), state, position.x,
                         position.y);
    case Type::mouse_wheel:
      return fmt::format("mouse_wheel ({}, {}) at ({}, {})", wheel.x, wheel.y, position.x, position.y);
    case Type::mouse_motion:
      return fmt::format("mouse_motion at ({}, {})", position.x, position.y);
    case Type::joypad_button:
      return fmt::format("joypad {} button {} {}", device, static_cast<int>(joy_button), state);
    case Type::joypad_axis:
      return fmt::format("joypad {} axis {} = {}", device, static_cast<int>(joy_axis), axis_value);
    case Type::text_input:
      return fmt::format("text_input \"{}\"", text);
    case Type::text_editing:
      return fmt::format("text_editing \"{}\" [{}, {}]", text, edit_start, edit_length);
    case Type::window_close:
      return "window_close";
    case Type::window_resized:
      return fmt::format("window_resized {}x{}", size.x, size.y);
    case Type::window_focus_in:
      return "window_focus_in";
    case Type::window_focus_out:
      return "window_focus_out";
    case Type::mouse_left:
      return "mouse_left";
  }
  // Reached when type holds a value with no case above.
  return "?";
}

InputEvent InputEvent::make_key(int32_t code, bool is_pressed, bool is_echo, uint32_t mods) {
  InputEvent e;
  e.type = Type::key;
  e.keycode = code;
  e.pressed = is_pressed;
  // A release never counts as a repeat: is_pressed false with is_echo true gives echo false.
  e.echo = is_echo && is_pressed;
  e.modifiers = mods;
  return e;
}

InputEvent InputEvent::make_mouse_button(MouseButton b, bool is_pressed, Vec2 pos) {
  InputEvent e;
  e.type = Type::mouse_button;
  e.button = b;
  e.pressed = is_pressed;
  e.position = pos;
  // The mask knows this one button alone: a press carries its bit, a release carries 0, even if
  // other buttons are still held.
  e.button_mask = is_pressed ? mouse_button_bit(b) : 0;
  return e;
}

InputEvent InputEvent::make_mouse_motion(Vec2 pos, Vec2 rel, uint32_t mask) {
  InputEvent e;
  e.type = Type::mouse_motion;
  e.position = pos;
  e.relative = rel;
  e.button_mask = mask;
  return e;
}

InputEvent InputEvent::make_wheel(Vec2 w, Vec2 pos) {
  InputEvent e;
  e.type = Type::mouse_wheel;
  e.wheel = w;
  e.position = pos;
  return e;
}

InputEvent InputEvent::make_joy_button(int dev, JoyButton b, bool is_pressed) {
  InputEvent e;
  e.type = Type::joypad_button;
  e.device = dev;
  e.joy_button = b;
  e.pressed = is_pressed;
  return e;
}

InputEvent InputEvent::make_joy_axis(int dev, JoyAxis axis, float value) {
  InputEvent e;
  e.type = Type::joypad_axis;
  e.device = dev;
  e.joy_axis = axis;
  // Clamps to -1..1, so 1.5 becomes 1 and -3 becomes -1; a NaN fails both comparisons and passes
  // through unchanged.
  e.axis_value = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
  return e;
}

InputEvent InputEvent::make_text(std::string t) {
  InputEvent e;
  e.type = Type::text_input;
  e.text = std::move(t);
  return e;
}

InputEvent InputEvent::make_composition(std::string t, int start, int length) {
  InputEvent e;
  e.type = Type::text_editing;
  e.text = std::move(t);
  e.edit_start = start;
  e.edit_length = length;
  return e;
}

// Sets the type alone, so for window_resized the caller fills in size afterwards.
InputEvent InputEvent::make_window(Type t) {
  InputEvent e;
  e.type = t;
  return e;
}

}  // namespace qv

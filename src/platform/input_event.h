#pragma once
// Input events: plain copyable values made from SDL events by the input layer (input.h).
//
// Pointer events carry `position` in page units (the 1280x720 page), already mapped through the
// inverse page transform; nothing after the translator converts again. Key codes are SDL key
// codes (the `key::` constants below name the ones the game uses); joypad buttons and axes are in
// SDL game-controller order. A handler that wants another button (the shell's remap) edits a copy.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace qv {

// SDL key codes the game names (values as SDL_Keycode; input.cpp checks them against SDL).
namespace key {
inline constexpr int32_t unknown = 0;
inline constexpr int32_t backspace = 8;
inline constexpr int32_t tab = 9;
inline constexpr int32_t enter = 13;
inline constexpr int32_t escape = 27;
inline constexpr int32_t space = 32;
inline constexpr int32_t delete_key = 127;
inline constexpr int32_t scancode_bit = 1 << 30;
inline constexpr int32_t home = 74 | scancode_bit;
inline constexpr int32_t end = 77 | scancode_bit;
inline constexpr int32_t right = 79 | scancode_bit;
inline constexpr int32_t left = 80 | scancode_bit;
inline constexpr int32_t down = 81 | scancode_bit;
inline constexpr int32_t up = 82 | scancode_bit;
inline constexpr int32_t kp_enter = 88 | scancode_bit;
}  // namespace key

// Modifier flags of key and pointer events.
enum KeyModifier : uint32_t {
  MOD_NONE = 0,
  MOD_SHIFT = 1,
  MOD_CTRL = 2,
  MOD_ALT = 4,
  MOD_META = 8,
};

// SDL's mouse button numbers.
enum class MouseButton : int {
  none = 0,
  left = 1,
  middle = 2,
  right = 3,
  x1 = 4,
  x2 = 5,
};
// Bits of `button_mask` on pointer events.
constexpr uint32_t mouse_button_bit(MouseButton b) {
  return b == MouseButton::none ? 0u : 1u << (static_cast<int>(b) - 1);
}

// Joypad buttons, in SDL game-controller order (also the numbering of the game's bindings).
enum class JoyButton : int {
  invalid = -1,
  a = 0,
  b = 1,
  x = 2,
  y = 3,
  back = 4,
  guide = 5,
  start = 6,
  left_stick = 7,
  right_stick = 8,
  left_shoulder = 9,
  right_shoulder = 10,
  dpad_up = 11,
  dpad_down = 12,
  dpad_left = 13,
  dpad_right = 14,
};

// Joypad axes, in SDL game-controller order. Values are -1..1, y positive downward; triggers 0..1.
enum class JoyAxis : int {
  invalid = -1,
  left_x = 0,
  left_y = 1,
  right_x = 2,
  right_y = 3,
  trigger_left = 4,
  trigger_right = 5,
};

struct InputEvent {
  enum class Type {
    none,
    key,               // keycode, pressed, echo, modifiers
    mouse_button,      // button, pressed, double_click, position, modifiers
    mouse_wheel,       // wheel (x right, y up, in notches), position, modifiers
    mouse_motion,      // position, relative, button_mask
    joypad_button,     // device, joy_button, pressed
    joypad_axis,       // device, joy_axis, axis_value
    text_input,        // text: committed, valid UTF-8
    text_editing,      // text: the IME composition so far; edit_start, edit_length (code points)
    window_close,      // the window's close button or the OS asked to quit
    window_resized,    // size: the new window size in pixels
    window_focus_in,   // the window gained input focus
    window_focus_out,  // the window lost input focus
    mouse_left,        // the pointer left the window
  };

  Type type = Type::none;

  // Keys.
  int32_t keycode = key::unknown;
  bool echo = false;  // a key repeat

  // Buttons and keys: true on press, false on release.
  bool pressed = false;
  uint32_t modifiers = MOD_NONE;

  // Pointer.
  MouseButton button = MouseButton::none;
  bool double_click = false;
  // A release sent when a drag starts: the press is cancelled, so a button must not act on it.
  bool canceled = false;
  Vec2 position;  // page units
  Vec2 relative;  // motion since the previous motion event, page units
  uint32_t button_mask = 0;
  Vec2 wheel;

  // Joypads. `device` is the SDL instance id.
  int device = -1;
  JoyButton joy_button = JoyButton::invalid;
  JoyAxis joy_axis = JoyAxis::invalid;
  float axis_value = 0.0f;

  // Text input.
  std::string text;
  int edit_start = 0;
  int edit_length = 0;

  // Window.
  Vec2 size;

  // --- Kinds --------------------------------------------------------------------------------------
  bool is_key() const { return type == Type::key; }
  bool is_mouse_button() const { return type == Type::mouse_button; }
  bool is_mouse_motion() const { return type == Type::mouse_motion; }
  bool is_mouse_wheel() const { return type == Type::mouse_wheel; }
  // Events that carry a pointer position.
  bool is_pointer() const {
    return type == Type::mouse_button || type == Type::mouse_motion || type == Type::mouse_wheel;
  }
  bool is_joypad() const { return type == Type::joypad_button || type == Type::joypad_axis; }
  bool is_joypad_button() const { return type == Type::joypad_button; }
  bool is_joypad_axis() const { return type == Type::joypad_axis; }
  bool is_text() const { return type == Type::text_input || type == Type::text_editing; }

  // --- Queries ------------------------------------------------------------------------------------
  bool is_pressed() const { return pressed; }
  bool is_echo() const { return type == Type::key && echo; }
  bool is_key_pressed(int32_t code) const { return type == Type::key && pressed && keycode == code; }
  // Enter or keypad Enter.
  bool is_enter() const { return type == Type::key && (keycode == key::enter || keycode == key::kp_enter); }
  bool is_mouse_press(MouseButton b = MouseButton::left) const {
    return type == Type::mouse_button && pressed && button == b;
  }
  bool is_joy_press(JoyButton b) const { return type == Type::joypad_button && pressed && joy_button == b; }
  bool shift() const { return (modifiers & MOD_SHIFT) != 0; }
  bool ctrl() const { return (modifiers & MOD_CTRL) != 0; }

  // Named actions: "cancel" is the Escape key. Matches press and release; unknown names never match.
  bool is_action(std::string_view action) const;
  // A press of the action (repeats only when `allow_echo`).
  bool is_action_pressed(std::string_view action, bool allow_echo = false) const {
    return is_action(action) && pressed && (allow_echo || !echo);
  }

  // Short text for logs and test messages, e.g. "key 27 down", "mouse_button 1 up at (3, 4)".
  std::string describe() const;

  // --- Builders (tests and synthetic events) ------------------------------------------------------
  static InputEvent make_key(int32_t keycode, bool pressed, bool echo = false, uint32_t modifiers = MOD_NONE);
  static InputEvent make_mouse_button(MouseButton b, bool pressed, Vec2 position);
  static InputEvent make_mouse_motion(Vec2 position, Vec2 relative = {}, uint32_t button_mask = 0);
  static InputEvent make_wheel(Vec2 wheel, Vec2 position);
  static InputEvent make_joy_button(int device, JoyButton b, bool pressed);
  static InputEvent make_joy_axis(int device, JoyAxis axis, float value);
  static InputEvent make_text(std::string text);
  static InputEvent make_composition(std::string text, int start = 0, int length = 0);
  static InputEvent make_window(Type type);
};

}  // namespace qv

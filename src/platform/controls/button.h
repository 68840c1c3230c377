#pragma once
// Buttons.
//
// BaseButton: the press logic shared by every kind.
// - A left press on it emits `button_down`; the release emits `button_up`, and `pressed` only when
//   the release lies on the button and the press was not taken over by a drag. Code may emit
//   `pressed` itself.
// - Enter, keypad Enter and Space press a focused button. Joypad events are never acted on.
// - In toggle mode a press flips the pressed state and emits `toggled`.
//
// Button: a text on the looks "normal", "hover", "pressed", "hover_pressed", "disabled" and "focus".
// The look is the first that applies of disabled, hover_pressed (or pressed when it has none),
// pressed, hover, normal; while focused, "focus" is drawn over it (under the text). Font colours follow the
// same order
// ("font_disabled_color", "font_hover_pressed_color" or "font_pressed_color",
// "font_pressed_color", "font_hover_color", "font_color"), with "font_focus_color" only while
// focused and neither hovered nor pressed.

#include <string>

#include "platform/control.h"
#include "platform/signal.h"
#include "platform/text.h"

namespace qv {

class BaseButton : public Control {
 public:
  explicit BaseButton(std::string name = {});
  ~BaseButton() override;
  const char* kind_name() const override { return "BaseButton"; }

  // Held down by the pointer or a key right now.
  bool is_pressing() const { return pressing_; }
  // Toggle mode: whether it is switched on. Otherwise: whether it is held down.
  bool is_pressed() const { return toggle_mode_ ? toggled_on_ : pressing_; }
  bool is_toggle_mode() const { return toggle_mode_; }
  void set_toggle_mode(bool on);
  // Switches a toggle on or off, emitting `toggled` on a change.
  void set_pressed(bool on);
  void set_pressed_no_signal(bool on);

  enum class DrawMode { normal, hover, pressed, hover_pressed, disabled };
  DrawMode get_draw_mode() const;

  void gui_input(const InputEvent& event) override;

  Signal<> pressed;
  Signal<> button_down;
  Signal<> button_up;
  Signal<bool> toggled;

 protected:
  void on_hover_changed() override { queue_redraw(); }
  void on_focus_changed() override;
  void on_disabled_changed() override;
  void on_visibility_changed() override;
  // A completed press: flips a toggle, then emits `pressed`.
  void activate();
  // The name of the style for the current look, with the hover_pressed fallback.
  std::string look_style_name() const;
  Color look_font_color() const;

 private:
  void stop_pressing(bool emit_up);

  bool pressing_ = false;
  bool key_pressing_ = false;
  bool toggle_mode_ = false;
  bool toggled_on_ = false;
};

template <>
struct NodeKindBits<BaseButton> {
  static constexpr uint32_t value = node_kind::base_button;
};

class Button : public BaseButton {
 public:
  explicit Button(std::string text = {});
  ~Button() override;
  const char* kind_name() const override { return "Button"; }

  const std::string& get_text() const { return text_; }
  void set_text(std::string text);
  HAlign get_text_alignment() const { return align_; }
  void set_text_alignment(HAlign a);
  // Cut the text at the rect instead of growing to it.
  bool is_clipping_text() const { return clip_text_; }
  void set_clip_text(bool clip);

  Vec2 get_minimum_size() const override;
  void draw(Canvas& canvas) override;

 protected:
  // The box the text goes in (the look's content rect; kinds with an indicator take room off it).
  virtual Rect2 text_box() const;
  void draw_text(Canvas& canvas, const Rect2& box);
  TextParams text_params(float width) const;

 private:
  std::string text_;
  HAlign align_ = HAlign::center;
  bool clip_text_ = false;
  TextCache cache_;
  mutable TextCache natural_cache_;  // unwrapped, for the minimum size
};

template <>
struct NodeKindBits<Button> {
  static constexpr uint32_t value = node_kind::button;
};

// A toggle: a switch drawn at the right of its text.
class CheckButton : public Button {
 public:
  explicit CheckButton(std::string text = {});
  const char* kind_name() const override { return "CheckButton"; }
  Vec2 get_minimum_size() const override;
  void draw(Canvas& canvas) override;

 protected:
  Rect2 text_box() const override;

 private:
  Rect2 switch_rect() const;
};

}  // namespace qv

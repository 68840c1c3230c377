/*
 * Turns pointer and key input into presses and toggles, and draws the resulting state as styled
 * text, with a switch for the toggle kind. gui_input() tracks one press at a time and hands a
 * completed one to activate(). Drawing reads the state back through get_draw_mode(), which selects
 * both the style and the font colour, so the two agree. Signal handlers can run any code,
 * including code that deletes the button, so the input path keeps a Ref to itself and checks it
 * after emitting, before it goes on.
 */
#include "platform/controls/button.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/input_event.h"

namespace qv {

namespace {
bool is_press_key(int32_t code) {
  return code == key::enter || code == key::kp_enter || code == key::space;
}

// Whether a style or colour is defined for a control: its own override or its kind's default.
bool has_style(const Control& c, std::string_view name) {
  return c.has_theme_style_override(name) || theme_defaults::style(c.kind_name(), name).has_value();
}
bool has_color(const Control& c, std::string_view name) {
  return c.has_theme_color_override(name) || theme_defaults::color(c.kind_name(), name).has_value();
}
}  // namespace

// --- BaseButton ----------------------------------------------------------------------------------

BaseButton::BaseButton(std::string name) : Control(std::move(name)) {
  add_node_kind(node_kind::base_button);
  set_focus_mode(FocusMode::all);
  set_default_cursor_shape(CursorShape::arrow);
}

void BaseButton::set_toggle_mode(bool on) {
  if (on == toggle_mode_) return;
  toggle_mode_ = on;
  // The on state is dropped without emitting toggled, so switching toggle mode back on starts from
  // off.
  if (!on) toggled_on_ = false;
  queue_redraw();
}

void BaseButton::set_pressed(bool on) {
  if (!toggle_mode_ || on == toggled_on_) return;
  // Stored before the signal goes out, so a handler reads the new value, and one that sets the
  // same value again returns early instead of emitting in a loop.
  toggled_on_ = on;
  queue_redraw();
  toggled.emit(on);
}

void BaseButton::set_pressed_no_signal(bool on) {
  if (!toggle_mode_ || on == toggled_on_) return;
  toggled_on_ = on;
  queue_redraw();
}

BaseButton::DrawMode BaseButton::get_draw_mode() const {
  if (is_disabled()) return DrawMode::disabled;
  // A toggle that is off still looks down while it is held, although is_pressed() then reports
  // false.
  const bool down = pressing_ || (toggle_mode_ && toggled_on_);
  if (down && is_hovered()) return DrawMode::hover_pressed;
  if (down) return DrawMode::pressed;
  if (is_hovered()) return DrawMode::hover;
  return DrawMode::normal;
}

std::string BaseButton::look_style_name() const {
  switch (get_draw_mode()) {
    case DrawMode::disabled:
      return "disabled";
    case DrawMode::hover_pressed:
      return has_style(*this, "hover_pressed") ? "hover_pressed" : "pressed";
    case DrawMode::pressed:
      return "pressed";
    case DrawMode::hover:
      return "hover";
    case DrawMode::normal:
      break;
  }
  return "normal";
}

Color BaseButton::look_font_color() const {
  switch (get_draw_mode()) {
    case DrawMode::disabled:
      return get_theme_color("font_disabled_color");
    case DrawMode::hover_pressed:
      return get_theme_color(has_color(*this, "font_hover_pressed_color") ? "font_hover_pressed_color"
                                                                          : "font_pressed_color");
    case DrawMode::pressed:
      return get_theme_color("font_pressed_color");
    case DrawMode::hover:
      return get_theme_color("font_hover_color");
    case DrawMode::normal:
      break;
  }
  // Reached only in the normal mode, so hover and pressed colours take precedence over the focus
  // colour.
  if (has_focus() && has_color(*this, "font_focus_color")) return get_theme_color("font_focus_color");
  return get_theme_color("font_color");
}

void BaseButton::activate() {
  Ref<BaseButton> self(this);
  if (toggle_mode_) {
    toggled_on_ = !toggled_on_;
    queue_redraw();
    toggled.emit(toggled_on_);
    // A toggled handler may have deleted the button, and pressed is a member of it.
    if (!self.is_valid()) return;
  }
  pressed.emit();
}

void BaseButton::stop_pressing(bool emit_up) {
  // Gives one button_up per press however many paths end it. The flags are cleared before the
  // signal, so a handler that hides or disables the button comes back here and returns at once.
  if (!pressing_) return;
  pressing_ = false;
  key_pressing_ = false;
  queue_redraw();
  if (emit_up) button_up.emit();
}

void BaseButton::gui_input(const InputEvent& event) {
  Ref<BaseButton> self(this);
  if (event.is_mouse_button() && event.button == MouseButton::left) {
    accept_event();
    if (event.pressed) {
      // The event was already accepted, so a disabled button still consumes the click. A second
      // press while one is held is ignored too.
      if (is_disabled() || pressing_) return;
      pressing_ = true;
      queue_redraw();
      button_down.emit();
      return;
    }
    // A release without a pointer press behind it does nothing, and a key press ends itself below.
    if (!pressing_ || key_pressing_) return;
    // A release after a drag started arrives cancelled: the press is dropped, not completed.
    const bool completes = !event.canceled && has_point(event.position) && !is_disabled();
    // The outcome was settled above, before button_up handlers can move or disable the button.
    // After that only its deletion stops the activation.
    stop_pressing(true);
    if (completes && self.is_valid()) activate();
    return;
  }
  if (event.is_key() && is_press_key(event.keycode)) {
    accept_event();
    // Releases and auto-repeats of the press keys are consumed without effect, so holding Enter
    // presses once.
    if (!event.pressed || event.echo || is_disabled() || pressing_) return;
    pressing_ = true;
    key_pressing_ = true;
    button_down.emit();
    if (!self.is_valid()) return;
    // A key press goes down, up and on to activation within the one key-down event, without
    // waiting for the key release.
    stop_pressing(true);
    if (self.is_valid()) activate();
  }
}

void BaseButton::on_focus_changed() {
  queue_redraw();
}

void BaseButton::on_disabled_changed() {
  // Ends a held press with button_up but without pressed, so a listener that saw button_down gets
  // its counterpart.
  if (is_disabled()) stop_pressing(true);
}

void BaseButton::on_visibility_changed() {
  if (!is_visible()) stop_pressing(true);
}

// --- Button --------------------------------------------------------------------------------------

BaseButton::~BaseButton() {
  // The derived parts are already destroyed when this body runs, so only the kinds the object
  // still is are kept.
  keep_node_kinds(node_kind::control | node_kind::base_button);
}

Button::Button(std::string text) : text_(std::move(text)) {
  add_node_kind(node_kind::button);
}

Button::~Button() {
  keep_node_kinds(node_kind::control | node_kind::base_button | node_kind::button);
}

void Button::set_text(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  queue_redraw();
  update_minimum_size();
}

void Button::set_text_alignment(HAlign a) {
  if (a == align_) return;
  align_ = a;
  queue_redraw();
}

void Button::set_clip_text(bool clip) {
  if (clip == clip_text_) return;
  clip_text_ = clip;
  queue_redraw();
  update_minimum_size();
}

TextParams Button::text_params(float width) const {
  TextParams p;
  p.font_size = static_cast<float>(get_theme_font_size("font_size"));
  p.align = align_;
  p.width = width;
  return p;
}

Rect2 Button::text_box() const {
  return get_theme_style(look_style_name()).content_rect(local_rect());
}

Vec2 Button::get_minimum_size() const {
  // Measured on the normal style whatever the current look, so hovering or pressing does not
  // change the minimum size.
  const Vec2 margins = get_theme_style("normal").minimum_size();
  if (text_.empty()) return margins;
  const auto& natural = natural_cache_.get(text_, text_params(-1));
  // Clipping gives up the width but not the height, so a clipped button can shrink sideways and
  // still fits its text vertically.
  return margins + Vec2(clip_text_ ? 0.0f : natural->content_width(), natural->content_height());
}

void Button::draw_text(Canvas& canvas, const Rect2& box) {
  if (text_.empty()) return;
  const std::shared_ptr<const TextLayout>& l = cache_.get(text_, text_params(box.size.x));
  // Centres the text vertically: a 16 high text in a 40 high box starts 12 below its top.
  // Horizontal alignment is left to the layout, which got the box width.
  const Vec2 origin{box.position.x, box.position.y + (box.size.y - l->content_height()) * 0.5f};
  const Color color = look_font_color();
  const float outline = static_cast<float>(std::max(0, get_theme_constant("outline_size")));
  const Color outline_color = get_theme_color("font_outline_color");
  if (clip_text_) {
    // The clip rect is relative to the text: with origin (8, 6) it starts at (-8, -6), which is
    // the button's own corner. It covers the whole button, not just the content box.
    canvas.draw_text(std::make_shared<ClippedText>(l, Rect2(-origin, get_size())), origin, color, outline,
                     outline_color);
  } else {
    canvas.draw_text(l, origin, color, outline, outline_color);
  }
}

void Button::draw(Canvas& canvas) {
  canvas.draw_style_box(get_theme_style(look_style_name()), local_rect());
  // The focus frame lies over the look and under the text, so a tinted frame never washes it.
  if (has_focus()) canvas.draw_style_box(get_theme_style("focus"), local_rect());
  draw_text(canvas, text_box());
}

// --- CheckButton -----------------------------------------------------------------------------------

CheckButton::CheckButton(std::string text) : Button(std::move(text)) {
  set_toggle_mode(true);
  set_text_alignment(HAlign::left);
}

Rect2 CheckButton::switch_rect() const {
  const Rect2 content = get_theme_style(look_style_name()).content_rect(local_rect());
  // The switch is as high as the font size, but at least 8, and twice as wide: font size 16 gives
  // 32 by 16.
  const float h = std::max(8.0f, static_cast<float>(get_theme_font_size("font_size")));
  const float w = 2 * h;
  return {{content.end().x - w, content.position.y + (content.size.y - h) * 0.5f}, {w, h}};
}

Rect2 CheckButton::text_box() const {
  Rect2 box = Button::text_box();
  // Leaves a gap of 6 before the switch: text from x 8 and a switch at x 90 leave 76. A button too
  // narrow for both gets width 0, not a negative one.
  box.size.x = std::max(0.0f, switch_rect().position.x - box.position.x - 6);
  return box;
}

Vec2 CheckButton::get_minimum_size() const {
  const float h = std::max(8.0f, static_cast<float>(get_theme_font_size("font_size")));
  Vec2 m = Button::get_minimum_size();
  // Must match the switch size in switch_rect() and the gap in text_box(), or the text would lose
  // room at the minimum size. Font size 16 adds 38.
  m.x += 2 * h + 6;
  m.y = std::max(m.y, h + get_theme_style("normal").minimum_size().y);
  return m;
}

void CheckButton::draw(Canvas& canvas) {
  canvas.draw_style_box(get_theme_style(look_style_name()), local_rect());
  if (has_focus()) canvas.draw_style_box(get_theme_style("focus"), local_rect());
  draw_text(canvas, text_box());
  // The switch: a pill that fills when on, with its knob at the on or off end.
  const Rect2 r = switch_rect();
  const Color ink = look_font_color();
  const bool on = is_pressed();
  StyleFlat pill;
  pill.bg_color = on ? get_theme_color("font_color").with_alpha(0.85f) : Color(0, 0, 0, 0);
  pill.draw_center = on;
  pill.border_color = ink;
  pill.set_border_width_all(1.5f);
  pill.set_corner_radius_all(r.size.y * 0.5f);
  // An enabled switch is filled with the colour of its current look, so it follows hover and
  // press. A disabled one keeps the fill set above.
  if (on && get_draw_mode() != DrawMode::disabled) pill.bg_color = ink.with_alpha(0.85f);
  canvas.draw_style_box(Style(pill), r);
  const float radius = r.size.y * 0.5f - 3;
  // The knob sits half the height in from its end, concentric with the rounded cap: on a 32 by 16
  // switch at x 8 when off and 24 when on.
  const Vec2 knob{on ? r.end().x - r.size.y * 0.5f : r.position.x + r.size.y * 0.5f,
                  r.position.y + r.size.y * 0.5f};
  const Color knob_color = on ? get_theme_color("font_outline_color").with_alpha(1) : ink;
  canvas.draw_circle(knob, std::max(1.0f, radius), knob_color);
}

}  // namespace qv

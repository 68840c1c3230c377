/*
 * Keeps a number on a stepped grid between two limits and shows it as a slider or a bar. The
 * setters pass the value through store(), which snaps it, stops if nothing changed, and otherwise
 * redraws and optionally signals. The slider turns a pointer x into a ratio, then into a value,
 * and turns the value back into a grabber position when it draws. Both directions use the same
 * grabber size, so a change to one conversion needs the matching change in the other. The progress
 * bar only reads the ratio.
 */
#include "platform/controls/range.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/input_event.h"

namespace qv {

// --- Range -------------------------------------------------------------------------------------------

double Range::snapped(double v) const {
  if (step_ > 0) {
    // The grid starts at min_, not at 0. The nudge below grows with k, has a floor for small k,
    // and takes k's sign so that negative halves also move away from zero.
    double k = (v - min_) / step_;
    // Quotients land a hair off a half (0.15 / 0.1 is 1.4999...); nudge them to the half they mean.
    k += std::copysign(1e-9 * std::max(1.0, std::fabs(k)), k);
    v = min_ + std::round(k) * step_;
  }
  // Clamping comes after rounding, so a max off the grid can still be reached: with 0 to 10 in
  // steps of 3, 11 rounds to 12 and is cut to 10, while 10 itself rounds to 9.
  return std::clamp(v, min_, effective_max());
}

// The comparison uses the snapped value, so with step 1 and a value of 3, storing 3.2 neither
// redraws nor signals. value_ is written before the signal, so a handler reads the new value.
void Range::store(double v, bool emit) {
  if (!std::isfinite(v)) return;
  v = snapped(v);
  if (v == value_) return;
  value_ = v;
  queue_redraw();
  if (emit) value_changed.emit(v);
}

void Range::set_value(double v) {
  store(v, true);
}
void Range::set_value_no_signal(double v) {
  store(v, false);
}

// Moving min shifts the grid, so the value may change too: with step 2 and value 4, a min of 1
// gives k = 1.5 and stores 5. The redraw is queued separately because the ratio changes even when
// the value doesn't.
void Range::set_min(double v) {
  if (!std::isfinite(v) || v == min_) return;
  min_ = v;
  queue_redraw();
  store(value_, true);
}

void Range::set_max(double v) {
  if (!std::isfinite(v) || v == max_) return;
  max_ = v;
  queue_redraw();
  store(value_, true);
}

// No redraw of its own: the step isn't part of the ratio, so the picture changes only if store()
// moves the value.
void Range::set_step(double v) {
  if (!std::isfinite(v) || v == step_) return;
  step_ = v;
  store(value_, true);
}

double Range::get_as_ratio() const {
  const double hi = effective_max();
  if (hi <= min_) return 0;
  return std::clamp((value_ - min_) / (hi - min_), 0.0, 1.0);
}

double Range::value_at_ratio(double ratio) const {
  return snapped(min_ + std::clamp(ratio, 0.0, 1.0) * (effective_max() - min_));
}

// --- HSlider -----------------------------------------------------------------------------------------

HSlider::HSlider() {
  add_node_kind(node_kind::hslider);
  set_focus_mode(FocusMode::all);
}

// Measures the plain "grabber" icon even while another state's icon is drawn, so hovering or
// dragging doesn't shift the pointer mapping.
float HSlider::grabber_size() const {
  if (auto icon = get_theme_icon("grabber"); icon && !icon->empty()) return icon->size().x;
  return std::clamp(get_size().y * 0.8f, 8.0f, 22.0f);
}

float HSlider::grabber_x(double ratio) const {
  const float g = grabber_size();
  const float span = std::max(0.0f, get_size().x - g);
  return g * 0.5f + span * static_cast<float>(std::clamp(ratio, 0.0, 1.0));
}

double HSlider::ratio_at(float x) const {
  const float g = grabber_size();
  const float span = get_size().x - g;
  if (span <= 0) return 0;
  return std::clamp(static_cast<double>((x - g * 0.5f) / span), 0.0, 1.0);
}

Vec2 HSlider::get_minimum_size() const {
  const float track = get_theme_style("slider").minimum_size().y;
  return {grabber_size() * 2, std::max(track, grabber_size())};
}

void HSlider::gui_input(const InputEvent& event) {
  if (is_disabled()) return;
  if (event.is_mouse_button() && event.button == MouseButton::left) {
    accept_event();
    if (event.pressed) {
      // Set before the value, so a value_changed handler already sees is_dragging() as true.
      dragging_ = true;
      queue_redraw();
      set_value(value_at_ratio(ratio_at(event.position.x)));
    } else if (dragging_) {
      dragging_ = false;
      queue_redraw();
    }
    return;
  }
  if (event.is_mouse_motion() && dragging_) {
    accept_event();
    set_value(value_at_ratio(ratio_at(event.position.x)));
    return;
  }
  if (event.is_mouse_wheel() && event.wheel.y != 0) {
    accept_event();
    // One step per notch; a continuous slider moves a sixteenth of its range.
    const double unit = get_step() > 0 ? get_step() : (effective_max() - get_min()) / 16.0;
    // Part of a notch counts as a whole one: a wheel.y of 0.25 moves one unit, 2.5 moves three.
    set_value(get_value() + unit * (event.wheel.y > 0 ? 1 : -1) * std::ceil(std::fabs(event.wheel.y)));
  }
}

// A release may not arrive while hidden; without this, the slider could follow plain pointer
// motion once shown again.
void HSlider::on_visibility_changed() {
  if (!is_visible()) dragging_ = false;
}

void HSlider::draw(Canvas& canvas) {
  const Vec2 size = get_size();
  const Style track = get_theme_style("slider");
  const float th = std::max(4.0f, track.minimum_size().y);
  const Rect2 track_rect{{0, (size.y - th) * 0.5f}, {size.x, th}};
  canvas.draw_style_box(track, track_rect);
  const bool lit = is_hovered() || dragging_ || has_focus();
  const float gx = grabber_x(get_as_ratio());
  const Style area = get_theme_style(lit ? "grabber_area_highlight" : "grabber_area");
  if (gx > 0) canvas.draw_style_box(area, {track_rect.position, {gx, th}});

  const char* icon_name = is_disabled() ? "grabber_disabled" : (lit ? "grabber_highlight" : "grabber");
  std::shared_ptr<const Image> icon = get_theme_icon(icon_name);
  if (!icon) icon = get_theme_icon("grabber");
  if (icon && !icon->empty()) {
    const Vec2 is = icon->size();
    canvas.draw_image(icon, {{gx - is.x * 0.5f, (size.y - is.y) * 0.5f}, is});
  } else {
    const float r = grabber_size() * 0.5f;
    const Vec2 c{gx, size.y * 0.5f};
    const Color ink = is_disabled() ? get_theme_color("font_disabled_color") : get_theme_color("font_color");
    canvas.draw_circle(c, r, Color::hex("#f3f0e7"));
    canvas.draw_ring(c, r - 1, ink, 2);
    if (lit && !is_disabled()) canvas.draw_circle(c, r * 0.35f, ink);
  }
  if (has_focus()) canvas.draw_style_box(get_theme_style("focus"), local_rect());
}

// --- ProgressBar ---------------------------------------------------------------------------------------

ProgressBar::ProgressBar() {
  add_node_kind(node_kind::progress_bar);
  // Continuous, unlike Range's default step of 1, which on a 0 to 1 bar would round 0.4 down to
  // empty.
  set_step(0);
  set_mouse_filter(MouseFilter::stop);
}

Rect2 ProgressBar::fill_rect() const {
  const Vec2 size = get_size();
  return {{0, 0}, {size.x * static_cast<float>(get_as_ratio()), size.y}};
}

Vec2 ProgressBar::get_minimum_size() const {
  const Vec2 a = get_theme_style("background").minimum_size();
  const Vec2 b = get_theme_style("fill").minimum_size();
  return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

void ProgressBar::draw(Canvas& canvas) {
  canvas.draw_style_box(get_theme_style("background"), local_rect());
  const Rect2 fill = fill_rect();
  if (fill.size.x > 0) canvas.draw_style_box(get_theme_style("fill"), fill);
}

}  // namespace qv

#pragma once
// Value ranges: a horizontal slider and a progress bar.
//
// Range: value = min + k * step, with k = (v - min) / step rounded half away from zero, then
// clamped into [min, max]. A step of 0 or less is continuous. A max below min reads as max = min.
// `value_changed` fires only when the value changes.

#include "platform/control.h"
#include "platform/signal.h"

namespace qv {

class Image;

class Range : public Control {
 public:
  explicit Range(std::string name = {}) : Control(std::move(name)) { add_node_kind(node_kind::range); }
  ~Range() override { keep_node_kinds(node_kind::control | node_kind::range); }
  const char* kind_name() const override { return "Range"; }

  double get_min() const { return min_; }
  double get_max() const { return max_; }
  double get_step() const { return step_; }
  double get_value() const { return value_; }
  void set_min(double v);
  void set_max(double v);
  void set_step(double v);
  void set_value(double v);
  void set_value_no_signal(double v);
  // The max in force: never below min.
  double effective_max() const { return max_ < min_ ? min_ : max_; }
  // (value - min) / (max - min) clamped to [0, 1]; 0 when max <= min.
  double get_as_ratio() const;
  // The value a ratio of the range stands for (stepped and clamped).
  double value_at_ratio(double ratio) const;
  // `v` stepped and clamped, as set_value would store it.
  double snapped(double v) const;

  Signal<double> value_changed;

 private:
  void store(double v, bool emit);

  double min_ = 0;
  double max_ = 100;
  double step_ = 1;
  double value_ = 0;
};

template <>
struct NodeKindBits<Range> {
  static constexpr uint32_t value = node_kind::range;
};

// A horizontal slider: "slider" track, "grabber_area" (or "grabber_area_highlight" while hovered,
// dragged or focused) filled up to the grabber, the "grabber" icon (or "grabber_highlight",
// "grabber_disabled"); a drawn knob when there is no icon. Set by a press and a drag along it, and
// stepped by the wheel.
class HSlider : public Range {
 public:
  HSlider();
  const char* kind_name() const override { return "HSlider"; }

  bool is_dragging() const { return dragging_; }
  // The grabber's centre x for a ratio, and the ratio at an x (local units).
  float grabber_x(double ratio) const;
  double ratio_at(float x) const;

  Vec2 get_minimum_size() const override;
  void gui_input(const InputEvent& event) override;
  void draw(Canvas& canvas) override;

 protected:
  void on_hover_changed() override { queue_redraw(); }
  void on_focus_changed() override { queue_redraw(); }
  void on_visibility_changed() override;

 private:
  float grabber_size() const;

  bool dragging_ = false;
};

template <>
struct NodeKindBits<HSlider> {
  static constexpr uint32_t value = node_kind::hslider;
};

// A bar filled by its value: "background" over the rect, then "fill" over the width * ratio. No text.
class ProgressBar : public Range {
 public:
  ProgressBar();
  const char* kind_name() const override { return "ProgressBar"; }
  // The filled part, local units.
  Rect2 fill_rect() const;
  Vec2 get_minimum_size() const override;
  void draw(Canvas& canvas) override;
};

template <>
struct NodeKindBits<ProgressBar> {
  static constexpr uint32_t value = node_kind::progress_bar;
};

}  // namespace qv

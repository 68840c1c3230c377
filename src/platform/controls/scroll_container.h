#pragma once
// ScrollContainer: shows a part of its content child (its first visible control child) and scrolls
// over the rest.
//
// - Each axis scrolls automatically (a bar appears when the content is larger) or not at all (the
//   content then takes the container's length on that axis).
// - The scroll position is always clamped to the content. The wheel scrolls, vertically first.
// - `follow_focus` (off by default) scrolls a focused descendant into view;
//   `ensure_control_visible` scrolls just far enough to show a descendant.
// - The bars are "bar_width" wide with `bar_margin` between them and the content ("scroll" track,
//   "scroll_grabber"). Dragging a grabber scrolls in proportion; a press on the track beside the
//   grabber pages by one view towards the press.

#include "platform/controls/container.h"

namespace qv {

enum class ScrollMode { automatic, disabled };

class ScrollContainer : public Container {
 public:
  ScrollContainer();
  ~ScrollContainer() override;
  const char* kind_name() const override { return "ScrollContainer"; }

  ScrollMode get_horizontal_scroll_mode() const { return h_mode_; }
  ScrollMode get_vertical_scroll_mode() const { return v_mode_; }
  void set_horizontal_scroll_mode(ScrollMode m);
  void set_vertical_scroll_mode(ScrollMode m);
  float get_scroll_horizontal() const { return scroll_.x; }
  float get_scroll_vertical() const { return scroll_.y; }
  void set_scroll_horizontal(float v);
  void set_scroll_vertical(float v);
  // Largest scroll on each axis (0 when the content fits).
  Vec2 max_scroll() const;
  float get_bar_margin() const { return bar_margin_; }
  void set_bar_margin(float m);
  bool is_following_focus() const { return follow_focus_; }
  void set_follow_focus(bool on) { follow_focus_ = on; }

  // Scrolls just enough that `c` (a descendant) is inside the view.
  void ensure_control_visible(Control* c);

  // The content child, or nullptr.
  Control* content() const;
  // The part of the container the content shows in (the rect less the bars).
  Rect2 viewport_rect() const;
  bool vertical_bar_visible() const { return v_bar_; }
  bool horizontal_bar_visible() const { return h_bar_; }
  // A bar's track and grabber in local coordinates (empty rects when the bar is hidden).
  Rect2 vertical_track_rect() const { return bar(true).track; }
  Rect2 vertical_grabber_rect() const { return bar(true).grabber; }
  Rect2 horizontal_track_rect() const { return bar(false).track; }
  Rect2 horizontal_grabber_rect() const { return bar(false).grabber; }
  // Whether a grabber is being dragged.
  bool is_dragging_grabber() const { return drag_axis_ >= 0; }

  Vec2 get_minimum_size() const override;
  void gui_input(const InputEvent& event) override;
  void draw(Canvas& canvas) override;

  Signal<> scrolled;

 protected:
  void layout_children_now() override;

 private:
  struct Bar {
    bool shown = false;
    Rect2 track;
    Rect2 grabber;
    float travel = 0;  // how far the grabber moves between no scroll and the largest
  };
  Bar bar(bool vertical) const;
  bool press_bar(bool vertical, Vec2 local);
  float bar_width() const;
  void apply_scroll();
  void measure();

  ScrollMode h_mode_ = ScrollMode::disabled;
  ScrollMode v_mode_ = ScrollMode::automatic;
  Vec2 scroll_{0, 0};
  Vec2 content_size_{0, 0};
  Vec2 viewport_{0, 0};
  bool h_bar_ = false;
  bool v_bar_ = false;
  float bar_margin_ = 0;
  bool follow_focus_ = false;
  int drag_axis_ = -1;  // 0 x, 1 y, -1 no grabber drag
  float drag_from_ = 0;
  float drag_scroll_from_ = 0;
  ConnectionId focus_conn_ = 0;
};

template <>
struct NodeKindBits<ScrollContainer> {
  static constexpr uint32_t value = node_kind::scroll_container;
};

}  // namespace qv

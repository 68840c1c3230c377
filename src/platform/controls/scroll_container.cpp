/*
 * Shows a window onto one content child and moves that child to scroll. Layout runs measure(),
 * which decides the bars, the viewport and the content size; apply_scroll() then clamps the scroll
 * and places the child. Wheel, bar and focus scrolling all end in the two scroll setters, which
 * signal only a real change. Bar geometry is computed on demand from the stored measurements, so
 * input code lays out first when the layout is dirty.
 */
#include "platform/controls/scroll_container.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/input_event.h"

namespace qv {

namespace {
// One axis of a vector: 0 x, 1 y.
float axis(Vec2 v, int i) {
  return i == 0 ? v.x : v.y;
}
}  // namespace

ScrollContainer::ScrollContainer() {
  add_node_kind(node_kind::scroll_container);
  // The content is often larger than the container and sits at a negative offset, so without
  // clipping it would paint outside.
  set_clip_contents(true);
  Ref<ScrollContainer> self(this);
  // The focus signal is shared by all controls, so the handler filters for descendants of this
  // container. It holds a Ref and checks it instead of using a bare this.
  focus_conn_ = Control::focus_owner_changed().connect([self](Control* c) {
    ScrollContainer* s = self.get();
    if (s && s->follow_focus_ && c && s->is_ancestor_of(c)) s->ensure_control_visible(c);
  });
}

ScrollContainer::~ScrollContainer() {
  Control::focus_owner_changed().disconnect(focus_conn_);
}

void ScrollContainer::set_horizontal_scroll_mode(ScrollMode m) {
  if (m == h_mode_) return;
  h_mode_ = m;
  queue_sort();
}

void ScrollContainer::set_vertical_scroll_mode(ScrollMode m) {
  if (m == v_mode_) return;
  v_mode_ = m;
  queue_sort();
}

void ScrollContainer::set_bar_margin(float m) {
  if (!std::isfinite(m) || m == bar_margin_) return;
  bar_margin_ = std::max(0.0f, m);
  queue_sort();
}

float ScrollContainer::bar_width() const {
  return static_cast<float>(std::max(0, get_theme_constant("bar_width")));
}

Control* ScrollContainer::content() const {
  const std::vector<Control*> kids = layout_children();
  return kids.empty() ? nullptr : kids.front();
}

Vec2 ScrollContainer::get_minimum_size() const {
  // Along a scrolling axis the content may be any size; along a fixed one it must fit.
  Vec2 m{0, 0};
  if (Control* c = content()) {
    const Vec2 cm = c->get_combined_minimum_size();
    if (h_mode_ == ScrollMode::disabled) m.x = cm.x;
    if (v_mode_ == ScrollMode::disabled) m.y = cm.y;
  }
  return m;
}

// Each bar takes room from the other axis, so one can call for the other. With both axes
// automatic, a 100x100 container, bars taking 10 and content of 120x95, the horizontal bar cuts
// the height to 90, and 95 then needs the vertical bar as well. No third pass is needed, as by
// then both bars are on.
void ScrollContainer::measure() {
  const Vec2 size = get_size();
  Control* c = content();
  const Vec2 cm = c ? c->get_combined_minimum_size() : Vec2();
  const float room = bar_width() + bar_margin_;
  v_bar_ = v_mode_ == ScrollMode::automatic && cm.y > size.y;
  float vw = size.x - (v_bar_ ? room : 0);
  h_bar_ = h_mode_ == ScrollMode::automatic && cm.x > vw;
  float vh = size.y - (h_bar_ ? room : 0);
  if (!v_bar_ && v_mode_ == ScrollMode::automatic && cm.y > vh) {
    v_bar_ = true;
    vw = size.x - room;
  }
  viewport_ = {std::max(0.0f, vw), std::max(0.0f, vh)};
  // The content fills the view on a fixed axis and is at least the view on a scrolling one.
  content_size_ = {h_mode_ == ScrollMode::disabled ? viewport_.x : std::max(cm.x, viewport_.x),
                   v_mode_ == ScrollMode::disabled ? viewport_.y : std::max(cm.y, viewport_.y)};
}

Rect2 ScrollContainer::viewport_rect() const {
  return {{0, 0}, viewport_};
}

// Uses the sizes stored by the last measure(), so it is only as current as the last layout.
Vec2 ScrollContainer::max_scroll() const {
  return {std::max(0.0f, content_size_.x - viewport_.x), std::max(0.0f, content_size_.y - viewport_.y)};
}

// The order matters: the scroll limits come from the sizes measure() stores. Content that shrinks
// pulls the scroll back here, without emitting scrolled.
void ScrollContainer::layout_children_now() {
  measure();
  if (Control* c = content()) c->set_size(content_size_);
  apply_scroll();
  queue_redraw();
}

// Brings scroll_ back into range and puts the content at its negative: a scroll of 30 places the
// child at -30. A disabled axis is held at 0.
void ScrollContainer::apply_scroll() {
  const Vec2 hi = max_scroll();
  scroll_ = {h_mode_ == ScrollMode::disabled ? 0.0f : std::clamp(scroll_.x, 0.0f, hi.x),
             v_mode_ == ScrollMode::disabled ? 0.0f : std::clamp(scroll_.y, 0.0f, hi.y)};
  if (Control* c = content()) c->set_position(-scroll_);
}

void ScrollContainer::set_scroll_horizontal(float v) {
  if (!std::isfinite(v)) return;
  if (is_layout_dirty()) layout_now();
  // Read after the layout, which may itself have clamped the scroll, and compared after
  // apply_scroll(), so pushing against an end emits nothing.
  const Vec2 before = scroll_;
  scroll_.x = v;
  apply_scroll();
  if (scroll_ != before) {
    queue_redraw();
    scrolled.emit();
  }
}

void ScrollContainer::set_scroll_vertical(float v) {
  if (!std::isfinite(v)) return;
  if (is_layout_dirty()) layout_now();
  const Vec2 before = scroll_;
  scroll_.y = v;
  apply_scroll();
  if (scroll_ != before) {
    queue_redraw();
    scrolled.emit();
  }
}

void ScrollContainer::ensure_control_visible(Control* target) {
  Control* c = content();
  if (!target || !c || !(c == target || c->is_ancestor_of(target))) return;
  if (is_layout_dirty()) layout_now();
  // The target's box in the content's own coordinates (independent of the current scroll).
  const Transform2D to_content = c->get_global_transform().affine_inverse() * target->get_global_transform();
  // All four corners are mapped because a rotated target's extremes needn't be its first and last
  // corner.
  const Vec2 s = target->get_size();
  const Vec2 pts[4] = {to_content.xform({0, 0}), to_content.xform({s.x, 0}), to_content.xform(s),
                       to_content.xform({0, s.y})};
  Vec2 lo = pts[0], hi = pts[0];
  for (const Vec2& p : pts) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // Scrolls only when an edge is outside the view. With a view of 100 at scroll 0, a target from
  // 250 to 280 gives min(250, 180) = 180, just showing its end. One from 150 to 400 is too tall,
  // so min(150, 300) = 150 shows its start instead.
  Vec2 next = scroll_;
  if (lo.y < next.y)
    next.y = lo.y;
  else if (hi.y > next.y + viewport_.y)
    next.y = std::min(lo.y, hi.y - viewport_.y);
  if (lo.x < next.x)
    next.x = lo.x;
  else if (hi.x > next.x + viewport_.x)
    next.x = std::min(lo.x, hi.x - viewport_.x);
  set_scroll_horizontal(next.x);
  set_scroll_vertical(next.y);
}

ScrollContainer::Bar ScrollContainer::bar(bool vertical) const {
  Bar b;
  const float bw = bar_width();
  const Vec2 size = get_size();
  if (bw <= 0) return b;
  // `along` is the axis the bar runs along (y for the vertical bar).
  const int along = vertical ? 1 : 0;
  if (!(vertical ? v_bar_ : h_bar_) || axis(content_size_, along) <= 0) return b;
  const float track_len = axis(viewport_, along);
  // The grabber is to the track as the view is to the content, but never shorter than the bar is
  // wide. View 100, content 400 and bar 10 give a length of 25 and a travel of 75; at scroll 150
  // of 300 it sits at 37.5.
  const float len = std::max(bw, track_len * axis(viewport_, along) / axis(content_size_, along));
  const float hi = axis(max_scroll(), along);
  b.shown = true;
  b.travel = std::max(0.0f, track_len - len);
  const float at = hi > 0 ? (track_len - len) * axis(scroll_, along) / hi : 0;
  if (vertical) {
    b.track = {{size.x - bw, 0}, {bw, track_len}};
    b.grabber = {{size.x - bw, at}, {bw, len}};
  } else {
    b.track = {{0, size.y - bw}, {track_len, bw}};
    b.grabber = {{at, size.y - bw}, {len, bw}};
  }
  return b;
}

bool ScrollContainer::press_bar(bool vertical, Vec2 local) {
  const Bar b = bar(vertical);
  if (!b.shown || !b.track.has_point(local)) return false;
  const int along = vertical ? 1 : 0;
  if (b.grabber.has_point(local)) {
    // Records where the drag began, in pointer and scroll terms; gui_input() works out each later
    // position from these.
    drag_axis_ = along;
    drag_from_ = axis(local, along);
    drag_scroll_from_ = axis(scroll_, along);
    return true;
  }
  // Beside the grabber: one view towards the press.
  const float page =
      axis(local, along) < axis(b.grabber.position, along) ? -axis(viewport_, along) : axis(viewport_, along);
  if (vertical)
    set_scroll_vertical(scroll_.y + page);
  else
    set_scroll_horizontal(scroll_.x + page);
  return true;
}

void ScrollContainer::gui_input(const InputEvent& event) {
  if (event.is_mouse_button() && event.button == MouseButton::left) {
    if (event.pressed) {
      if (is_layout_dirty()) layout_now();
      // The vertical bar is tried first, and a press on neither bar is not accepted.
      if (press_bar(true, event.position) || press_bar(false, event.position)) accept_event();
    } else if (drag_axis_ >= 0) {
      drag_axis_ = -1;  // also a cancelled release
      accept_event();
    }
    return;
  }
  if (event.is_mouse_motion() && drag_axis_ >= 0) {
    if (is_layout_dirty()) layout_now();
    const Bar b = bar(drag_axis_ == 1);
    // The grabber follows the pointer; the scroll moves in the content's proportion.
    if (b.travel > 0) {
      // Measured from the start of the drag rather than added up per event, so overshooting an end
      // and coming back keeps the grabber under the pointer. With a travel of 75 and a largest
      // scroll of 300, 15 units of pointer movement scroll by 60.
      const float moved = axis(event.position, drag_axis_) - drag_from_;
      const float to = drag_scroll_from_ + moved * axis(max_scroll(), drag_axis_) / b.travel;
      if (drag_axis_ == 1)
        set_scroll_vertical(to);
      else
        set_scroll_horizontal(to);
    }
    accept_event();
    return;
  }
  if (!event.is_mouse_wheel()) return;
  if (is_layout_dirty()) layout_now();
  const Vec2 hi = max_scroll();
  // Notches up or left scroll back; vertical first, sideways when only that scrolls.
  if (event.wheel.y != 0 && hi.y > 0) {
    // A notch moves an eighth of the view, at least 20: a view 400 high scrolls by 50. The event
    // is accepted even at the end of the range, but not when neither axis has anything to scroll.
    set_scroll_vertical(scroll_.y - event.wheel.y * std::max(20.0f, viewport_.y / 8));
    accept_event();
  } else if ((event.wheel.x != 0 || event.wheel.y != 0) && hi.x > 0) {
    const float notches = event.wheel.x != 0 ? -event.wheel.x : event.wheel.y;
    set_scroll_horizontal(scroll_.x - notches * std::max(20.0f, viewport_.x / 8));
    accept_event();
  }
}

// Takes its rects from bar(), as press_bar() does, so what is drawn is what can be pressed.
void ScrollContainer::draw(Canvas& canvas) {
  if (bar_width() <= 0) return;
  const Style track = get_theme_style("scroll");
  const Style grabber = get_theme_style("scroll_grabber");
  for (bool vertical : {true, false}) {
    const Bar b = bar(vertical);
    if (!b.shown) continue;
    canvas.draw_style_box(track, b.track);
    canvas.draw_style_box(grabber, b.grabber);
  }
}

}  // namespace qv

#include "platform/controls/scroll_container.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/input_event.h"

namespace qv {

ScrollContainer::ScrollContainer() {
  set_clip_contents(true);
  Ref<ScrollContainer> self(this);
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

Vec2 ScrollContainer::max_scroll() const {
  return {std::max(0.0f, content_size_.x - viewport_.x), std::max(0.0f, content_size_.y - viewport_.y)};
}

void ScrollContainer::layout_children_now() {
  measure();
  if (Control* c = content()) c->set_size(content_size_);
  apply_scroll();
  queue_redraw();
}

void ScrollContainer::apply_scroll() {
  const Vec2 hi = max_scroll();
  scroll_ = {h_mode_ == ScrollMode::disabled ? 0.0f : std::clamp(scroll_.x, 0.0f, hi.x),
             v_mode_ == ScrollMode::disabled ? 0.0f : std::clamp(scroll_.y, 0.0f, hi.y)};
  if (Control* c = content()) c->set_position(-scroll_);
}

void ScrollContainer::set_scroll_horizontal(float v) {
  if (!std::isfinite(v)) return;
  if (is_layout_dirty()) layout_now();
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
  const Vec2 s = target->get_size();
  const Vec2 pts[4] = {to_content.xform({0, 0}), to_content.xform({s.x, 0}), to_content.xform(s),
                       to_content.xform({0, s.y})};
  Vec2 lo = pts[0], hi = pts[0];
  for (const Vec2& p : pts) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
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

void ScrollContainer::gui_input(const InputEvent& event) {
  if (!event.is_mouse_wheel()) return;
  if (is_layout_dirty()) layout_now();
  const Vec2 hi = max_scroll();
  // Notches up or left scroll back; vertical first, sideways when only that scrolls.
  if (event.wheel.y != 0 && hi.y > 0) {
    set_scroll_vertical(scroll_.y - event.wheel.y * std::max(20.0f, viewport_.y / 8));
    accept_event();
  } else if ((event.wheel.x != 0 || event.wheel.y != 0) && hi.x > 0) {
    const float notches = event.wheel.x != 0 ? -event.wheel.x : event.wheel.y;
    set_scroll_horizontal(scroll_.x - notches * std::max(20.0f, viewport_.x / 8));
    accept_event();
  }
}

void ScrollContainer::draw(Canvas& canvas) {
  const Vec2 size = get_size();
  const float bw = bar_width();
  if (bw <= 0) return;
  const Style track = get_theme_style("scroll");
  const Style grabber = get_theme_style("scroll_grabber");
  if (v_bar_ && content_size_.y > 0) {
    const Rect2 t{{size.x - bw, 0}, {bw, viewport_.y}};
    canvas.draw_style_box(track, t);
    const float len = std::max(bw, t.size.y * viewport_.y / content_size_.y);
    const float hi = max_scroll().y;
    const float at = hi > 0 ? (t.size.y - len) * scroll_.y / hi : 0;
    canvas.draw_style_box(grabber, {{t.position.x, at}, {bw, len}});
  }
  if (h_bar_ && content_size_.x > 0) {
    const Rect2 t{{0, size.y - bw}, {viewport_.x, bw}};
    canvas.draw_style_box(track, t);
    const float len = std::max(bw, t.size.x * viewport_.x / content_size_.x);
    const float hi = max_scroll().x;
    const float at = hi > 0 ? (t.size.x - len) * scroll_.x / hi : 0;
    canvas.draw_style_box(grabber, {{at, t.position.y}, {len, bw}});
  }
}

}  // namespace qv

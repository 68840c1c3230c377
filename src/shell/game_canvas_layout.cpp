/*
 * Fits the fixed page into the window with one uniform scale and offset, installed as the window's
 * canvas transform, and stretches the backgrounds over whatever the page leaves bare.
 * update_layout passes the available area to apply_safe_rect, both on entering the tree and on the
 * window's size_changed signal. From the new transform's inverse comes canvas_rect_, the visible
 * area in page units, which the backgrounds take as their rectangle. capture_page goes the other
 * way, from page units to pixels of the drawn frame, so it relies on the transform that frame was
 * shown with.
 */
#include "shell/game_canvas_layout.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "game/palette.h"
#include "platform/control.h"
#include "platform/controls/panel.h"
#include "platform/window.h"

namespace qv {

namespace {

constexpr float kTolerance = 1e-4f;

bool rect_equal_approx(const Rect2& a, const Rect2& b) {
  return a.position.is_equal_approx(b.position, kTolerance) && a.size.is_equal_approx(b.size, kTolerance);
}

// A NaN size already fails the comparisons with 0; the isfinite tests add infinite sizes and
// broken positions, which would spoil the transform built from them.
bool has_area(const Rect2& r) {
  return r.size.x > 0 && r.size.y > 0 && std::isfinite(r.size.x) && std::isfinite(r.size.y) &&
         std::isfinite(r.position.x) && std::isfinite(r.position.y);
}

}  // namespace

GameCanvasLayout::GameCanvasLayout() : Node("GameCanvasLayout") {
  set_process_mode(ProcessMode::always);
}

// The smaller ratio wins and the leftover is split evenly. An area of 1920x1200 at the origin has
// ratios 1.5 and 1.667, so the page becomes 1920x1080 at (0, 60). A zero size would give factor 0,
// which has no inverse; apply_safe_rect rules it out beforehand.
Transform2D GameCanvasLayout::fit_page(const Rect2& available) {
  const float factor = std::min(available.size.x / PAGE_SIZE.x, available.size.y / PAGE_SIZE.y);
  const Vec2 origin = available.position + (available.size - PAGE_SIZE * factor) * 0.5f;
  return Transform2D::translation(origin) * Transform2D::scaling(Vec2(factor, factor));
}

Rect2i GameCanvasLayout::page_capture_rect(Vec2i image_size, const Rect2& visible,
                                           const Transform2D& canvas) {
  if (image_size.x <= 0 || image_size.y <= 0 || !has_area(visible)) return {};
  // Image pixels and window units may differ in density: a 2560x1440 image of a 1280x720 area has
  // 2 pixels per unit.
  const Vec2 per_unit(static_cast<float>(image_size.x) / visible.size.x,
                      static_cast<float>(image_size.y) / visible.size.y);
  const Vec2 page_pos = canvas.xform(Vec2(0, 0));
  const Vec2 page_size = canvas.xform(PAGE_SIZE) - page_pos;
  const Vec2 px = (page_pos - visible.position) * per_unit;
  const Vec2 ps = page_size * per_unit;
  // Position and size are rounded separately, so the far edge can land a pixel outside the image;
  // the intersection cuts it back.
  Rect2i r{static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)),
           static_cast<int>(std::lround(ps.x)), static_cast<int>(std::lround(ps.y))};
  return r.intersection({0, 0, image_size.x, image_size.y});
}

Rect2 GameCanvasLayout::display_safe_rect() const {
  // Phones would take the display's safe area here; on the desktop it is the visible area.
  return Window::get().visible_rect();
}

void GameCanvasLayout::update_layout() {
  apply_safe_rect(display_safe_rect());
}

bool GameCanvasLayout::apply_safe_rect(const Rect2& available) {
  if (!has_area(available)) return false;
  Window& window = Window::get();
  const Transform2D t = fit_page(available);
  const Rect2 visible = window.visible_rect();
  // The stored rectangles mean nothing until the first application, hence the count. The window's
  // own transform is compared as well, so one that was replaced or reset elsewhere is put back
  // even when both rectangles are unchanged.
  if (apply_count_ > 0 && rect_equal_approx(available, safe_rect_) &&
      rect_equal_approx(visible, last_viewport_rect_) && window.has_canvas_transform() &&
      window.get_canvas_transform().is_equal_approx(t, kTolerance)) {
    return false;
  }
  ++apply_count_;
  safe_rect_ = available;
  last_viewport_rect_ = visible;
  window.set_canvas_transform(t);
  // With scale 1.5 and offset (0, 60) in a 1920x1200 window, the visible corners map to (0, -40)
  // and (1280, 760): backgrounds reach 40 units past the page above and below.
  const Transform2D inv = t.affine_inverse();
  const Vec2 top_left = inv.xform(visible.position);
  canvas_rect_ = Rect2(top_left, inv.xform(visible.end()) - top_left);
  if (Control* bd = backdrop()) fit_background(*bd);
  if (Control* page = page_.get()) {
    for (Node* child : page->get_children()) {
      auto* c = child->as<Control>();
      if (c && c->get_meta_bool("viewport_background") && !c->is_queued_for_deletion()) fit_background(*c);
    }
  }
  return true;
}

void GameCanvasLayout::fit_background(Control& control) const {
  control.set_rect(canvas_rect_);
  control.queue_redraw();
}

std::shared_ptr<const Image> GameCanvasLayout::capture_page() const {
  Window& window = Window::get();
  if (!window.has_display()) return nullptr;
  const Rect2 visible = window.visible_rect();
  const Vec2i size = window.get_size();
  Image frame = window.capture_frame({0, 0, size.x, size.y});
  if (frame.empty()) return nullptr;
  const Rect2i r = page_capture_rect({frame.width(), frame.height()}, visible, window.get_canvas_transform());
  if (r.empty()) return nullptr;
  return std::make_shared<const Image>(frame.crop(r));
}

Control* GameCanvasLayout::backdrop() const {
  return backdrop_.get();
}

// The backdrop must exist before update_layout runs, so that the first pass already stretches it.
// The two guards keep a return to the tree from adding a second backdrop or connection.
void GameCanvasLayout::enter_tree() {
  page_ = get_parent() ? get_parent()->as<Control>() : nullptr;
  if (Control* page = page_.get()) page->set_rect(Rect2(Vec2(0, 0), PAGE_SIZE));
  if (!backdrop_.get()) {
    auto* bd = make_child<ColorRect>(Palette::PAPER);
    bd->set_name("Backdrop");
    bd->set_z_index(-100);
    bd->set_mouse_filter(MouseFilter::ignore);
    bd->set_rect(canvas_rect_);
    backdrop_ = bd;
  }
  if (!size_connection_) {
    size_connection_ = Window::get().size_changed.connect(this, "update_layout", [this] { update_layout(); });
  }
  update_layout();
}

void GameCanvasLayout::exit_tree() {
  if (size_connection_) Window::get().size_changed.disconnect(size_connection_);
  // Back to 0, so that enter_tree connects again.
  size_connection_ = 0;
  Window::get().set_canvas_transform(Transform2D());
}

GameCanvasLayout* game_canvas_layout(const Game& g) {
  Node* n = g.nodes.game_canvas_layout.get();
  return n ? n->as<GameCanvasLayout>() : nullptr;
}

}  // namespace qv

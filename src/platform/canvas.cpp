/*
 * Turns drawing calls into a list of commands to be painted later, and draws nothing itself. The
 * drawing methods check their arguments and the current transform first, and hand what can't be
 * drawn to drop(). What passes goes through record(), which puts a SetTransform in front when the
 * transform has changed since the last recorded command. Point lists are copied and images and
 * texts are held by shared pointer, so the commands don't depend on the caller's buffers. The
 * transform methods just change the current matrix and add no command.
 */
#include "platform/canvas.h"

#include <cmath>

#include "platform/image.h"

namespace qv {

namespace {

bool finite(float v) {
  return std::isfinite(v);
}
bool finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
bool finite(const Color& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}
bool finite(const Rect2& r) {
  return finite(r.position) && finite(r.size);
}
bool finite(const Transform2D& t) {
  return finite(t.x) && finite(t.y) && finite(t.origin);
}
// An empty span passes, so callers test the number of points separately.
bool finite(std::span<const Vec2> pts) {
  for (Vec2 p : pts) {
    if (!finite(p)) return false;
  }
  return true;
}
// A determinant this small maps a page unit to far less than a pixel at any window size we show.
constexpr float kSingular = 1e-12f;

// A tolerance of zero makes even a tiny move count as a change, so slow movements are not
// swallowed.
bool same(const Transform2D& a, const Transform2D& b) {
  return a.is_equal_approx(b, 0);
}

}  // namespace

// Tests for finite values first because a NaN determinant compares false with the limit and would
// pass as usable.
bool Canvas::transform_is_singular() const {
  return !finite(transform_) || std::fabs(transform_.determinant()) <= kSingular;
}

// Several transform calls before a draw cost one SetTransform, and further draws under the same
// transform cost none. The order matters, since a replayed transform affects the commands after
// it. Arguments are not checked here.
template <class T>
void Canvas::record(T&& cmd) {
  if (!same(recorded_, transform_)) {
    list_.commands.emplace_back(draw::SetTransform{transform_});
    recorded_ = transform_;
  }
  list_.commands.emplace_back(std::forward<T>(cmd));
}

void Canvas::draw_line(Vec2 from, Vec2 to, const Color& color, float width, bool antialiased) {
  if (transform_is_singular() || !finite(from) || !finite(to) || !finite(color) || !finite(width) ||
      width <= 0) {
    return drop();
  }
  record(draw::Line{from, to, color, width, antialiased});
}

void Canvas::draw_dashed_line(Vec2 from, Vec2 to, const Color& color, float width, float dash,
                              bool antialiased) {
  // The line is cut into pieces by the dash length, so it must be above zero.
  if (transform_is_singular() || !finite(from) || !finite(to) || !finite(color) || !finite(width) ||
      width <= 0 || !finite(dash) || dash <= 0) {
    return drop();
  }
  record(draw::DashedLine{from, to, color, width, dash, antialiased});
}

void Canvas::draw_polyline(std::span<const Vec2> points, const Color& color, float width, bool antialiased,
                           bool closed) {
  if (transform_is_singular() || points.size() < 2 || !finite(points) || !finite(color) || !finite(width) ||
      width <= 0) {
    return drop();
  }
  std::vector<Vec2> pts(points.begin(), points.end());
  // The points A, B, C, A become A, B, C with closed set, so the stroke gets a join at A. The size
  // test leaves a two-point line with equal ends alone.
  if (pts.size() > 2 && pts.front() == pts.back()) {
    pts.pop_back();
    closed = true;
  }
  record(draw::Polyline{std::move(pts), color, width, antialiased, closed});
}

void Canvas::draw_polygon(std::span<const Vec2> points, const Color& color, bool antialiased) {
  if (transform_is_singular() || points.size() < 3 || !finite(points) || !finite(color)) return drop();
  record(draw::Polygon{std::vector<Vec2>(points.begin(), points.end()), color, antialiased});
}

void Canvas::draw_arc(Vec2 center, float radius, float start, float end, int point_count, const Color& color,
                      float width, bool antialiased) {
  // A count of 0 asks for a true curve, and 2 or more for straight pieces between that many
  // points. A single point can't form a line and is refused.
  if (transform_is_singular() || !finite(center) || !finite(radius) || radius < 0 || !finite(start) ||
      !finite(end) || !finite(color) || !finite(width) || width <= 0 || point_count == 1 || point_count < 0) {
    return drop();
  }
  draw::Arc arc{center, radius, start, end, point_count, color, width, antialiased, {}};
  if (point_count > 1) arc.points = arc_points(center, radius, start, end, point_count);
  record(std::move(arc));
}

void Canvas::draw_circle(Vec2 center, float radius, const Color& color, bool antialiased) {
  if (transform_is_singular() || !finite(center) || !finite(radius) || radius < 0 || !finite(color))
    return drop();
  // The width of -1 marks a filled disc for the rasteriser.
  record(draw::Circle{center, radius, color, -1, antialiased});
}

void Canvas::draw_ring(Vec2 center, float radius, const Color& color, float width, bool antialiased) {
  // The width must be positive here, or the command would be painted as a filled disc instead of a
  // ring.
  if (transform_is_singular() || !finite(center) || !finite(radius) || radius < 0 || !finite(color) ||
      !finite(width) || width <= 0) {
    return drop();
  }
  record(draw::Circle{center, radius, color, width, antialiased});
}

void Canvas::draw_rect(const Rect2& rect, const Color& color, bool filled, float width, bool antialiased) {
  // The width is checked for outlines alone, as a filled rectangle doesn't use it.
  if (transform_is_singular() || !finite(rect) || !finite(color) ||
      (!filled && (!finite(width) || width <= 0))) {
    return drop();
  }
  record(draw::Rect{rect, color, filled, width, antialiased});
}

void Canvas::draw_style_box(const Style& style, const Rect2& rect) {
  if (transform_is_singular() || !finite(rect)) return drop();
  if (const StyleFlat* f = style.flat()) {
    // A box with a broken number would poison the surface just like a bad line.
    bool ok = finite(f->bg_color) && finite(f->border_color) && finite(f->shadow_color) &&
              finite(f->shadow_size) && finite(f->shadow_offset);
    for (int i = 0; i < 4; ++i) ok = ok && finite(f->border_width[i]) && finite(f->corner_radius[i]);
    if (!ok) return drop();
  } else {
    return;  // an empty style draws nothing
  }
  record(draw::StyleBox{style, rect});
}

void Canvas::draw_text(std::shared_ptr<const TextDrawable> text, Vec2 position, const Color& color,
                       float outline_size, const Color& outline_color) {
  // A missing text is skipped without drop(), unlike bad numbers.
  if (!text) return;
  if (transform_is_singular() || !finite(position) || !finite(color) || !finite(outline_size) ||
      !finite(outline_color)) {
    return drop();
  }
  record(draw::Text{std::move(text), position, color, outline_size, outline_color});
}

void Canvas::draw_image(std::shared_ptr<const Image> image, const Rect2& rect, const Color& modulate) {
  // The default source rectangle stands for the whole image.
  draw_image_region(std::move(image), rect, Rect2(), modulate);
}

void Canvas::draw_image_region(std::shared_ptr<const Image> image, const Rect2& rect, const Rect2& source,
                               const Color& modulate) {
  if (!image || image->empty()) return;
  if (transform_is_singular() || !finite(rect) || !finite(source) || !finite(modulate)) return drop();
  record(draw::ImageRect{std::move(image), rect, source, modulate});
}

void Canvas::draw_textured_polygon(std::shared_ptr<const Image> image, std::span<const Vec2> points,
                                   std::span<const Vec2> uvs, std::span<const Color> colors) {
  if (!image || image->empty()) return;
  // The rasteriser reads UVs and colours with the point's index, so the UV count must match.
  // Colours may also be a single one for the whole polygon.
  if (transform_is_singular() || points.size() < 3 || uvs.size() != points.size() || !finite(points) ||
      !finite(uvs) || (colors.size() != 1 && colors.size() != points.size())) {
    return drop();
  }
  for (const Color& c : colors) {
    if (!finite(c)) return drop();
  }
  std::vector<Color> cols(colors.begin(), colors.end());
  // Spreads a single colour over the points, so that later code can index colours per point.
  if (cols.size() == 1) cols.assign(points.size(), colors[0]);
  record(draw::TexturedPolygon{std::move(image), std::vector<Vec2>(points.begin(), points.end()),
                               std::vector<Vec2>(uvs.begin(), uvs.end()), std::move(cols)});
}

// Stores the paint function without running it. It is called when the list is painted, so whatever
// it captures must still be valid then.
void Canvas::draw_cached(std::string key, const Rect2& bounds, std::function<void(Canvas&)> paint,
                         const Transform2D& where, const Color& modulate, draw::CacheScope scope,
                         bool exact_placement) {
  if (!paint || key.empty()) return drop();
  // The combined transform is tested too, because two usable ones can multiply to a singular one:
  // scales of 1e-4 and 1e-4 have determinants of 1e-8 each, but 1e-16 together.
  const Transform2D placed = transform_ * where;
  if (transform_is_singular() || !finite(bounds) || bounds.size.x <= 0 || bounds.size.y <= 0 ||
      !finite(where) || !finite(modulate) || !finite(placed) ||
      std::fabs(placed.determinant()) <= kSingular) {
    return drop();
  }
  record(draw::Cached{std::move(key), bounds, std::move(paint), where, modulate, scope, exact_placement});
}

// Multiplying on the right makes the offset count in the current axes: after scale by 2, a
// translate by 10 moves 20 units. rotate and scale work the same way.
void Canvas::translate(Vec2 offset) {
  transform_ = transform_ * Transform2D::translation(offset);
}
void Canvas::rotate(float radians) {
  transform_ = transform_ * Transform2D::rotation(radians);
}
void Canvas::scale(Vec2 factors) {
  transform_ = transform_ * Transform2D::scaling(factors);
}
void Canvas::set_transform(const Transform2D& t) {
  transform_ = t;
}
void Canvas::set_transform(Vec2 position, float rotation, Vec2 scale) {
  // Scales first, then rotates, then moves. With scale 2, a quarter turn and position (10, 10),
  // the point (1, 0) goes to (2, 0), (0, 2) and then (10, 12).
  transform_ =
      Transform2D::translation(position) * Transform2D::rotation(rotation) * Transform2D::scaling(scale);
}
void Canvas::push() {
  stack_.push_back(transform_);
}
void Canvas::pop() {
  // A pop without a matching push falls back to the identity instead of reading an empty stack.
  if (stack_.empty()) {
    transform_ = Transform2D();
    return;
  }
  transform_ = stack_.back();
  stack_.pop_back();
}
// Leaves the saved transforms on the stack, so a later pop still restores them.
void Canvas::reset_transform() {
  transform_ = Transform2D();
}

}  // namespace qv

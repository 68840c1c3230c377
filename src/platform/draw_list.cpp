/*
 * Works out where a recorded draw list puts ink, and builds the point lists for counted arcs and
 * dashed lines. The bounds walk visits commands in order while holding the current transform. It
 * turns each drawing command into one or more local boxes, grown by the stroke's reach and a pixel
 * margin. The corners of those boxes go through the transform into one accumulating box, which
 * becomes a rectangle at the end.
 */
#include "platform/draw_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/image.h"

namespace qv {

namespace {

// cairo's default: a join whose miter is longer than 10 line widths is bevelled.
constexpr float kMiterLimit = 10.0f;

struct Bounds {
  // The box starts inverted, so the first point added sets all four sides and empty() stays true
  // until then. A single point gives x0 == x1, which counts as not empty.
  float x0 = std::numeric_limits<float>::infinity();
  float y0 = std::numeric_limits<float>::infinity();
  float x1 = -std::numeric_limits<float>::infinity();
  float y1 = -std::numeric_limits<float>::infinity();

  bool empty() const { return x0 > x1 || y0 > y1; }
  void add(Vec2 p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  // A local box grown by `reach` on every side, through `t`.
  void add_box(const Transform2D& t, Vec2 lo, Vec2 hi, float reach) {
    // Growing happens before the transform, so a stroke's reach scales with it: a reach of 2 under
    // a scale of 2 covers 4. All four corners are needed, because under a 45 degree rotation two
    // opposite corners of a square land on the same x and would miss its width.
    lo -= Vec2(reach, reach);
    hi += Vec2(reach, reach);
    add(t.xform(lo));
    add(t.xform({hi.x, lo.y}));
    add(t.xform(hi));
    add(t.xform({lo.x, hi.y}));
  }
  void add_point(const Transform2D& t, Vec2 p, float reach) { add_box(t, p, p, reach); }
  void add_rect(const Transform2D& t, const Rect2& r, float reach) {
    Vec2 lo = r.position, hi = r.end();
    // A negative size puts end() before position, and growing such a box would shrink it. Position
    // 10 with size -4 becomes 6 to 10.
    if (lo.x > hi.x) std::swap(lo.x, hi.x);
    if (lo.y > hi.y) std::swap(lo.y, hi.y);
    add_box(t, lo, hi, reach);
  }
  void merge(const Bounds& o) {
    // The corners of an empty box are infinite, and adding them would stretch this box without
    // limit.
    if (o.empty()) return;
    add({o.x0, o.y0});
    add({o.x1, o.y1});
  }
  Rect2 rect() const { return empty() ? Rect2() : Rect2(x0, y0, x1 - x0, y1 - y0); }
};

// The half width at a join between segments a->b and b->c, with the miter if it is kept.
float join_reach(Vec2 a, Vec2 b, Vec2 c, float half) {
  const Vec2 d1 = (b - a).normalized();
  const Vec2 d2 = (c - b).normalized();
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns NaN.
  const float cos_turn = std::clamp(d1.dot(d2), -1.0f, 1.0f);
  // Interior angle theta between the two segments; miter length / width = 1 / sin(theta / 2).
  const float theta = std::numbers::pi_v<float> - std::acos(cos_turn);
  const float s = std::sin(theta * 0.5f);
  // A path that doubles back on itself has theta 0, so this also avoids dividing by zero.
  if (s <= 1e-6f) return half;
  const float ratio = 1.0f / s;
  // Going straight on gives theta = pi and ratio 1, and a right angle gives about 1.41. Below
  // roughly 11.5 degrees the ratio passes 10 and the bevel stays within the half width.
  return ratio > kMiterLimit ? half : half * ratio;
}

void add_stroked(Bounds& b, const Transform2D& t, const std::vector<Vec2>& pts, bool closed, float width,
                 float pixel) {
  const float half = width * 0.5f;
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    float reach = half;
    const bool has_prev = i > 0 || closed;
    const bool has_next = i + 1 < n || closed;
    // The ends of an open path have no join and keep the plain half width. Adding n before
    // subtracting 1 keeps the unsigned index from wrapping below zero at i = 0.
    if (has_prev && has_next && n > 2) {
      reach = join_reach(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], half);
    }
    b.add_point(t, pts[i], reach + pixel);
  }
}

Vec2 on_circle(Vec2 c, float r, float a) {
  return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

void add_arc(Bounds& b, const Transform2D& t, Vec2 c, float r, float start, float end, float reach) {
  float sweep = end - start;
  // A full turn or more touches all four extremes, so the circle's box is enough.
  if (std::fabs(sweep) >= 2 * std::numbers::pi_v<float>) {
    b.add_box(t, c - Vec2(r, r), c + Vec2(r, r), reach);
    return;
  }
  b.add_point(t, on_circle(c, r, start), reach);
  b.add_point(t, on_circle(c, r, end), reach);
  // The axis extremes the sweep passes.
  const float lo = std::min(start, end), hi = std::max(start, end);
  const float quarter = std::numbers::pi_v<float> * 0.5f;
  // Visits the multiples of a quarter turn inside the sweep. From 0.5 to 2.0, k starts at
  // ceil(0.32) = 1 and adds the point at 1.57; k = 2 gives 3.14, which is past the end.
  for (float k = std::ceil(lo / quarter); k * quarter <= hi; k += 1)
    b.add_point(t, on_circle(c, r, k * quarter), reach);
}

}  // namespace

Rect2 ink_bounds(const DrawList& list, float scale, bool with_items) {
  return ink_bounds(list, 0, list.commands.size(), Transform2D(), scale, with_items);
}

Rect2 ink_bounds(const DrawList& list, size_t first, size_t last, const Transform2D& start, float scale,
                 bool with_items) {
  // One window pixel in page units: 0.5 at scale 2. A scale of zero or less counts as 1.
  const float px = 1.0f / (scale > 0 ? scale : 1.0f);
  Bounds all;
  Transform2D t = start;
  // An oversized `last` is cut to the list, and a range with nothing in it returns the empty
  // rectangle.
  last = std::min(last, list.commands.size());
  for (size_t i = first; i < last; ++i) {
    const DrawCommand& cmd = list.commands[i];
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, draw::SetTransform>) {
            // Replaces the transform instead of composing with it, so `start` matters only up to
            // the first of these.
            t = c.transform;
          } else if constexpr (std::is_same_v<T, draw::Line> || std::is_same_v<T, draw::DashedLine>) {
            add_stroked(all, t, {c.from, c.to}, false, c.width, px);
          } else if constexpr (std::is_same_v<T, draw::Polyline>) {
            add_stroked(all, t, c.points, c.closed, c.width, px);
          } else if constexpr (std::is_same_v<T, draw::Polygon>) {
            // A fill has no joins, so its vertices alone bound it.
            for (Vec2 p : c.points) all.add_point(t, p, px);
          } else if constexpr (std::is_same_v<T, draw::Arc>) {
            if (!c.points.empty()) {
              const bool closed =
                  c.points.size() > 2 && c.points.front().is_equal_approx(c.points.back(), 1e-4f);
              add_stroked(all, t, c.points, closed, c.width, px);
            } else {
              add_arc(all, t, c.center, c.radius, c.start, c.end, c.width * 0.5f + px);
            }
          } else if constexpr (std::is_same_v<T, draw::Circle>) {
            const float reach = (c.width > 0 ? c.width * 0.5f : 0.0f) + px;
            all.add_box(t, c.center - Vec2(c.radius, c.radius), c.center + Vec2(c.radius, c.radius), reach);
          } else if constexpr (std::is_same_v<T, draw::Rect>) {
            // A filled rect ignores its width, which defaults to 1 and would otherwise widen the
            // box.
            all.add_rect(t, c.rect, (c.filled ? 0.0f : c.width * 0.5f) + px);
          } else if constexpr (std::is_same_v<T, draw::StyleBox>) {
            all.add_rect(t, c.style.ink_bounds(c.rect), px);
          } else if constexpr (std::is_same_v<T, draw::Text>) {
            // The text's bounds are relative to its layout corner and leave the outline out, so
            // both are added here.
            Rect2 r = c.text->ink_bounds();
            r.position += c.position;
            all.add_rect(t, r, std::max(0.0f, c.outline_size) + px);
          } else if constexpr (std::is_same_v<T, draw::ImageRect>) {
            if (with_items) all.add_rect(t, c.rect, px);
          } else if constexpr (std::is_same_v<T, draw::TexturedPolygon>) {
            if (with_items) {
              for (Vec2 p : c.points) all.add_point(t, p, px);
            }
          } else if constexpr (std::is_same_v<T, draw::Cached>) {
            if (with_items) {
              Bounds sub;
              // The sub-picture's own placement applies first, then the current transform. Its
              // bounds are taken as given, without the extra pixel.
              sub.add_rect(t * c.where, c.bounds, 0);
              all.merge(sub);
            }
          }
        },
        cmd);
  }
  return all.rect();
}

std::vector<Vec2> arc_points(Vec2 center, float radius, float start, float end, int point_count) {
  std::vector<Vec2> out;
  // One point would make the step below divide by zero.
  if (point_count < 2) return out;
  out.reserve(static_cast<size_t>(point_count));
  // Both ends are included: 3 points from 0 to pi lie at 0, pi/2 and pi. Multiplying the step by i
  // keeps rounding errors from adding up.
  const double step = (static_cast<double>(end) - start) / (point_count - 1);
  for (int i = 0; i < point_count; ++i) {
    const double a = start + step * i;
    out.push_back({static_cast<float>(center.x + radius * std::cos(a)),
                   static_cast<float>(center.y + radius * std::sin(a))});
  }
  return out;
}

std::vector<std::pair<Vec2, Vec2>> dash_segments(Vec2 from, Vec2 to, float dash) {
  std::vector<std::pair<Vec2, Vec2>> out;
  const float len = from.distance_to(to);
  // Written as negations so that NaN is refused too. A dash of 0 would never advance the loop.
  if (!(dash > 0) || !(len > 0)) return out;
  const Vec2 dir = (to - from) / len;
  // Each round skips a dash and a gap: length 8 with dash 3 gives 0 to 3 and 6 to 8.
  for (float s = 0; s < len; s += 2 * dash) {
    out.emplace_back(from + dir * s, from + dir * std::min(s + dash, len));
  }
  return out;
}

}  // namespace qv

#pragma once
// The small shape vocabulary the figure families are written in: poly, chain, line, ring, disc,
// arc and rect, each with its fill and its pen. A picture is a constexpr row of shapes drawn in
// order, later over earlier, so tests read primitive counts and closing flags from the rows.
//
//   constexpr Shape kShield[] = {
//       poly({{-19, -22}, {19, -22}, {16, 9}, {0, 25}, {-16, 9}}, fill(BLUE_GRAY, 0.08f),
//            pen(BLUE_GRAY, 2.8f), CLOSED),
//       chain({{-10, -7}, {0, 4}, {12, -11}}, pen(BLUE_GRAY, 2.0f)),
//   };
//   draw_shapes(canvas, kShield);

#include <array>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <span>

#include "game/palette.h"
#include "platform/canvas.h"
#include "platform/geometry.h"

namespace qv {

inline constexpr float PI = std::numbers::pi_v<float>;
inline constexpr size_t SHAPE_MAX_POINTS = 16;

enum class ShapeKind : uint8_t { poly, chain, line, ring, disc, arc, rect };

// A stroke: colour (alpha included) and width; width 0 strokes nothing.
struct Pen {
  Color color{0, 0, 0, 0};
  float width = 0;
};

struct Shape {
  ShapeKind kind = ShapeKind::line;
  std::array<Vec2, SHAPE_MAX_POINTS> points{};  // poly, chain, line
  uint8_t count = 0;
  Vec2 center;  // ring, disc, arc; rect: top-left
  Vec2 size;    // rect
  float radius = 0, from = 0, to = 0;
  Color fill{0, 0, 0, 0};  // alpha 0: not filled
  Pen pen;
  bool closed = false;  // poly and chain outlines back to the first point

  constexpr std::span<const Vec2> point_span() const { return {points.data(), count}; }
  constexpr bool filled() const { return fill.a > 0; }
  constexpr bool stroked() const { return pen.width > 0; }
};

// The caller's accent, "with alpha a": a colour the row cannot know (the character's, the
// enemy's). At alpha 1 it is the accent as given, alpha included.
constexpr Color ACCENT(float a = 1.0f) {
  return Color(-1, -1, -1, a);
}
constexpr bool is_accent(const Color& c) {
  return c.r < 0;
}
constexpr Color resolve(const Color& c, const Color& accent) {
  if (!is_accent(c)) return c;
  return c.a == 1.0f ? accent : accent.with_alpha(c.a);
}

inline constexpr Color NO_FILL{0, 0, 0, 0};
inline constexpr Pen NO_PEN{};
inline constexpr bool CLOSED = true;
inline constexpr bool OPEN = false;

// "X a" as a fill.
constexpr Color fill(const Color& c, float a) {
  return c.with_alpha(a);
}
// "X w": full alpha, width w.
constexpr Pen pen(const Color& c, float width) {
  return {c, width};
}
// "X a width w".
constexpr Pen pen(const Color& c, float a, float width) {
  return {c.with_alpha(a), width};
}

constexpr Shape poly(std::initializer_list<Vec2> pts, const Color& f, const Pen& p, bool closed) {
  Shape s;
  s.kind = ShapeKind::poly;
  for (Vec2 v : pts) s.points[s.count++] = v;
  s.fill = f;
  s.pen = p;
  s.closed = closed;
  return s;
}
constexpr Shape chain(std::initializer_list<Vec2> pts, const Pen& p, bool closed = OPEN) {
  Shape s = poly(pts, NO_FILL, p, closed);
  s.kind = ShapeKind::chain;
  return s;
}
constexpr Shape line(Vec2 a, Vec2 b, const Pen& p) {
  Shape s;
  s.kind = ShapeKind::line;
  s.points[0] = a;
  s.points[1] = b;
  s.count = 2;
  s.pen = p;
  return s;
}
constexpr Shape ring(Vec2 c, float r, const Pen& p) {
  Shape s;
  s.kind = ShapeKind::ring;
  s.center = c;
  s.radius = r;
  s.pen = p;
  return s;
}
constexpr Shape disc(Vec2 c, float r, const Color& f) {
  Shape s;
  s.kind = ShapeKind::disc;
  s.center = c;
  s.radius = r;
  s.fill = f;
  return s;
}
constexpr Shape arc(Vec2 c, float r, float from, float to, const Pen& p) {
  Shape s;
  s.kind = ShapeKind::arc;
  s.center = c;
  s.radius = r;
  s.from = from;
  s.to = to;
  s.pen = p;
  return s;
}
constexpr Shape rect(Vec2 top_left, Vec2 size, const Color& f, const Pen& p) {
  Shape s;
  s.kind = ShapeKind::rect;
  s.center = top_left;
  s.size = size;
  s.fill = f;
  s.pen = p;
  return s;
}

// The same shape moved by `by`.
constexpr Shape moved(Shape s, Vec2 by) {
  for (uint8_t i = 0; i < s.count; ++i) s.points[i] = s.points[i] + by;
  s.center = s.center + by;
  return s;
}

// sin and cos usable in constant expressions, so rows with shapes at angles stay tables.
constexpr double const_sin(double x) {
  constexpr double tau = 2.0 * std::numbers::pi;
  const double k = x / tau;
  const auto n = static_cast<long long>(k >= 0 ? k + 0.5 : k - 0.5);
  x -= static_cast<double>(n) * tau;
  double term = x, sum = x;
  for (int i = 1; i < 14; ++i) {
    term *= -x * x / static_cast<double>((2 * i) * (2 * i + 1));
    sum += term;
  }
  return sum;
}
constexpr double const_cos(double x) {
  return const_sin(x + std::numbers::pi / 2.0);
}
// The point at `radius` from `c` in direction `angle` (radians, clockwise on screen).
constexpr Vec2 polar(Vec2 c, double angle, double radius) {
  return {c.x + static_cast<float>(const_cos(angle) * radius),
          c.y + static_cast<float>(const_sin(angle) * radius)};
}

// Draws the row in order about the current transform, antialiased; ACCENT colours take `accent`.
void draw_shapes(Canvas& c, std::span<const Shape> row, const Color& accent = Palette::INK);
void draw_shape(Canvas& c, const Shape& s, const Color& accent = Palette::INK);

// How many shapes a row holds that are of kind `k`.
constexpr size_t count_kind(std::span<const Shape> row, ShapeKind k) {
  size_t n = 0;
  for (const Shape& s : row) n += s.kind == k ? 1 : 0;
  return n;
}

}  // namespace qv

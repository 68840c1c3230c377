#pragma once
// Small value types of the 2D engine: points, rectangles, colours and affine transforms.
// Floats throughout, like the page units they measure.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }  // per component
  Vec2& operator+=(Vec2 o) { return *this = *this + o; }
  Vec2& operator-=(Vec2 o) { return *this = *this - o; }
  Vec2& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vec2&) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  float distance_to(Vec2 o) const { return (o - *this).length(); }
  Vec2 normalized() const;
  // Rotated counter-clockwise by `radians` (clockwise on screen, where y points down).
  Vec2 rotated(float radians) const;
  bool is_equal_approx(Vec2 o, float eps = 1e-4f) const {
    return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
  }
};
constexpr Vec2 operator*(float s, Vec2 v) {
  return v * s;
}

struct Rect2 {
  Vec2 position;
  Vec2 size;

  constexpr Rect2() = default;
  constexpr Rect2(Vec2 pos, Vec2 sz) : position(pos), size(sz) {}
  constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

  constexpr Vec2 end() const { return position + size; }
  constexpr Vec2 center() const { return position + size * 0.5f; }
  // Half-open on the far edges, so neighbouring rectangles never both hold a point.
  constexpr bool has_point(Vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
  }
  constexpr bool intersects(const Rect2& o) const {
    return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
           position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
  }
  constexpr Rect2 grow(float by) const { return {position - Vec2(by, by), size + Vec2(2 * by, 2 * by)}; }
  constexpr bool operator==(const Rect2&) const = default;
};

// Colour with float channels in 0..1, not premultiplied.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  // "#rrggbb" or "#rrggbbaa" (the '#' may be left out). Anything else gives nullopt.
  static std::optional<Color> parse_hex(std::string_view text);
  // Like parse_hex, with `fallback` for text that is not a colour.
  static Color hex(std::string_view text, Color fallback = Color(0, 0, 0, 1));
  // "#rrggbb", or "#rrggbbaa" when alpha is below 1.
  std::string to_hex() const;

  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
  bool is_equal_approx(const Color& o, float eps = 1e-4f) const {
    return std::fabs(r - o.r) <= eps && std::fabs(g - o.g) <= eps && std::fabs(b - o.b) <= eps &&
           std::fabs(a - o.a) <= eps;
  }
};

// 2D affine transform: columns x and y (the basis) and the origin, as p' = x*p.x + y*p.y + origin.
struct Transform2D {
  Vec2 x{1, 0};
  Vec2 y{0, 1};
  Vec2 origin{0, 0};

  static Transform2D translation(Vec2 offset) { return {{1, 0}, {0, 1}, offset}; }
  static Transform2D rotation(float radians);
  static Transform2D scaling(Vec2 scale) { return {{scale.x, 0}, {0, scale.y}, {0, 0}}; }
  // The control transform: scale and rotate about `pivot`, then move to `position`.
  static Transform2D from_parts(Vec2 position, float rotation, Vec2 scale, Vec2 pivot = {});

  Vec2 xform(Vec2 p) const { return x * p.x + y * p.y + origin; }
  Vec2 basis_xform(Vec2 v) const { return x * v.x + y * v.y; }
  // this * o: applies o first, then this.
  Transform2D operator*(const Transform2D& o) const {
    return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
  }
  float determinant() const { return x.x * y.y - x.y * y.x; }
  // The inverse; a degenerate transform (determinant 0) gives the identity.
  Transform2D affine_inverse() const;
  bool is_equal_approx(const Transform2D& o, float eps = 1e-4f) const {
    return x.is_equal_approx(o.x, eps) && y.is_equal_approx(o.y, eps) &&
           origin.is_equal_approx(o.origin, eps);
  }
};

// Linear blends, used by tweens for every value type they animate.
inline double lerp_value(double a, double b, double t) {
  return a + (b - a) * t;
}
inline float lerp_value(float a, float b, double t) {
  return static_cast<float>(a + (b - a) * t);
}
inline Vec2 lerp_value(Vec2 a, Vec2 b, double t) {
  return {lerp_value(a.x, b.x, t), lerp_value(a.y, b.y, t)};
}
inline Color lerp_value(const Color& a, const Color& b, double t) {
  return {lerp_value(a.r, b.r, t), lerp_value(a.g, b.g, t), lerp_value(a.b, b.b, t), lerp_value(a.a, b.a, t)};
}

}  // namespace qv

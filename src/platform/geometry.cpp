/*
 * Holds the out-of-line parts of the value types: vector rotation and normalising, hex colour
 * parsing and printing, and building and inverting transforms.
 */
#include "platform/geometry.h"

#include <cstdio>

namespace qv {

Vec2 Vec2::normalized() const {
  const float len = length();
  // A zero vector stays zero instead of dividing by zero.
  return len > 0.0f ? *this / len : Vec2{};
}

Vec2 Vec2::rotated(float radians) const {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {x * c - y * s, x * s + y * c};
}

namespace {
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> Color::parse_hex(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // Alpha starts at 1 and keeps that value when only six digits are given.
  float channels[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < text.size() / 2; ++i) {
    const int hi = hex_digit(text[2 * i]);
    const int lo = hex_digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Two digits make one channel: "80" is 8 * 16 + 0 = 128, or about 0.502.
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color(channels[0], channels[1], channels[2], channels[3]);
}

Color Color::hex(std::string_view text, Color fallback) {
  return parse_hex(text).value_or(fallback);
}

std::string Color::to_hex() const {
  auto byte = [](float v) {
    const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<unsigned>(std::lround(c * 255.0f));
  };
  char buf[16];
  // Compares the rounded byte, so an alpha of 0.999 also prints in the short form.
  if (byte(a) == 255) {
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(r), byte(g), byte(b));
  } else {
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(r), byte(g), byte(b), byte(a));
  }
  return buf;
}

Transform2D Transform2D::rotation(float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {{c, s}, {-s, c}, {0, 0}};
}

// The pivot lands on position + pivot whatever the rotation and scale.
Transform2D Transform2D::from_parts(Vec2 position, float rotation_radians, Vec2 scale, Vec2 pivot) {
  // Move the pivot to the origin, scale, rotate, move back, then place.
  return translation(position + pivot) * rotation(rotation_radians) * scaling(scale) * translation(-pivot);
}

Transform2D Transform2D::affine_inverse() const {
  const float det = determinant();
  // Only an exact zero is caught; a tiny determinant is still inverted.
  if (det == 0.0f) return {};
  const float inv = 1.0f / det;
  Transform2D t;
  t.x = {y.y * inv, -x.y * inv};
  t.y = {-y.x * inv, x.x * inv};
  // Needs the inverted basis set just above. For scale 2 and origin (6, 0) the basis halves,
  // giving origin (-3, 0).
  t.origin = -t.basis_xform(origin);
  return t;
}

}  // namespace qv

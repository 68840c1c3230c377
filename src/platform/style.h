#pragma once
// Box styles of controls: a flat box (fill, border, rounded corners, shadow, content margins) or an
// empty one (margins only). Both are plain values; a control keeps its own copy.
//
// Geometry of a flat box in a rect: the border lies inside the edge, the fill inside the border,
// and the shadow (offset, grown by its size) lies outside and counts in the ink bounds.

#include <array>
#include <variant>

#include "platform/geometry.h"

namespace qv {

enum Side { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3 };
enum Corner { CORNER_TOP_LEFT = 0, CORNER_TOP_RIGHT = 1, CORNER_BOTTOM_RIGHT = 2, CORNER_BOTTOM_LEFT = 3 };

struct StyleEmpty {
  // Space between the box edge and the content, per side (left, top, right, bottom).
  std::array<float, 4> content_margin{0, 0, 0, 0};
  bool operator==(const StyleEmpty&) const = default;
};

struct StyleFlat {
  Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
  bool draw_center = true;
  Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
  std::array<float, 4> border_width{0, 0, 0, 0};    // per Side
  std::array<float, 4> corner_radius{0, 0, 0, 0};   // per Corner
  std::array<float, 4> content_margin{0, 0, 0, 0};  // per Side
  Color shadow_color{0, 0, 0, 0.6f};
  float shadow_size = 0;
  Vec2 shadow_offset{0, 0};
  bool anti_aliased = true;

  void set_border_width_all(float w) { border_width = {w, w, w, w}; }
  void set_corner_radius_all(float r) { corner_radius = {r, r, r, r}; }
  void set_content_margin_all(float m) { content_margin = {m, m, m, m}; }
  bool has_shadow() const { return shadow_size > 0 && shadow_color.a > 0; }
  bool operator==(const StyleFlat&) const = default;
};

// One style value: empty or flat.
class Style {
 public:
  Style() = default;
  Style(StyleEmpty s) : v_(s) {}  // NOLINT(google-explicit-constructor)
  Style(StyleFlat s) : v_(s) {}   // NOLINT(google-explicit-constructor)

  bool is_flat() const { return std::holds_alternative<StyleFlat>(v_); }
  bool is_empty() const { return std::holds_alternative<StyleEmpty>(v_); }
  // The flat box, or nullptr for an empty style.
  const StyleFlat* flat() const { return std::get_if<StyleFlat>(&v_); }
  StyleFlat* flat() { return std::get_if<StyleFlat>(&v_); }

  // Content margin of one side.
  float margin(Side side) const;
  // Sum of the margins: the least size the style asks of its control.
  Vec2 minimum_size() const;
  // The content area of `rect` inside the margins.
  Rect2 content_rect(const Rect2& rect) const;
  // What drawing the style in `rect` covers: the rect plus the shadow, if any.
  Rect2 ink_bounds(const Rect2& rect) const;

  bool operator==(const Style&) const = default;

 private:
  std::variant<StyleEmpty, StyleFlat> v_;
};

}  // namespace qv

/*
 * Computes box geometry from a style; margin() picks the variant's alternative, so minimum and
 * content sizes serve both kinds.
 */
#include "platform/style.h"

#include <algorithm>

namespace qv {

float Style::margin(Side side) const {
  if (const StyleFlat* f = flat()) return f->content_margin[side];
  return std::get<StyleEmpty>(v_).content_margin[side];
}

Vec2 Style::minimum_size() const {
  return {margin(SIDE_LEFT) + margin(SIDE_RIGHT), margin(SIDE_TOP) + margin(SIDE_BOTTOM)};
}

Rect2 Style::content_rect(const Rect2& rect) const {
  const Vec2 pos = rect.position + Vec2(margin(SIDE_LEFT), margin(SIDE_TOP));
  const Vec2 size = rect.size - minimum_size();
  // A width of 10 with side margins of 8 gives 0, not -6.
  return {pos, {std::max(0.0f, size.x), std::max(0.0f, size.y)}};
}

Rect2 Style::ink_bounds(const Rect2& rect) const {
  const StyleFlat* f = flat();
  if (!f || !f->has_shadow()) return rect;
  Rect2 shadow = rect.grow(f->shadow_size);
  shadow.position += f->shadow_offset;
  // The offset can pull the shadow inside an edge: x 0 to 100, size 4, offset 10 gives shadow 6 to
  // 114, union 0 to 114.
  const Vec2 lo{std::min(rect.position.x, shadow.position.x), std::min(rect.position.y, shadow.position.y)};
  const Vec2 hi{std::max(rect.end().x, shadow.end().x), std::max(rect.end().y, shadow.end().y)};
  return {lo, hi - lo};
}

}  // namespace qv

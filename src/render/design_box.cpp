/*
 * Fits a drawing box into a control by pushing the canvas transform, moving the origin and
 * scaling, and splits variant strings at "|". The begin functions check their arguments before
 * pushing, so an empty result leaves the canvas untouched and must not be paired with end_box,
 * while a returned scale needs exactly one. The two string helpers treat empty pieces differently:
 * one keeps their positions, the other drops them.
 */
#include "render/design_box.h"

#include <algorithm>
#include <cmath>

namespace qv {

bool usable_size(Vec2 size) {
  return std::isfinite(size.x) && std::isfinite(size.y) && std::min(size.x, size.y) > 0;
}

std::optional<float> begin_square_box(Canvas& c, Vec2 size, float n) {
  // Writing the test as !(n > 0) also turns away NaN.
  if (!usable_size(size) || !(n > 0)) return std::nullopt;
  const float u = std::min(size.x, size.y) / n;
  c.push();
  c.translate(size * 0.5f);
  c.scale(u);
  return u;
}

std::optional<float> begin_rect_box(Canvas& c, Vec2 size, Vec2 box, Vec2 anchor) {
  if (!usable_size(size) || !(box.x > 0) || !(box.y > 0)) return std::nullopt;
  const float s = std::min(size.x / box.x, size.y / box.y);
  c.push();
  c.translate(size * anchor);
  c.scale(s);
  return s;
}

std::optional<float> begin_capped_box(Canvas& c, Vec2 size, float n) {
  if (!usable_size(size) || !(n > 0)) return std::nullopt;
  const float u = std::min(1.0f, std::min(size.x, size.y) / n);
  c.push();
  c.translate(size * 0.5f);
  c.scale(u);
  return u;
}

void end_box(Canvas& c) {
  c.pop();
}

std::string variant_part(std::string_view variant, size_t n) {
  if (variant.find('|') == std::string_view::npos) return std::string(variant);
  size_t start = 0;
  // For "a||c", part 1 is empty, part 2 is "c", and part 3 runs out of bars and is empty.
  for (size_t i = 0; i < n; ++i) {
    const size_t bar = variant.find('|', start);
    if (bar == std::string_view::npos) return {};
    start = bar + 1;
  }
  const size_t end = variant.find('|', start);
  return std::string(variant.substr(start, end == std::string_view::npos ? variant.npos : end - start));
}

std::vector<std::string> variant_pieces(std::string_view variant) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= variant.size()) {
    size_t end = variant.find('|', start);
    if (end == std::string_view::npos) end = variant.size();
    // "a||c" yields "a" and "c", so an index here is not a part number.
    if (end > start) out.emplace_back(variant.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void _draw_icon_sword(Canvas& c, Vec2 hilt, Vec2 tip, const Color& color) {
  const Vec2 d = (tip - hilt).normalized();
  const Vec2 n(-d.y, d.x);
  c.draw_line(hilt, tip, color, 2.5f, true);
  c.draw_line(hilt - n * 4.5f, hilt + n * 4.5f, color, 2.0f, true);
  c.draw_line(tip, tip - d * 5.0f + n * 3.0f, color, 1.8f, true);
  c.draw_line(tip, tip - d * 5.0f - n * 3.0f, color, 1.8f, true);
}

}  // namespace qv

/*
 * Draws one map node from the flags and accent its owner sets, plus its hover, focus and disabled
 * state. The fill, border and width functions each turn that state into one part of the look, and
 * draw joins them into the key of a shared cached picture. The flags are plain fields, so code
 * that changes them on a shown button must call queue_redraw itself.
 */
#include "run/map_diamond_button.h"

#include <array>
#include <cmath>

#include "platform/canvas.h"

namespace qv {

namespace {

constexpr Color VISITED_FILL = rgb_hex(0xdfd4bc);
constexpr Color AVAILABLE_FILL = rgb_hex(0xf3e7cb);
constexpr Color BOSS_FILL = rgb_hex(0x51452b);
constexpr Color CLOSED_FILL = rgb_hex(0x24231f);
constexpr Color CLOSED_BORDER = rgb_hex(0x141411);

constexpr std::array<std::string_view, 6> STYLE_STATES = {"normal",        "hover",    "pressed",
                                                          "hover_pressed", "disabled", "focus"};

}  // namespace

MapDiamondButton::MapDiamondButton() : Button("") {
  set_name("MapDiamondButton");
  // The button draws only itself. Set before it is sized or shown, so no least size or redraw is
  // worked out six times over (a map builds hundreds of these), and kept when a kept board returns.
  for (std::string_view state : STYLE_STATES) theme_overrides().set_style(state, Style(StyleEmpty{}));
}

// Focus counts as hover in the colours, so a focus change needs a redraw.
void MapDiamondButton::on_focus_changed() {
  Button::on_focus_changed();
  queue_redraw();
}

bool MapDiamondButton::is_hovered_look() const {
  return (is_hovered() || has_focus()) && !is_disabled();
}

Color MapDiamondButton::fill_color() const {
  // Visited wins over available, so a passed node keeps its fill under the pointer.
  if (visited) return VISITED_FILL;
  if (available) return is_hovered_look() ? accent : AVAILABLE_FILL;
  if (boss) return BOSS_FILL;
  return CLOSED_FILL;
}

Color MapDiamondButton::border_color() const {
  if (visited) return Palette::RED;
  if (available) return is_hovered_look() ? Palette::GOLD : accent;
  if (boss) return Palette::GOLD;
  return CLOSED_BORDER;
}

float MapDiamondButton::border_width() const {
  return available || boss || visited ? 3.0f : 1.5f;
}

bool MapDiamondButton::has_point(Vec2 local) const {
  const Vec2 d = local - get_size() * 0.5f;
  // Distances from the centre are summed and held against half the width. In a 60 by 60 button,
  // (45, 45) gives 15 + 15 = 30 and hits, while (5, 5) gives 25 + 25 = 50 and misses.
  return std::abs(d.x) + std::abs(d.y) <= get_size().x / 2.0f;
}

void MapDiamondButton::draw(Canvas& canvas) {
  const Vec2 size = get_size();
  const Vec2 c = size * 0.5f;
  const float r = size.x / 2.0f - 2.0f;
  const Color fill = fill_color();
  const Color border = border_color();
  const float width = border_width();
  // Colours and width go in the key because the cached drawing uses them; leaving one out would
  // show another look's picture.
  const std::string key = "map_diamond|" + std::to_string(size.x) + "|" + fill.to_hex() + "|" +
                          border.to_hex() + "|" + std::to_string(width);
  const float pad = width + 2.0f;
  canvas.draw_cached(
      key, Rect2(-pad, -pad, size.x + 2 * pad, size.y + 2 * pad),
      [c, r, fill, border, width](Canvas& cc) {
        const std::array<Vec2, 8> pts = {c + Vec2(-2, -r), c + Vec2(2, -r), c + Vec2(r, -2),
                                         c + Vec2(r, 2),   c + Vec2(2, r),  c + Vec2(-2, r),
                                         c + Vec2(-r, 2),  c + Vec2(-r, -2)};
        cc.draw_polygon(pts, fill, true);
        cc.draw_polyline(pts, border, width, true, true);
      },
      Transform2D(), Color(1, 1, 1, 1), draw::CacheScope::shared);
}

}  // namespace qv

// Card-face ornaments, the padlocks, the top-bar glyphs, the energy flame, the intent glyphs and
// the ink drop.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "render/design_box.h"
#include "render/pictures.h"

namespace qv {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

void line(Canvas& c, Vec2 a, Vec2 b, const Color& color, float width) {
  c.draw_line(a, b, color, width, true);
}

}  // namespace

void paint_card(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const float w = in.size.x, h = in.size.y;
  // The variant holds type, rarity and upgrade at positions 0, 1 and 2, and all three are compared
  // as exact strings.
  const std::string type = variant_part(in.variant, 0);
  const std::string rarity = variant_part(in.variant, 1);
  const std::string upgrade = variant_part(in.variant, 2);
  // Attack and defence have colours of their own; skill and every other type fall back to gold.
  const Color accent = type == "攻击" ? Palette::RED : type == "防御" ? Palette::BLUE_GRAY : Palette::GOLD;
  const Vec2 centre(0.5f * w, 0.52f * h);

  line(c, {14, 40}, {w - 14, 40}, with_alpha(accent, 0.34f), 1);
  line(c, {14, h - 30}, {w - 14, h - 30}, with_alpha(accent, 0.22f), 1);

  // Each bracket runs 9 px along both edges from its corner point, toward the inside.
  const Color bracket = with_alpha(accent, 0.48f);
  struct Corner {
    Vec2 p, along_x, along_y;
  };
  // The direction vectors point inwards and have length 1, so the 9 in the loop is a length in
  // pixels: the top right bracket goes from (w - 11, 11) to (w - 20, 11) and to (w - 11, 20).
  const Corner corners[] = {{{11, 11}, {1, 0}, {0, 1}},
                            {{w - 11, 11}, {-1, 0}, {0, 1}},
                            {{11, h - 11}, {1, 0}, {0, -1}},
                            {{w - 11, h - 11}, {-1, 0}, {0, -1}}};
  for (const Corner& k : corners) {
    line(c, k.p, k.p + k.along_x * 9.0f, bracket, 1.3f);
    line(c, k.p, k.p + k.along_y * 9.0f, bracket, 1.3f);
  }

  // A faint emblem for the type; any type but these three gets none.
  if (type == "攻击") {
    line(c, centre + Vec2(-30, 27), centre + Vec2(29, -32), with_alpha(accent, 0.085f), 9);
    line(c, centre + Vec2(-19, 34), centre + Vec2(38, -23), with_alpha(Palette::INK, 0.045f), 3);
  } else if (type == "技能") {
    for (float r : {24.0f, 32.0f, 39.0f})
      c.draw_arc(centre, r, 0.12f * PI, 1.86f * PI, 0, with_alpha(accent, 0.07f), 2.0f, true);
  } else if (type == "防御") {
    std::vector<Vec2> shield = {{-29, -28}, {-24, 17}, {0, 42}, {24, 17}, {29, -28}};
    // The points are written about the origin and moved here. The outline is open, so the shield's
    // top edge has no stroke.
    for (Vec2& p : shield) p = centre + p;
    c.draw_polyline(shield, with_alpha(accent, 0.075f), 6.0f, true, false);
  }

  // An unknown rarity counts as the lowest and shows one dot. Halving in float centres even counts
  // too: two dots sit at -4.5 and 4.5, three at -9, 0 and 9.
  const int dots = rarity == "稀有" ? 3 : rarity == "罕见" ? 2 : 1;
  for (int i = 0; i < dots; ++i)
    c.draw_circle({w / 2 + 9.0f * (i - (dots - 1) / 2.0f), h - 15}, 2, with_alpha(accent, 0.62f), true);

  if (upgrade == "upgraded") c.draw_ring({w - 20, 20}, 8, with_alpha(Palette::GOLD, 0.82f), 2.0f, true);
}

void paint_collection_lock(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const float w = in.size.x, h = in.size.y;
  const Vec2 centre(0.5f * w, 0.48f * h);
  const Color accent = stage_accent(in.variant);
  // Two half circles 3 px apart double the shackle's line. Their ends at y -15 come down to the
  // body's top at -14. The lock itself has a fixed pixel size, whereas paint_character_lock
  // scales.
  c.draw_arc(centre + Vec2(-2, -15), 18, PI, 2 * PI, 0, with_alpha(accent, 0.46f), 2.2f, true);
  c.draw_arc(centre + Vec2(1, -15), 18, PI, 2 * PI, 0, with_alpha(accent, 0.46f), 2.2f, true);
  const Rect2 body(centre + Vec2(-24, -14), {48, 42});
  c.draw_rect(body, with_alpha(accent, 0.055f), true, 1.0f, true);
  c.draw_rect(body, with_alpha(accent, 0.52f), false, 2.2f, true);
  c.draw_circle(centre + Vec2(0, 5), 4, with_alpha(accent, 0.58f), true);
  line(c, centre + Vec2(0, 8), centre + Vec2(0, 17), with_alpha(accent, 0.58f), 3);
  for (float y : {30.0f, h - 31}) line(c, {16, y}, {w - 16, y}, with_alpha(accent, 0.13f), 1);
}

void paint_character_lock(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const float w = in.size.x, h = in.size.y;
  // Lengths and outline widths are multiplied by u, which is 1 when the shorter side is 180. On
  // 240 by 90 it is 0.5, so the shackle has radius 17 and a stroke of 2.5.
  const float u = std::min(w, h) / 180.0f;
  const Vec2 centre(0.5f * w, 0.46f * h);
  const Color colour = rgb_hex(0x4f514d);
  c.draw_arc(centre + Vec2(0, -27 * u), 34 * u, PI, 2 * PI, 0, colour, 5 * u, true);
  const Rect2 body(centre + Vec2(-43 * u, -24 * u), {86 * u, 72 * u});
  c.draw_rect(body, with_alpha(colour, 0.08f), true, 1.0f, true);
  c.draw_rect(body, colour, false, 4 * u, true);
  c.draw_circle(centre + Vec2(0, 7 * u), 7 * u, colour, true);
  line(c, centre + Vec2(0, 13 * u), centre + Vec2(0, 28 * u), colour, 6 * u);
}

// Variants other than deck and settings draw nothing.
void paint_header_icon(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const Vec2 centre = in.size * 0.5f;
  if (in.variant == "deck") {
    for (Vec2 step : {Vec2(-5, -4), Vec2(-1, 0), Vec2(3, 4)}) {
      const Vec2 tl = centre + Vec2(-10, -14) + step;
      c.draw_rect(Rect2(tl, {20, 26}), Palette::BLUE_GRAY, false, 2.0f, true);
      line(c, tl + Vec2(4, 6), tl + Vec2(16, 6), with_alpha(Palette::BLUE_GRAY, 0.62f), 1.2f);
    }
  } else if (in.variant == "settings") {
    c.draw_ring(centre, 10.5f, Palette::INK, 2.2f, true);
    c.draw_ring(centre, 3.6f, Palette::INK, 2.0f, true);
    for (int k = 0; k < 8; ++k) {
      const Vec2 d(std::cos(k * PI / 4), std::sin(k * PI / 4));
      // Teeth start at radius 10, inside the outer ring's stroke of 9.4 to 11.6, so no gap shows
      // between ring and tooth.
      line(c, centre + d * 10.0f, centre + d * 14.0f, Palette::INK, 2.5f);
    }
  }
}

void paint_energy_icon(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const float side = std::min(in.size.x, in.size.y);
  // The flame is designed for 22 px and only ever shrinks: a side of 11 gives 0.5, a side of 44
  // still 1.
  const float s = std::min(1.0f, side / 22.0f);
  // Below 24 px the flame stands still. From there on f swings between 0.94 and 1.06 and moves
  // only the tip, between -8.46 and -9.54.
  const float f = side >= 24 ? static_cast<float>(1.0 + 0.06 * std::sin(7.5 * in.t)) : 1.0f;
  const Vec2 centre = in.size * 0.5f;
  std::vector<Vec2> flame = {{0, -9 * f}, {-6, -1}, {-4, 6}, {0, 9}, {5, 5}, {6, -2}, {2, -6}};
  for (Vec2& p : flame) p = centre + p * s;
  c.draw_polyline(flame, in.energy, 2.2f * s, true, true);
  c.draw_arc(centre + Vec2(0, 3 * s), 3.2f * s, PI, 2 * PI, 0, scale_alpha(in.energy, 0.72f), 1.5f * s, true);
}

void paint_intent_icon(Canvas& c, const PictureInput& in) {
  const std::string& v = in.variant;
  // Checked before the box is begun, so an unknown name returns with nothing to end. It also lets
  // the last else below stand for freeze alone.
  if (v != "attack" && v != "block" && v != "buff" && v != "freeze") return;
  if (!begin_square_box(c, in.size, 32)) return;
  if (v == "attack") {
    _draw_icon_sword(c, {-10, 11}, {10, -10}, Palette::RED);
    line(c, {-11, 7}, {-7, 11}, with_alpha(Palette::RED, 0.55f), 1.4f);
  } else if (v == "block") {
    const std::vector<Vec2> shield = {{-10, -10}, {0, -14}, {10, -10}, {8, 5}, {0, 13}, {-8, 5}};
    c.draw_polygon(shield, with_alpha(Palette::BLUE_GRAY, 0.08f), true);
    c.draw_polyline(shield, Palette::BLUE_GRAY, 2.2f, true, true);
    const std::vector<Vec2> tick = {{-5, -1}, {-1, 4}, {6, -5}};
    c.draw_polyline(tick, Palette::BLUE_GRAY, 1.8f, true, false);
  } else if (v == "buff") {
    const Color dark = rgb_hex(0x8d6517);
    const std::vector<Vec2> arrow = {{0, -14}, {-8, -4}, {-3, -4}, {-3, 8}, {3, 8}, {3, -4}, {8, -4}};
    c.draw_polygon(arrow, dark, true);
    c.draw_polyline(arrow, with_alpha(Palette::GOLD, 0.96f), 1.4f, true, true);
    line(c, {-10, 11}, {10, 11}, dark, 3);
    line(c, {0, 8}, {0, 11}, dark, 3);
  } else {
    // Three lines through the centre, 60 degrees apart, make six arms. n is at right angles to d,
    // and side puts barbs at both ends: on the first axis, side 1, they run from (9, 0) to (5, 3)
    // and (5, -3).
    for (int axis = 0; axis < 3; ++axis) {
      const float a = axis * PI / 3;
      const Vec2 d(std::cos(a), std::sin(a));
      const Vec2 n(-d.y, d.x);
      line(c, d * -13.0f, d * 13.0f, Palette::BLUE_GRAY, 2);
      for (float side : {1.0f, -1.0f}) {
        const Vec2 dd = d * side;
        const Vec2 from = dd * 9.0f;
        line(c, from, dd * 5.0f + n * 3.0f, Palette::BLUE_GRAY, 1.4f);
        line(c, from, dd * 5.0f - n * 3.0f, Palette::BLUE_GRAY, 1.4f);
      }
    }
  }
  end_box(c);
}

void paint_ink_drop(Canvas& c, const PictureInput& in) {
  // No separate size check here: when begin_square_box returns false, nothing is drawn and end_box
  // is skipped.
  if (!begin_square_box(c, in.size, 32)) return;
  const std::vector<Vec2> drop = {{0, -13}, {-9, 1}, {-7, 9}, {0, 13}, {7, 9}, {9, 1}};
  c.draw_polygon(drop, with_alpha(Palette::RED, 0.15f), true);
  // Open: the edge from (9, 1) back to the tip carries no stroke.
  c.draw_polyline(drop, Palette::RED, 2.0f, true, false);
  c.draw_circle({-2.5f, 3}, 2.2f, with_alpha(Palette::RED, 0.72f), true);
  end_box(c);
}

}  // namespace qv

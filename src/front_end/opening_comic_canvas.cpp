/*
 * Paints seven comic pages as vector shapes and animates four of them. setup picks a page and
 * zeroes the clock, process advances the clock and asks for a redraw on moving pages, and draw
 * turns the page number into a sequence of paint steps. Still shapes come from functions that take
 * no clock value, so draw can hand them to the canvas cache under a key of page, size and run
 * name. Shapes that depend on the clock go straight onto the canvas on each draw. Paint order is
 * stacking order, so pages 2, 5 and 6 split their still shapes into one run before the moving ones
 * and one after.
 */
#include "front_end/opening_comic_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "game/palette.h"
#include "platform/canvas.h"

namespace qv {

namespace {

constexpr Color INK = Palette::INK;
constexpr Color PAPER = Palette::PAPER;
constexpr Color RED = Palette::RED;
constexpr Color GOLD = Palette::GOLD;
constexpr Color BLUE_GRAY = Palette::BLUE_GRAY;
constexpr Color GREEN = rgb_hex(0x44614a);
constexpr float PI = std::numbers::pi_v<float>;

Color at(Color c, float alpha) {
  return with_alpha(c, alpha);
}

// The sine is taken in double and only the result is narrowed, so a phase built from a clock that
// keeps growing does not lose precision before the sine.
float sinf_(double x) {
  return static_cast<float>(std::sin(x));
}

void line(Canvas& c, Vec2 a, Vec2 b, Color color, float width) {
  c.draw_line(a, b, color, width, true);
}

// An open polyline: n points, n - 1 segments.
void open_line(Canvas& c, std::initializer_list<Vec2> pts, Color color, float width) {
  const std::vector<Vec2> v(pts);
  c.draw_polyline(v, color, width, true, false);
}
// For points built in a loop. A braced list of points picks the overload above, because
// initializer_list matches it without a conversion.
void open_line(Canvas& c, const std::vector<Vec2>& v, Color color, float width) {
  c.draw_polyline(v, color, width, true, false);
}

// Filled whole, then stroked open through the same points.
void filled_open(Canvas& c, const std::vector<Vec2>& v, Color fill, Color stroke, float width) {
  // The fill closes the shape by itself, while the stroke leaves out the edge from the last point
  // back to the first. The choice of first point therefore decides which side stays bare: a tower
  // storey has no line along its floor, a figure none across its shoulders.
  c.draw_polygon(v, fill, true);
  open_line(c, v, stroke, width);
}

// The fill goes first so that a translucent fill cannot tint the inner half of the stroke.
void outlined_rect(Canvas& c, const Rect2& r, Color fill, Color stroke, float width) {
  c.draw_rect(r, fill, true);
  c.draw_rect(r, stroke, false, width, true);
}

// The last two arguments are a width and a height, not a second corner.
Rect2 R(float x, float y, float w, float h) {
  return Rect2(Vec2(x, y), Vec2(w, h));
}

// --- Shared routines --------------------------------------------------------------------------------

void panel(Canvas& c, const Rect2& r, Color accent = INK, Color fill = at(PAPER, 0.48f)) {
  c.draw_rect(r, fill, true);
  c.draw_rect(r, at(accent, 0.78f), false, 2.4f, true);
  const float x = r.position.x, y = r.position.y, w = r.size.x, h = r.size.y;
  line(c, Vec2(x + 7, y + h + 5), Vec2(x + w - 8, y + h + 5), at(INK, 0.24f), 1);
}

// p is the left end of the upper rule. The lower one, 4 further down, covers 72% of the width:
// 194.4 for a width of 270.
void caption_rule(Canvas& c, Vec2 p, float width, Color accent = GOLD) {
  line(c, p, p + Vec2(width, 0), at(accent, 0.72f), 2);
  line(c, p + Vec2(0, 4), p + Vec2(0.72f * width, 4), at(INK, 0.24f), 1);
}

// base is the middle of the ground line, and y grows downwards, so the storeys climb into negative
// y. Translating before scaling keeps base fixed on the page whatever the scale; the push and pop
// keep the transform from leaking into later shapes.
void draw_tower(Canvas& c, Vec2 base, float scale, Color accent) {
  c.push();
  c.translate(base);
  c.scale(scale);
  for (int k = 0; k < 5; ++k) {
    // f is the floor of storey k and r the level its roof hangs from. Storey 0 has f = 0 and r =
    // -52, and its roof peaks at r - 12 = -64, exactly the floor of storey 1. Changing the 64, the
    // 52 or the 12 alone opens a gap or an overlap.
    const float f = -64.0f * static_cast<float>(k);
    const float r = f - 52;
    // Half the width at the floor, from 125 down to 57 at the top storey. There the walls lean in
    // to 44, which still clears the outer windows, whose far edges are at 32.
    const float hw = 125.0f - 17.0f * static_cast<float>(k);
    filled_open(c, {Vec2(-hw, f), Vec2(-hw + 13, r + 13), Vec2(hw - 13, r + 13), Vec2(hw, f)},
                at(PAPER, 0.30f), INK, 2.3f);
    open_line(c,
              {Vec2(-hw - 9, r + 16), Vec2(-0.45f * hw, r + 2), Vec2(0, r - 12), Vec2(0.45f * hw, r + 2),
               Vec2(hw + 9, r + 16)},
              INK, 2.6f);
    for (float x : {-28.0f, 0.0f, 28.0f}) c.draw_rect(R(x - 4, r + 26, 8, 13), at(accent, 0.22f), true);
  }
  c.draw_rect(R(-25, -35, 50, 42), at(INK, 0.12f), true);
  // PI to 2 * PI is the upper half of the circle, because y points down. Its radius of 25 matches
  // the half width of the doorway, so the arch ends where the two side lines begin.
  c.draw_arc(Vec2(0, -35), 25, PI, 2 * PI, 0, INK, 2.4f, true);
  line(c, Vec2(-25, -35), Vec2(-25, 7), INK, 2.4f);
  line(c, Vec2(25, -35), Vec2(25, 7), INK, 2.4f);
  line(c, Vec2(-7, -7), Vec2(7, -7), accent, 2.3f);
  line(c, Vec2(0, -285), Vec2(0, -322), INK, 2.2f);
  // Radius 4 around y = -326 puts the bottom of the ball at -322, the tip of the mast.
  c.draw_circle(Vec2(0, -326), 4, RED);
  c.pop();
}

// Every position and radius is a fraction of r, but the stroke widths are fixed, so a seal whose
// radius changes over time keeps the same line weight.
void draw_seal(Canvas& c, Vec2 center, float r, Color accent) {
  c.draw_circle(center, r, at(PAPER, 0.76f));
  c.draw_ring(center, r, accent, 3);
  c.draw_ring(center, 0.78f * r, at(accent, 0.62f), 1.4f);
  line(c, center + Vec2(-0.52f * r, 0.35f * r), center + Vec2(0.5f * r, -0.38f * r), accent, 2.2f);
  line(c, center + Vec2(-0.2f * r, -0.58f * r), center + Vec2(0.16f * r, 0.6f * r), accent, 2.2f);
  c.draw_circle(center, 0.1f * r, at(accent, 0.62f));
}

void draw_creature(Canvas& c, Vec2 center, float scale, Color accent) {
  c.push();
  c.translate(center);
  c.scale(scale);
  c.draw_circle(Vec2(0, -38), 29, at(accent, 0.11f));
  c.draw_ring(Vec2(0, -38), 29, accent, 2.6f);
  // The unstroked edge runs between the shoulders at y = -10, where the head circle, centred at
  // -38 with radius 29, reaches down to -9 and hides the opening.
  filled_open(c, {Vec2(-32, -10), Vec2(-55, 78), Vec2(0, 55), Vec2(55, 78), Vec2(32, -10)}, at(accent, 0.10f),
              accent, 3);
  c.draw_circle(Vec2(-10, -40), 3, INK);
  c.draw_circle(Vec2(10, -40), 3, INK);
  line(c, Vec2(-23, 77), Vec2(-34, 110), INK, 2.8f);
  line(c, Vec2(23, 77), Vec2(34, 110), INK, 2.8f);
  c.pop();
}

// The body is the same for each pose; pose only selects what the figure holds. Any value other
// than 0, 1 or 2 gives the staff. accent tints the robe and colours the book, while the other
// objects keep fixed colours.
void draw_figure(Canvas& c, Vec2 center, float scale, Color accent, int pose) {
  c.push();
  c.translate(center);
  c.scale(scale);
  c.draw_circle(Vec2(0, -54), 25, at(PAPER, 0.68f));
  c.draw_ring(Vec2(0, -54), 25, INK, 2.3f);
  filled_open(c, {Vec2(-22, -25), Vec2(-42, 72), Vec2(0, 90), Vec2(42, 72), Vec2(22, -25)}, at(accent, 0.10f),
              INK, 2.8f);
  line(c, Vec2(-15, 85), Vec2(-27, 119), INK, 2.8f);
  line(c, Vec2(15, 85), Vec2(27, 119), INK, 2.8f);
  switch (pose) {
    case 0:  // raised wand
      line(c, Vec2(21, -2), Vec2(72, -67), RED, 4);
      c.draw_circle(Vec2(75, -71), 9, at(RED, 0.32f));
      break;
    case 1:  // raised blade
      line(c, Vec2(-25, 10), Vec2(-70, -45), BLUE_GRAY, 3.4f);
      open_line(c, {Vec2(-77, -49), Vec2(-62, -58), Vec2(-66, -38)}, BLUE_GRAY, 2);
      break;
    case 2:  // book, in the figure's accent
      outlined_rect(c, R(30, 17, 39, 51), at(accent, 0.12f), accent, 2.2f);
      break;
    default:  // staff
      line(c, Vec2(-18, 8), Vec2(68, -22), GOLD, 3.7f);
      c.draw_circle(Vec2(73, -24), 12, at(GOLD, 0.18f));
      break;
  }
  c.pop();
}

// --- Pages: still runs and moving shapes, in paint order --------------------------------------------

void page_tower(Canvas& c) {
  panel(c, R(42, 54, 730, 426), BLUE_GRAY, at(PAPER, 0.34f));
  panel(c, R(798, 54, 400, 196), GOLD, at(PAPER, 0.52f));
  panel(c, R(798, 274, 400, 206), RED, at(PAPER, 0.52f));
  draw_tower(c, Vec2(395, 425), 1.02f, BLUE_GRAY);
  // The positions are integers because the height is taken from x % 3: the remainders 0, 1, 2, 1
  // give heights of 42, 53, 64 and 53. Moving a house can therefore change its height. All stand
  // on y = 425, the same ground as the tower.
  for (int x : {126, 214, 578, 670}) {
    const float fx = static_cast<float>(x);
    const float h = 42.0f + 11.0f * static_cast<float>(x % 3);
    c.draw_rect(R(fx, 425 - h, 58, h), at(BLUE_GRAY, 0.08f), true);
    open_line(c, {Vec2(fx - 7, 425 - h), Vec2(fx + 29, 425 - h - 18), Vec2(fx + 66, 425 - h)}, INK, 2);
    for (float y : {400.0f, 382.0f}) {
      c.draw_rect(R(fx + 15, y, 8, 10), at(GOLD, 0.30f), true);
      c.draw_rect(R(fx + 37, y, 8, 10), at(GOLD, 0.18f), true);
    }
  }
  caption_rule(c, Vec2(835, 224), 270, GOLD);
  draw_seal(c, Vec2(998, 150), 58, GOLD);
  outlined_rect(c, R(866, 312, 260, 122), at(PAPER, 0.82f), INK, 2);
  for (int i = 0; i < 5; ++i) {
    const float y = 335.0f + 17.0f * static_cast<float>(i);
    // The fifth line stops 18 short, like the last line of a paragraph.
    line(c, Vec2(888, y), Vec2(i == 4 ? 1068 : 1086, y), at(INK, 0.34f), 1.5f);
  }
  c.draw_circle(Vec2(1090, 414), 4, RED);
}

void page_storm_still(Canvas& c) {
  panel(c, R(42, 54, 530, 426), RED, at(PAPER, 0.26f));
  panel(c, R(594, 54, 604, 196), BLUE_GRAY, at(PAPER, 0.42f));
  panel(c, R(594, 274, 604, 206), GOLD, at(PAPER, 0.42f));
  draw_tower(c, Vec2(300, 448), 0.78f, RED);
  // The sine of the index serves as a fixed pattern of slants, so the run looks the same whenever
  // it is painted. The last line starts at x = 546 and leans by less than 13, which keeps it
  // inside the panel's right edge at 572.
  for (int i = 0; i < 18; ++i) {
    const float x = 70.0f + 28.0f * static_cast<float>(i);
    line(c, Vec2(x, 70), Vec2(x + 13 * sinf_(i), 212), at(RED, 0.22f), 2);
  }
  // Each mark is two crossing strokes around m. The centres run from x = 660 to 1129, and the sine
  // moves them at most 19 above or below y = 150.
  for (int i = 0; i < 8; ++i) {
    const Vec2 m(660.0f + 67.0f * static_cast<float>(i), 150 + 19 * sinf_(i));
    line(c, m + Vec2(-18, -14), m + Vec2(19, 13), at(INK, 0.46f), 2.5f);
    line(c, m + Vec2(12, -18), m + Vec2(-14, 18), at(RED, 0.58f), 2);
  }
  // The left side, from (635, 438) back to (670, 315), is the edge that gets no stroke.
  filled_open(c, {Vec2(670, 315), Vec2(1095, 315), Vec2(1144, 438), Vec2(635, 438)}, at(PAPER, 0.85f), INK,
              2);
  for (int n = 0; n < 5; ++n) {
    const float y = 343.0f + 17.0f * static_cast<float>(n);
    line(c, Vec2(700, y), Vec2(n % 2 == 1 ? 975 : 900, y), at(INK, 0.32f), 1.4f);
  }
  line(c, Vec2(972, 376), Vec2(1060, 376), RED, 3);
  line(c, Vec2(984, 394), Vec2(1033, 394), RED, 3);
}

// Five wave lines of twelve points each, from x = 44 to 1177, drawn over the lower edge of the
// panels. The phase does not depend on w, so the lines rise and fall together, 7 apart. The motion
// repeats after about 4.5 units of the clock (2 pi / 1.4).
void page_storm_tide(Canvas& c, double pulse) {
  for (int w = 0; w < 5; ++w) {
    std::vector<Vec2> pts;
    for (int s = 0; s < 12; ++s)
      pts.emplace_back(44.0f + 103.0f * static_cast<float>(s),
                       474.0f + 7.0f * static_cast<float>(w) + 4 * sinf_(1.7 * s + 1.4 * pulse));
    // Each lower line is fainter, from alpha 0.16 down to 0.088. A tenth line would bring the
    // alpha below zero.
    open_line(c, pts, at(INK, 0.16f - 0.018f * static_cast<float>(w)), 2);
  }
}

void page_city_buildings(Canvas& c) {
  panel(c, R(42, 54, 746, 426), BLUE_GRAY, at(PAPER, 0.34f));
  panel(c, R(810, 54, 388, 196), GOLD, at(PAPER, 0.48f));
  panel(c, R(810, 274, 388, 206), RED, at(PAPER, 0.44f));
  constexpr std::array<float, 4> heights = {226, 278, 205, 250};
  for (int b = 0; b < 4; ++b) {
    const float x = 70.0f + 174.0f * static_cast<float>(b);
    // The buildings share the ground at y = 444, so the roof level follows from the height: 226
    // gives t = 218. Everything on the front is placed from t, and the lower windows end at t +
    // 188, which still fits the shortest building of 205.
    const float t = 444.0f - heights[static_cast<size_t>(b)];
    outlined_rect(c, R(x, t, 142, heights[static_cast<size_t>(b)]), at(BLUE_GRAY, 0.055f), at(INK, 0.46f), 2);
    open_line(c, {Vec2(x - 8, t + 2), Vec2(x + 71, t - 28), Vec2(x + 150, t + 2)}, INK, 2.3f);
    outlined_rect(c, R(x + 20, t + 34, 102, 38), at(PAPER, 0.90f), at(INK, 0.40f), 1.6f);
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 2; ++col)
        outlined_rect(
            c, R(x + 24 + 62.0f * static_cast<float>(col), t + 96 + 58.0f * static_cast<float>(row), 28, 34),
            at(GOLD, 0.10f), at(INK, 0.30f), 1.3f);
  }
}

void page_city_folk(Canvas& c, double pulse) {
  for (int x : {142, 300, 492, 676}) {
    const float fx = static_cast<float>(x);
    // Adding x, taken as radians, gives each person a different phase so that they do not bob in
    // step.
    const float sway = 1.2f * sinf_(0.8 * pulse + x);
    c.draw_circle(Vec2(fx, 385 + sway), 15, at(PAPER, 0.88f));
    c.draw_ring(Vec2(fx, 385 + sway), 15, at(INK, 0.54f), 1.8f);
    // Only the upper end of the body moves, 1 below the head's lower edge, so head and body stay
    // joined while the feet rest on y = 448. The arms are fixed too, which goes unnoticed with a
    // sway of 1.2 at most.
    line(c, Vec2(fx, 401 + sway), Vec2(fx, 448), at(INK, 0.52f), 3);
    line(c, Vec2(fx, 416), Vec2(fx - 18, 434), at(INK, 0.42f), 2);
    line(c, Vec2(fx, 416), Vec2(fx + 18, 434), at(INK, 0.42f), 2);
  }
}

void page_city_letters(Canvas& c) {
  outlined_rect(c, R(856, 84, 296, 136), at(PAPER, 0.90f), at(INK, 0.48f), 1.8f);
  for (int n = 0; n < 5; ++n) {
    const float y = 108.0f + 20.0f * static_cast<float>(n);
    line(c, Vec2(882, y), Vec2(n == 0 || n == 4 ? 1076 : 1118, y), at(INK, 0.26f), 1.4f);
  }
  // The nearly opaque paper patch has to come after the text lines: it covers the start of the
  // first one, at y = 108, and the red stroke then crosses the blank spot.
  c.draw_rect(R(878, 99, 92, 17), at(PAPER, 0.96f), true);
  line(c, Vec2(875, 118), Vec2(982, 94), at(RED, 0.42f), 2);
  // x is the middle of each arch. The half circle of radius 34 springs from y = 350, the top of
  // the tinted rectangle and of both side lines.
  for (int x : {880, 990, 1100}) {
    const float fx = static_cast<float>(x);
    c.draw_rect(R(fx - 34, 350, 68, 82), at(BLUE_GRAY, 0.08f), true);
    c.draw_arc(Vec2(fx, 350), 34, PI, 2 * PI, 0, at(INK, 0.54f), 2, true);
    line(c, Vec2(fx - 34, 350), Vec2(fx - 34, 432), at(INK, 0.54f), 2);
    line(c, Vec2(fx + 34, 350), Vec2(fx + 34, 432), at(INK, 0.54f), 2);
    line(c, Vec2(fx - 17, 380), Vec2(fx + 17, 380), at(PAPER, 0.95f), 5);
  }
}

void page_monsters(Canvas& c) {
  panel(c, R(42, 54, 680, 426), BLUE_GRAY, at(PAPER, 0.34f));
  panel(c, R(744, 54, 454, 426), RED, at(PAPER, 0.34f));
  // Each step goes 46 right and 48 up. The last starts at (358, 154), and its short slanted stroke
  // ends at x = 708, inside the panel's edge at 722.
  for (int s = 0; s < 7; ++s) {
    const Vec2 p(82.0f + 46.0f * static_cast<float>(s), 442.0f - 48.0f * static_cast<float>(s));
    line(c, p, p + Vec2(330, 0), at(INK, 0.52f), 3);
    line(c, p + Vec2(330, 0), p + Vec2(350, -34), at(INK, 0.42f), 2);
  }
  for (int i = 0; i < 9; ++i) {
    // Without a push and pop for each card, the shifts and turns would add up from one card to the
    // next.
    c.push();
    c.translate(Vec2(135.0f + 50.0f * static_cast<float>(i), 118 + 42 * sinf_(i)));
    // The angles cycle through -0.32, -0.02 and 0.28 radians.
    c.rotate(-0.32f + 0.3f * static_cast<float>(i % 3));
    outlined_rect(c, R(-15, -22, 30, 44), at(PAPER, 0.82f), at(INK, 0.42f), 1.3f);
    line(c, Vec2(-9, -7), Vec2(8, -7), at(RED, 0.65f), 2);
    line(c, Vec2(-9, 2), Vec2(6, 2), at(INK, 0.28f), 1);
    c.pop();
  }
  draw_creature(c, Vec2(877, 354), 0.82f, INK);
  draw_creature(c, Vec2(1030, 220), 0.68f, RED);
  draw_creature(c, Vec2(1117, 397), 0.55f, BLUE_GRAY);
  for (int x : {796, 905, 1012, 1125}) {
    const float fx = static_cast<float>(x);
    line(c, Vec2(fx, 455), Vec2(fx + 32, 455), at(INK, 0.33f), 1.5f);
  }
}

void page_adventurers(Canvas& c) {
  panel(c, R(42, 54, 1156, 244), GOLD, at(PAPER, 0.38f));
  panel(c, R(42, 324, 270, 156), RED, at(PAPER, 0.45f));
  panel(c, R(330, 324, 270, 156), BLUE_GRAY, at(PAPER, 0.45f));
  panel(c, R(618, 324, 270, 156), GREEN, at(PAPER, 0.45f));
  panel(c, R(906, 324, 292, 156), GOLD, at(PAPER, 0.45f));
  draw_tower(c, Vec2(620, 292), 0.47f, GOLD);
  const std::array<std::pair<float, Color>, 4> figures = {
      {{168, RED}, {454, BLUE_GRAY}, {742, GREEN}, {1040, GOLD}}};
  // The index picks the place and colour and is also the pose, so reordering the array changes
  // which colour goes with which object.
  for (int i = 0; i < 4; ++i)
    draw_figure(c, Vec2(figures[static_cast<size_t>(i)].first, 425), 0.62f,
                figures[static_cast<size_t>(i)].second, i);
  // The ground lines are 146 long and centred 7 to the right of the figures: 175 for the figure at
  // 168.
  for (int x : {175, 461, 749, 1047}) {
    const float fx = static_cast<float>(x);
    line(c, Vec2(fx - 73, 460), Vec2(fx + 73, 460), at(INK, 0.25f), 1);
  }
}

// Shared by the paths, which are in a still run, and the moving seal that draw places over their
// meeting point. Both must use the same point or the paths miss the seal.
constexpr Vec2 COVENANT_CENTER(620, 268);

void page_covenant_paths(Canvas& c) {
  panel(c, R(42, 54, 1156, 426), GOLD, at(PAPER, 0.36f));
  const Vec2 C = COVENANT_CENTER;
  struct Path {
    Vec2 from, via;
    Color color;
  };
  const std::array<Path, 4> paths = {{{Vec2(246, 174), Vec2(410, 220), RED},
                                      {Vec2(994, 174), Vec2(830, 220), BLUE_GRAY},
                                      {Vec2(270, 414), Vec2(430, 342), GREEN},
                                      {Vec2(970, 414), Vec2(810, 342), GOLD}}};
  for (const Path& p : paths) {
    open_line(c, {p.from, p.via, C}, at(p.color, 0.72f), 3.2f);
    // The dots split the way from via to the centre into quarters. On the red path they are at
    // (462.5, 232), (515, 244) and (567.5, 256); the third is about 54 from the centre and ends up
    // under the seal.
    for (int k = 1; k <= 3; ++k)
      c.draw_circle(p.via + (C - p.via) * (static_cast<float>(k) / 4.0f), 4, at(p.color, 0.62f));
  }
  // Four sheets form a fan: the x offsets are -70, -25, 20 and 65, the outer two sit 12 lower than
  // the inner two, and the angles go from -0.32 to 0.31. Each later sheet overlaps the one before.
  for (int k = 0; k < 4; ++k) {
    const float fk = static_cast<float>(k);
    c.push();
    c.translate(C + Vec2(-70 + 45 * fk, 24 + 12 * std::fabs(fk - 1.5f)));
    c.rotate(-0.32f + 0.21f * fk);
    filled_open(c, {Vec2(-48, -58), Vec2(42, -58), Vec2(52, 45), Vec2(19, 55), Vec2(-10, 47), Vec2(-49, 56)},
                at(PAPER, 0.90f), at(INK, 0.48f), 1.5f);
    for (int j = 0; j < 4; ++j) {
      const float y = -30.0f + 17.0f * static_cast<float>(j);
      line(c, Vec2(-31, y), Vec2(29 - 4.0f * static_cast<float>(j), y), at(INK, 0.28f), 1.2f);
    }
    c.pop();
  }
}

void page_covenant_figures(Canvas& c) {
  draw_figure(c, Vec2(170, 230), 0.48f, RED, 0);
  draw_figure(c, Vec2(1072, 230), 0.48f, BLUE_GRAY, 1);
  draw_figure(c, Vec2(214, 402), 0.44f, GREEN, 2);
  draw_figure(c, Vec2(1028, 402), 0.44f, GOLD, 3);
  line(c, Vec2(400, 102), Vec2(840, 102), at(INK, 0.22f), 1.2f);
  line(c, Vec2(400, 438), Vec2(840, 438), at(INK, 0.22f), 1.2f);
}

void page_first_stroke_scene(Canvas& c) {
  panel(c, R(42, 54, 760, 426), RED, at(PAPER, 0.30f));
  panel(c, R(824, 54, 374, 426), GOLD, at(PAPER, 0.46f));
  draw_tower(c, Vec2(382, 450), 0.82f, RED);
  draw_figure(c, Vec2(215, 398), 0.8f, RED, 0);
}

// Twelve points from x = 150 to 612, at most 2 away from y = 456. The motion repeats after 2 pi
// units of the clock.
void page_first_stroke_line(Canvas& c, double pulse) {
  std::vector<Vec2> pts;
  for (int s = 0; s < 12; ++s)
    pts.emplace_back(150.0f + 42.0f * static_cast<float>(s), 456 + 2 * sinf_(1.1 * s + pulse));
  open_line(c, pts, RED, 3);
}

void page_first_stroke_seal(Canvas& c) {
  // The centre has to match that of the halo drawn in draw, or the halo shows as a lopsided rim.
  draw_seal(c, Vec2(1005, 222), 72, RED);
  for (int n = 0; n < 5; ++n) {
    const float fn = static_cast<float>(n);
    line(c, Vec2(884, 334 + 22 * fn), Vec2(1140 - 24 * fn, 334 + 22 * fn), at(INK, 0.34f), 1.6f);
  }
  line(c, Vec2(884, 446), Vec2(1112, 446), RED, 2.5f);
}

}  // namespace

OpeningComicCanvas::OpeningComicCanvas() : Control("OpeningComicCanvas") {
  // Lets the pointer through to whatever lies beneath, as the picture has nothing to click.
  set_mouse_filter(MouseFilter::ignore);
}

OpeningComicCanvas* OpeningComicCanvas::setup(int page) {
  // Out-of-range pages end up at the nearest one: -1 gives 0 and 9 gives 6. draw relies on this,
  // since its default branch is page 6.
  page_ = std::clamp(page, 0, 6);
  pulse_ = 0.0;
  set_mouse_filter(MouseFilter::ignore);
  set_process(true);
  queue_redraw();
  return this;
}

// Must list exactly the pages whose branch in draw uses the clock. A moving page left out would
// stand still until something else caused a redraw.
bool OpeningComicCanvas::page_moves(int page) {
  return page == 1 || page == 2 || page == 5 || page == 6;
}

void OpeningComicCanvas::process(double delta) {
  pulse_ += delta;
  // A still page looks the same at every time: no need to draw it again.
  if (page_moves(page_)) queue_redraw();
}

// Redraws on still pages as well, unlike process.
void OpeningComicCanvas::set_pulse(double pulse) {
  pulse_ = pulse;
  queue_redraw();
}

void OpeningComicCanvas::draw(Canvas& c) {
  const Vec2 size = get_size();
  const Rect2 bounds(Vec2(0, 0), size);
  // Page 5 at 1280 by 720 gives "opening_comic:5:1280x720", followed by ":a" or ":b". The size
  // belongs in the key because the frame follows it. The clock is not part of it, so a cached run
  // must not depend on pulse_.
  const std::string key_base = "opening_comic:" + std::to_string(page_) + ":" + std::to_string(int(size.x)) +
                               "x" + std::to_string(int(size.y));
  // Still runs are painted once into a cached sub-picture; the moving shapes go between them.
  // The paint functions may run after draw() returns (when the cache is filled): capture by value.
  auto still = [&](const char* run, std::function<void(Canvas&)> paint) {
    // Each run within a page needs its own name, as the name is all that separates their keys.
    // Without caching the same functions paint directly, in the same order.
    if (caching_) {
      c.draw_cached(key_base + ":" + run, bounds, std::move(paint));
    } else {
      paint(c);
    }
  };
  // Belongs to run "a" alone: its translucent paper would veil anything painted before it.
  auto frame = [size](Canvas& cv) {
    const Rect2 r(Vec2(18, 18), size - Vec2(36, 36));
    cv.draw_rect(r, at(PAPER, 0.72f), true);
    cv.draw_rect(r, at(INK, 0.58f), false, 2, true);
  };
  const double p = pulse_;
  switch (page_) {
    case 0:
      still("a", [frame](Canvas& cv) {
        frame(cv);
        page_tower(cv);
      });
      break;
    case 1:
      still("a", [frame](Canvas& cv) {
        frame(cv);
        page_storm_still(cv);
      });
      page_storm_tide(c, p);
      break;
    case 2:
      still("a", [frame](Canvas& cv) {
        frame(cv);
        page_city_buildings(cv);
      });
      page_city_folk(c, p);
      still("b", page_city_letters);
      break;
    case 3:
      still("a", [frame](Canvas& cv) {
        frame(cv);
        page_monsters(cv);
      });
      break;
    case 4:
      still("a", [frame](Canvas& cv) {
        frame(cv);
        page_adventurers(cv);
      });
      break;
    case 5:
      still("a", [frame](Canvas& cv) {
        frame(cv);
        page_covenant_paths(cv);
      });
      // The radius swings between 86 and 90. Painted after run "a", the seal covers the inner ends
      // of the paths and part of the sheets.
      draw_seal(c, COVENANT_CENTER, 88 + 2 * sinf_(1.2 * p), RED);
      still("b", page_covenant_figures);
      break;
    default:
      still("a", [frame](Canvas& cv) {
        frame(cv);
        page_first_stroke_scene(cv);
      });
      page_first_stroke_line(c, p);
      // The line and the halo lie far apart: an empty picture between them keeps them in two small
      // surfaces instead of one spanning the page between them.
      if (caching_) c.draw_cached(key_base + ":gap", Rect2(Vec2(0, 0), Vec2(1, 1)), [](Canvas&) {});
      // The halo's radius stays between 80 and 84, beyond the seal's 72. The seal comes on top in
      // run "b", so mostly the rim of the halo shows.
      c.draw_circle(Vec2(1005, 222), 82 + 2 * sinf_(1.5 * p), at(RED, 0.055f));
      still("b", page_first_stroke_seal);
      break;
  }
}

}  // namespace qv

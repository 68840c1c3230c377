// The front end's scenes: the main menu's tower (its crown ring swells with the idle clock), the
// town map of the hub, the hub's four buildings and the tower of the run intro. Control pixels,
// except inside the buildings, which scale their design units about an anchor.

#include <algorithm>
#include <cmath>
#include <string>

#include "render/design_box.h"
#include "render/pictures.h"
#include "render/scenes.h"
#include "render/shapes.h"

namespace qv {

namespace {

constexpr Color INK = Palette::INK;
constexpr Color PAPER = Palette::PAPER;
constexpr Color RED = Palette::RED;
constexpr Color GOLD = Palette::GOLD;
constexpr Color BLUE_GRAY = Palette::BLUE_GRAY;

// Strokes an open path: the last flag is the closing one, so the last point is not joined back to
// the first. N is deduced, which is why callers spell out std::array instead of a bare brace list.
template <size_t N>
void polyline(Canvas& c, const std::array<Vec2, N>& pts, const Color& col, float width) {
  c.draw_polyline(pts, col, width, true, false);
}
// Draws at once. The line() of shapes.h has the same name but only builds a table row; the leading
// Canvas argument is what picks this one.
void line(Canvas& c, Vec2 a, Vec2 b, const Color& col, float width) {
  c.draw_line(a, b, col, width, true);
}

// --- Main menu -----------------------------------------------------------------------------------

std::string size_text(Vec2 size) {
  // Cache key text at three decimals: 1280 by 720 gives 1280.000x720.000. Sizes that agree to
  // three decimals share a key, and snprintf cuts an overlong text instead of running past the
  // buffer.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3fx%.3f", static_cast<double>(size.x), static_cast<double>(size.y));
  return buf;
}

}  // namespace

// Tower, ring and cache bounds all start from this point, which keeps the ring on the tower's tip.
// On 1280 by 720 it is (627.2, 381.6).
Vec2 menu_centre(Vec2 size) {
  return {0.49f * size.x, 0.53f * size.y};
}

// One sine drives both values, so the ring is most opaque when widest: radius 8.8 to 11.2, alpha
// 0.42 to 0.82. It is taken in double and narrowed afterwards, because a large t in float would
// lose the fine steps between frames.
MenuRing menu_ring(double t) {
  const auto wave = static_cast<float>(std::sin(2.2 * t));
  return {10.0f * (1.0f + 0.12f * wave), 0.62f + 0.2f * wave};
}

// Reads nothing from the input but its size, and paint_menu's cache relies on that. The drawing is
// in fixed pixels about menu_centre: a larger control moves the tower but does not enlarge it.
void paint_menu_still(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const Vec2 m = menu_centre(in.size);
  // Offsets from the centre, mirrored left to right. The sixth point, (0, -270), is the tip where
  // paint_menu_ring puts its ring, so the two must change together.
  const std::array<Vec2, 11> outline = {{{-220, 232},
                                         {-165, 142},
                                         {-142, -95},
                                         {-76, -178},
                                         {-34, -232},
                                         {0, -270},
                                         {34, -232},
                                         {76, -178},
                                         {142, -95},
                                         {165, 142},
                                         {220, 232}}};
  std::array<Vec2, 11> silhouette{};
  for (size_t i = 0; i < outline.size(); ++i) silhouette[i] = m + outline[i];
  polyline(c, silhouette, INK, 4);
  // Eight floor lines, 51 px apart, whose half width shrinks from 154 to 80.5. The sine shifts
  // them unevenly by up to 8 px, yet the same way on every repaint.
  for (int f = 0; f < 8; ++f) {
    const auto ff = static_cast<float>(f);
    const float y = m.y + 172 - 51 * ff;
    const float half = 154 - 10.5f * ff;
    const float lean = 8 * std::sin(1.7f * ff);
    line(c, {m.x - half + lean, y}, {m.x + half + lean, y - 3}, INK.with_alpha(0.7f), 2);
    // A dashed line joins this floor to the next, leaving 8 px free at both ends of the 51 px gap.
    // The top floor has nothing above it, hence f < 7.
    if (f < 7)
      c.draw_dashed_line({m.x + lean, y - 8}, {m.x - 0.5f * lean, y - 43}, RED.with_alpha(0.5f), 2, 6, true);
  }
  for (float o : {-7.0f, 0.0f, 8.0f})
    line(c, m + Vec2(-245, 235 + o), m + Vec2(245, 235 + 0.3f * o), INK.with_alpha(0.36f), 1.2f);
}

void paint_menu_ring(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const MenuRing ring = menu_ring(in.t);
  c.draw_ring(menu_centre(in.size) + Vec2(0, -270), ring.radius, RED.with_alpha(ring.alpha), 3, true);
}

void paint_menu(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  // Only the ring changes: the tower is one shared sub-picture, placed again each frame.
  const Vec2 m = menu_centre(in.size);
  // The bounds cover the control and the whole tower, which keeps its pixel size and can stick out
  // of a small control. On 300 by 300 they run from (-103, -117) to (397, 409). The 250 and 276
  // leave a few pixels for stroke width; a wider drawing needs larger numbers.
  const Vec2 lo(std::min(-4.0f, m.x - 250), std::min(-4.0f, m.y - 276));
  const Vec2 hi(std::max(in.size.x + 4, m.x + 250), std::max(in.size.y + 4, m.y + 250));
  // Captured by value below, so the lambda does not depend on the caller's input staying alive,
  // and the current time stays out of the shared picture.
  PictureInput at_rest = in;
  at_rest.t = 0;
  // The key holds the size alone because the still painter reads nothing else. Should it start to
  // read another field, that field must join the key, or callers that differ in it would share one
  // picture.
  c.draw_cached(
      "menu|tower|" + size_text(in.size), Rect2(lo, hi - lo),
      [at_rest](Canvas& cc) { paint_menu_still(cc, at_rest); }, Transform2D(), Color(1, 1, 1, 1),
      draw::CacheScope::shared);
  paint_menu_ring(c, in);
}

// --- Town map ------------------------------------------------------------------------------------

void paint_hub(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  // Only the plaza with what hangs on it, the compass and the base line follow the size; all other
  // points are fixed pixels.
  const float w = in.size.x, h = in.size.y;
  // 1. The town's outline, open on the left where the river runs.
  polyline(c,
           std::array<Vec2, 12>{{{38, 137},
                                 {235, 112},
                                 {492, 124},
                                 {720, 108},
                                 {1008, 128},
                                 {1234, 154},
                                 {1218, 602},
                                 {1018, 625},
                                 {754, 614},
                                 {496, 625},
                                 {236, 608},
                                 {48, 584}}},
           INK.with_alpha(0.24f), 1.8f);
  // 2. Meadow.
  const std::array<Vec2, 6> meadow = {{{44, 432}, {230, 390}, {390, 426}, {420, 598}, {230, 610}, {56, 574}}};
  c.draw_polygon(meadow, BLUE_GRAY.with_alpha(0.06f), true);
  // 3. Hills and their contours.
  polyline(c,
           std::array<Vec2, 7>{
               {{360, 147}, {420, 116}, {492, 142}, {567, 108}, {646, 142}, {724, 116}, {790, 150}}},
           BLUE_GRAY.with_alpha(0.18f), 2.2f);
  for (float o : {14.0f, 25.0f, 36.0f})
    polyline(c,
             std::array<Vec2, 7>{{{350, 153 + o},
                                  {430, 124 + o},
                                  {500, 151 + o},
                                  {570, 118 + o},
                                  {650, 151 + o},
                                  {730, 124 + o},
                                  {800, 158 + o}}},
             BLUE_GRAY.with_alpha(0.085f), 1.1f);
  // 4. River, ripples and the bridge.
  polyline(c,
           std::array<Vec2, 9>{{{21, 162},
                                {47, 205},
                                {31, 252},
                                {56, 306},
                                {38, 361},
                                {60, 420},
                                {37, 478},
                                {63, 552},
                                {39, 612}}},
           BLUE_GRAY.with_alpha(0.38f), 3);
  polyline(c,
           std::array<Vec2, 9>{{{44, 159},
                                {70, 203},
                                {55, 253},
                                {80, 307},
                                {60, 365},
                                {83, 422},
                                {61, 482},
                                {88, 550},
                                {63, 612}}},
           BLUE_GRAY.with_alpha(0.2f), 1.2f);
  for (float y : {232.0f, 282.0f, 334.0f, 388.0f, 446.0f, 506.0f})
    line(c, {29, y}, {72, y + 4}, BLUE_GRAY.with_alpha(0.13f), 1.2f);
  line(c, {54, 396}, {147, 396}, RED.with_alpha(0.42f), 3);
  for (float x : {70.0f, 88.0f, 106.0f, 124.0f}) line(c, {x, 390}, {x + 8, 403}, INK.with_alpha(0.34f), 1.1f);
  // 5. Four roads into the plaza: the road's body, then its centre line.
  const Vec2 p(w / 2, 500);
  // Takes a span so that roads of five and of seven points share one body. The arrays passed in
  // are temporaries, so the span must not be kept after the call. The wide gold stroke goes first,
  // or it would tint the centre line.
  auto road = [&c](std::span<const Vec2> pts) {
    c.draw_polyline(pts, GOLD.with_alpha(0.24f), 13, true, false);
    c.draw_polyline(pts, INK.with_alpha(0.34f), 1.8f, true, false);
  };
  road(std::array<Vec2, 7>{
      {{174, 420}, {250, 405}, {340, 380}, {450, 382}, {540, 410}, {585, 458}, p + Vec2(-38, -2)}});
  road(std::array<Vec2, 5>{{{236, 636}, {350, 604}, {380, 570}, {450, 538}, p + Vec2(-12, 28)}});
  road(std::array<Vec2, 5>{{{825, 505}, {792, 480}, {750, 466}, {700, 474}, p + Vec2(35, -3)}});
  road(std::array<Vec2, 5>{{{1105, 636}, {1060, 604}, {990, 566}, {890, 532}, p + Vec2(15, 28)}});
  // 6. Ground strokes.
  for (int i = 0; i < 8; ++i) {
    const float x = 150 + 130 * static_cast<float>(i);
    line(c, {x, 632}, {x + 24, 638}, INK.with_alpha(0.13f), 1);
  }
  // 7. Plaza, its cross and the two market tents.
  for (float r : {62.0f, 78.0f, 94.0f})
    c.draw_arc(p, r, 0.1f, PI - 0.1f, 0, GOLD.with_alpha(0.24f), 1.8f, true);
  c.draw_circle(p, 25, PAPER.with_alpha(0.66f), true);
  c.draw_ring(p, 25, RED.with_alpha(0.46f), 2, true);
  line(c, p + Vec2(-11, 0), p + Vec2(11, 0), RED, 1.5f);
  line(c, p + Vec2(0, -11), p + Vec2(0, 11), RED, 1.5f);
  c.draw_circle(p + Vec2(0, -18), 4, GOLD.with_alpha(0.42f), true);
  // x is a tent's left edge; the cloth is 54 px wide with poles 6 px in from either side. The fill
  // covers the triangle, while the open outline leaves its base unstroked.
  for (float x : {p.x - 104, p.x + 72}) {
    const std::array<Vec2, 3> tent = {{{x, p.y + 31}, {x + 27, p.y + 10}, {x + 54, p.y + 31}}};
    c.draw_polygon(tent, RED.with_alpha(0.1f), true);
    polyline(c, tent, RED.with_alpha(0.45f), 1.6f);
    for (float pole : {x + 6, x + 48}) line(c, {pole, p.y + 31}, {pole, p.y + 51}, INK.with_alpha(0.28f), 1);
  }
  // 8. Trees: trunk, two crown discs and their outlines (the second sweeps past a full turn).
  for (Vec2 t : {Vec2(142, 486), Vec2(178, 520), Vec2(310, 280), Vec2(356, 286), Vec2(1144, 270),
                 Vec2(1180, 294), Vec2(1120, 548), Vec2(1162, 570), Vec2(388, 604)}) {
    line(c, t + Vec2(0, 8), t + Vec2(0, 26), INK.with_alpha(0.26f), 1.5f);
    c.draw_circle(t + Vec2(-7, 0), 15, BLUE_GRAY.with_alpha(0.12f), true);
    c.draw_circle(t + Vec2(8, -3), 17, GOLD.with_alpha(0.13f), true);
    c.draw_arc(t + Vec2(-7, 0), 15, 0.2f, 1.85f * PI, 0, INK.with_alpha(0.3f), 1.2f, true);
    // The end is written 2.8 pi, not 0.8 pi, so that it stays above the start and the sweep is
    // 1.65 pi.
    c.draw_arc(t + Vec2(8, -3), 17, 1.15f * PI, 2.8f * PI, 0, INK.with_alpha(0.27f), 1.2f, true);
  }
  // 9. Fences.
  for (float x : {270.0f, 300.0f, 330.0f, 900.0f, 930.0f, 960.0f}) {
    line(c, {x, 572}, {x, 600}, INK.with_alpha(0.24f), 1);
    line(c, {x - 10, 580}, {x + 10, 580}, INK.with_alpha(0.2f), 1);
  }
  // 10. Compass.
  const Vec2 k(w - 74, 150);
  c.draw_circle(k, 22, PAPER.with_alpha(0.42f), true);
  c.draw_ring(k, 22, INK.with_alpha(0.28f), 1.2f, true);
  line(c, k + Vec2(0, -15), k + Vec2(0, 15), RED.with_alpha(0.48f), 1.4f);
  line(c, k + Vec2(-11, 8), k + Vec2(11, -8), INK.with_alpha(0.28f), 1.1f);
  // 11. Base line.
  line(c, {80, h - 72}, {w - 80, h - 72}, INK.with_alpha(0.12f), 2);
}

// --- Hub buildings -------------------------------------------------------------------------------

namespace {

// The outline pen of the building tables, INK at alpha 0.8. With pen() itself mind the argument
// count: two arguments are colour and width, three are colour, alpha and width.
constexpr Pen ink(float width) {
  return pen(INK, 0.8f, width);
}

// Coordinates are about the building's anchor with y growing downwards. OPEN leaves only the edge
// from last to first point unstroked; the fill still covers the whole polygon. The door is a fill
// without a pen, an arc from pi to 2 pi, which is the upper half on screen, and two side lines.
constexpr Shape kLibrary[] = {
    poly({{-84, -55}, {-60, -84}, {0, -98}, {60, -84}, {84, -55}}, fill(GOLD, 0.1f), ink(2.6f), OPEN),
    poly({{-98, 42}, {-98, -30}, {-77, -47}, {-63, -30}, {-63, 42}}, fill(GOLD, 0.06f), ink(2), OPEN),
    poly({{98, 42}, {98, -30}, {77, -47}, {63, -30}, {63, 42}}, fill(GOLD, 0.06f), ink(2), OPEN),
    rect({-72, -55}, {144, 104}, fill(PAPER, 0.35f), ink(2.4f)),
    line({-72, -84}, {-72, -55}, ink(2.2f)),
    line({-48, -39}, {-48, 35}, pen(GOLD, 2.4f)),
    line({-16, -39}, {-16, 35}, pen(GOLD, 2.4f)),
    line({16, -39}, {16, 35}, pen(GOLD, 2.4f)),
    line({48, -39}, {48, 35}, pen(GOLD, 2.4f)),
    line({-55, -26}, {55, -26}, pen(GOLD, 0.45f, 1.2f)),
    line({-55, -11}, {55, -11}, pen(GOLD, 0.45f, 1.2f)),
    line({-55, 4}, {55, 4}, pen(GOLD, 0.45f, 1.2f)),
    poly({{-32, -72}, {-5, -80}, {-2, -52}, {-28, -58}}, fill(GOLD, 0.16f), pen(GOLD, 2), OPEN),
    poly({{2, -52}, {5, -80}, {32, -72}, {28, -58}}, fill(GOLD, 0.16f), pen(GOLD, 2), OPEN),
    line({0, -79}, {0, -51}, pen(GOLD, 1.6f)),
    rect({-20, 16}, {40, 33}, fill(GOLD, 0.12f), NO_PEN),
    arc({0, 16}, 20, PI, 2 * PI, pen(GOLD, 2)),
    line({-20, 16}, {-20, 49}, pen(GOLD, 2)),
    line({20, 16}, {20, 49}, pen(GOLD, 2)),
    chain({{-27, 5}, {0, -6}, {27, 5}}, pen(GOLD, 2)),
    line({0, -6}, {0, 12}, pen(GOLD, 1.6f)),
};

constexpr Shape forge_window(float x) {
  return rect({x - 12, -5}, {24, 38}, fill(GOLD, 0.15f), pen(RED, 1.5f));
}
constexpr Shape forge_spark(Vec2 from) {
  return line(from, from + Vec2(6, -11), pen(RED, 1.8f));
}
constexpr Shape kForge[] = {
    rect({-76, -35}, {152, 84}, fill(RED, 0.08f), ink(2.4f)),
    poly({{-92, -34}, {-62, -61}, {0, -76}, {62, -61}, {92, -34}}, fill(RED, 0.1f), ink(2.8f), OPEN),
    rect({42, -92}, {22, 43}, fill(PAPER, 0.4f), ink(2)),
    forge_window(-47),
    forge_window(0),
    forge_window(47),
    disc({0, 26}, 15, fill(GOLD, 0.16f)),
    poly({{-11, 33}, {-7, 20}, {0, 13}, {5, 22}, {12, 17}, {10, 36}}, fill(RED, 0.34f), pen(RED, 1.5f), OPEN),
    rect({-20, 23}, {40, 26}, fill(INK, 0.12f), NO_PEN),
    arc({0, 23}, 20, PI, 2 * PI, ink(1.8f)),
    line({-33, 42}, {33, 42}, pen(RED, 3)),
    line({-20, 30}, {20, 30}, pen(RED, 2)),
    poly({{-39, 46}, {-27, 39}, {27, 39}, {39, 46}, {27, 51}, {-27, 51}}, fill(RED, 0.18f), NO_PEN, OPEN),
    poly({{-64, 36}, {-46, 30}, {-25, 30}, {-17, 35}, {-22, 42}, {-31, 45}, {-37, 53}, {-56, 53}, {-61, 45}},
         fill(BLUE_GRAY, 0.2f), ink(2), OPEN),
    line({54, 28}, {78, -9}, ink(3)),
    line({70, -8}, {86, -15}, ink(4)),
    line({76, -5}, {84, -13}, pen(RED, 1.4f)),
    arc({54, -106}, 11, 0.15f * PI, 1.25f * PI, pen(INK, 0.38f, 1.6f)),
    arc({66, -120}, 9, 1.05f * PI, 2.15f * PI, pen(INK, 0.28f, 1.4f)),
    forge_spark({-47, -95}),
    forge_spark({-27, -108}),
    forge_spark({-8, -98}),
};

// y is the storey line the window stands on, with a gap of 1 between them: (0, -29) spans y -46 to
// -30.
constexpr Shape tower_window(float x, float y) {
  return rect({x - 5, y - 17}, {10, 16}, fill(BLUE_GRAY, 0.08f), pen(BLUE_GRAY, 1.2f));
}
// A disc has no pen and a ring no fill, so a filled and outlined circle takes two rows. The clock
// face follows the windows because it overlaps the top middle one.
constexpr Shape kTower[] = {
    poly({{-49, 56}, {-39, -48}, {0, -84}, {39, -48}, {49, 56}}, fill(BLUE_GRAY, 0.08f), ink(2.8f), OPEN),
    line({-37, -29}, {37, -29}, pen(BLUE_GRAY, 1.8f)),
    tower_window(-19, -29),
    tower_window(0, -29),
    tower_window(19, -29),
    line({-37, 2}, {37, 2}, pen(BLUE_GRAY, 1.8f)),
    tower_window(-19, 2),
    tower_window(0, 2),
    tower_window(19, 2),
    line({-37, 33}, {37, 33}, pen(BLUE_GRAY, 1.8f)),
    tower_window(-19, 33),
    tower_window(0, 33),
    tower_window(19, 33),
    disc({0, -44}, 17, fill(PAPER, 0.3f)),
    ring({0, -44}, 17, pen(BLUE_GRAY, 2)),
    line({0, -44}, {0, -53}, ink(1.6f)),
    line({0, -44}, {8, -39}, ink(1.6f)),
    line({-28, -47}, {-20, 51}, pen(INK, 0.34f, 1.2f)),
    line({28, -47}, {20, 51}, pen(INK, 0.34f, 1.2f)),
    rect({-17, 34}, {34, 22}, fill(BLUE_GRAY, 0.18f), NO_PEN),
    arc({0, 34}, 17, PI, 2 * PI, pen(BLUE_GRAY, 2)),
    disc({0, -84}, 9, fill(GOLD, 0.14f)),
    ring({0, -84}, 9, pen(GOLD, 1.5f)),
    line({0, -84}, {0, -116}, ink(2)),
    line({0, -110}, {31, -100}, pen(RED, 2)),
};

constexpr Color GUILD = rgb_hex(0x6d5678);
constexpr Shape kGuild[] = {
    rect({-78, -46}, {156, 96}, fill(GUILD, 0.08f), ink(2.4f)),
    poly({{-91, -45}, {-44, -81}, {0, -90}, {44, -81}, {91, -45}}, fill(GUILD, 0.1f), ink(2.8f), OPEN),
    arc({-51, 15}, 20, PI, 2 * PI, pen(GUILD, 2)),
    line({-71, 15}, {-71, 49}, pen(GUILD, 1.8f)),
    line({-31, 15}, {-31, 49}, pen(GUILD, 1.8f)),
    arc({0, 15}, 20, PI, 2 * PI, pen(GUILD, 2)),
    line({-20, 15}, {-20, 49}, pen(GUILD, 1.8f)),
    line({20, 15}, {20, 49}, pen(GUILD, 1.8f)),
    arc({51, 15}, 20, PI, 2 * PI, pen(GUILD, 2)),
    line({31, 15}, {31, 49}, pen(GUILD, 1.8f)),
    line({71, 15}, {71, 49}, pen(GUILD, 1.8f)),
    line({0, -121}, {0, -82}, pen(GUILD, 2)),
    poly({{0, -117}, {33, -108}, {0, -94}}, fill(GUILD, 0.12f), pen(GUILD, 1.8f), OPEN),
    line({-28, -86}, {27, -35}, ink(2.2f)),
    line({28, -86}, {-27, -35}, ink(2.2f)),
    poly({{-16, -73}, {16, -73}, {18, -51}, {0, -39}, {-18, -51}}, fill(GUILD, 0.2f), pen(GUILD, 2), OPEN),
    line({0, -70}, {0, -45}, pen(GUILD, 1.4f)),
    line({-12, -59}, {12, -59}, pen(GUILD, 1.4f)),
};

// Each entry holds a view of its table, not a copy, so the tables must outlive it; as namespace
// constants they do. The ids are what a picture's variant is matched against.
constexpr HubBuilding kBuildings[] = {
    {"library", {190, 160}, 0.6f, kLibrary},
    {"forge", {205, 145}, 0.72f, kForge},
    {"tower", {118, 205}, 0.6f, kTower},
    {"guild", {205, 195}, 0.6f, kGuild},
};

}  // namespace

std::span<const HubBuilding> hub_buildings() {
  return kBuildings;
}

// Exact, case-sensitive match over a short table. The pointer leads into kBuildings, so callers
// may keep it and must not free it; an unknown id gives null.
const HubBuilding* find_hub_building(std::string_view id) {
  for (const HubBuilding& b : kBuildings) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

// Accepts an unknown id so that the placeholder has a position too. On 400 by 300 the forge gives
// (200, 216) and an unknown id (200, 180).
Vec2 hub_building_anchor(std::string_view id, Vec2 size) {
  const HubBuilding* b = find_hub_building(id);
  return {0.5f * size.x, (b ? b->anchor_y : 0.6f) * size.y};
}

void paint_hub_building(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const HubBuilding* b = find_hub_building(in.variant);
  // An unknown id draws a plain disc, in control pixels, and leaves before the box is begun, so
  // there is no end_box on this path.
  if (!b) {
    const Vec2 anchor = hub_building_anchor(in.variant, in.size);
    c.draw_circle(anchor, 46, INK.with_alpha(0.3f), true);
    c.draw_ring(anchor, 46, INK.with_alpha(0.8f), 2, true);
    return;
  }
  // Scaled about the anchor, widths included.
  if (!begin_rect_box(c, in.size, b->box, {0.5f, b->anchor_y})) return;
  draw_shapes(c, b->shapes);
  end_box(c);
}

// --- Run intro -----------------------------------------------------------------------------------

IntroLayout intro_layout(Vec2 size) {
  return {0.527f * size.x, 0.875f * size.y};
}

// Repeats the painter's arithmetic, 91 per storey, then 70 up to the roof and 12 more to its
// ridge, so change both together. With the ground at 630, storey 0 gives 548 and storey 4 gives
// 184. The range 0 to 4 is not checked.
float intro_ridge_y(Vec2 size, int storey) {
  return intro_layout(size).ground - 91.0f * static_cast<float>(storey) - 82.0f;
}

void paint_tower_intro(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const IntroLayout l = intro_layout(in.size);
  // Storeys, door and path take their height from g. The halo, the spire and the pages keep fixed
  // heights and only follow x0 sideways.
  const float x0 = l.axis, g = l.ground;
  // 1. Ground.
  for (float o : {0.0f, 4.0f, 9.0f})
    line(c, {60, g + o}, {865, g + 0.35f * o}, INK.with_alpha(0.18f - 0.009f * o), 1);
  // 2. Halo, at a fixed height.
  for (float r : {205.0f, 252.0f, 300.0f})
    c.draw_arc({x0, 310}, r, 1.08f * PI, 1.92f * PI, 0, GOLD.with_alpha(0.12f), 1, true);
  // 3. Five storeys on the ground line.
  for (int storey = 0; storey < 5; ++storey) {
    const auto L = static_cast<float>(storey);
    const float floor = g - 91 * L;
    const float r = floor - 70;
    // The storey's half width, from 210 at the ground to 86 at the top; the walls stand 17 to 18
    // px inside it and the eaves reach 12 px beyond.
    const float b = 210 - 31 * L;
    const float u = b - 17;
    const std::array<Vec2, 4> body = {
        {{x0 - b + 18, floor}, {x0 - u, r + 16}, {x0 + u, r + 16}, {x0 + b - 18, floor}}};
    c.draw_polygon(body, PAPER.with_alpha(0.42f), true);
    polyline(c, body, INK.with_alpha(0.88f), 2);
    polyline(c,
             std::array<Vec2, 5>{{{x0 - b - 12, r + 19},
                                  {x0 - 0.55f * u, r + 6},
                                  {x0, r - 12},
                                  {x0 + 0.55f * u, r + 6},
                                  {x0 + b + 12, r + 19}}},
             INK.with_alpha(0.88f), 2.4f);
    line(c, {x0 - b - 18, r + 23}, {x0 + b + 18, r + 23}, INK.with_alpha(0.52f), 1);
    if (storey == 0) continue;
    for (int k = -1; k <= 1; ++k) {
      // The spacing is capped at 48 px, which applies to storeys 1 and 2. Higher up 0.42 u is
      // smaller, 42 px on storey 3 and about 29 on storey 4, and keeps the windows inside the
      // narrowing walls.
      const float x = x0 + static_cast<float>(k) * std::min(48.0f, 0.42f * u);
      const Rect2 win(x - 7, r + 33, 14, 20);
      c.draw_rect(win, BLUE_GRAY.with_alpha(0.08f), true, 1, true);
      c.draw_rect(win, BLUE_GRAY.with_alpha(0.2f), false, 1, true);
    }
  }
  // 4. Spire, at a fixed height.
  line(c, {x0, 72}, {x0, 112}, INK.with_alpha(0.88f), 2);
  c.draw_circle({x0, 68}, 4, RED.with_alpha(0.62f), true);
  line(c, {x0 - 14, 86}, {x0 + 14, 86}, INK.with_alpha(0.45f), 1);
  // 5. Door.
  const float d = g - 3;
  c.draw_rect(Rect2(x0 - 43, d - 47, 86, 47), INK.with_alpha(0.075f), true, 1, true);
  c.draw_arc({x0, d - 47}, 43, PI, 2 * PI, 0, INK.with_alpha(0.88f), 3, true);
  for (float s : {-1.0f, 1.0f}) line(c, {x0 + 43 * s, d - 47}, {x0 + 43 * s, d}, INK.with_alpha(0.88f), 3);
  c.draw_circle({x0 + 15, d - 25}, 2.6f, RED, true);
  // 6. Path: one stroke per dash.
  for (int k = 0; k < 8; ++k) {
    const float x = 210 + 48 * static_cast<float>(k);
    line(c, {x, g - 12}, {x + 25, g - 12}, RED.with_alpha(0.42f), 1.5f);
  }
  // 7. Loose pages about a fixed centre, each turned in its own frame.
  const Vec2 pages(x0, 360);
  const Vec2 offsets[] = {{-275, -142}, {-220, -246}, {-116, -305}, {108, -304},
                          {220, -236},  {282, -120},  {-300, -34},  {300, -12}};
  // The count must equal the length of offsets, which has eight entries.
  for (int n = 0; n < 8; ++n) {
    c.push();
    // Translate before rotate, so the page turns about its own middle; its rect is centred on the
    // origin for the same reason. The angle repeats every four pages: -0.34, -0.13, 0.08, 0.29.
    c.translate(pages + offsets[n]);
    c.rotate(-0.34f + 0.21f * static_cast<float>(n % 4));
    const Rect2 page(-10, -15, 20, 30);
    c.draw_rect(page, PAPER.with_alpha(0.74f), true, 1, true);
    c.draw_rect(page, INK.with_alpha(0.42f), false, 1, true);
    line(c, {-5, -7}, {5, -7}, INK.with_alpha(0.22f), 1);
    line(c, {-5, -1}, {3, -1}, INK.with_alpha(0.18f), 1);
    // Without this the next page would start from the moved and turned frame of this one.
    c.pop();
  }
}

}  // namespace qv

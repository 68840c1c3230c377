// The page backdrop, the ink drift and the character stage, checked on the draw list: their
// strokes are too faint for any pixel tolerance.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "picture_probe.h"
#include "render/ink_canvas.h"

namespace qv {
namespace {

using test::near;
using test::near_color;
using test::record;

// Colour is what tells ruled rows from other polylines, such as the two walls of the map motif.
const Color kRule(0.2f, 0.19f, 0.16f, 0.035f);
constexpr float PI = std::numbers::pi_v<float>;

// The result points at commands inside the list and copies nothing, so the list has to outlive it.
std::vector<const draw::Polyline*> ruled_rows(const DrawList& list) {
  std::vector<const draw::Polyline*> rows;
  for (const draw::Polyline* p : list.all<draw::Polyline>())
    if (near_color(p->color, kRule)) rows.push_back(p);
  return rows;
}

// The base of every backdrop: the paper fill, 34 rows and four edge strokes.
constexpr size_t kBaseCommands = 1 + 34 + 4;

TEST(Backdrop, RuledRowsDoNotFollowTheHeight) {
  const auto short_page = record("background", "settings", {1280, 720});
  const auto tall_page = record("background", "settings", {1280, 800});
  const auto rows = ruled_rows(short_page.list);
  ASSERT_EQ(rows.size(), 34u);
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i]->points.size(), 9u);
    EXPECT_FLOAT_EQ(rows[i]->width, 1);
    for (int k = 0; k <= 8; ++k) {
      // Points sit at eighths of the width, 160 px apart here, and rows 23 px apart. The phase 3i
      // + k shifts the wobble per row: row 1 starts at 33 + 0.8 sin 3, about 33.11.
      const Vec2 want(k * 1280 / 8.0f, 10.0f + 23.0f * i + 0.8f * std::sin(static_cast<float>(3 * i + k)));
      EXPECT_TRUE(near(rows[i]->points[k], want)) << i << " " << k;
    }
  }
  EXPECT_NEAR(rows.front()->points[0].y, 10, 1e-4);
  EXPECT_NEAR(rows.back()->points[0].y, 769 + 0.8 * std::sin(99.0), 1e-3);
  const auto tall_rows = ruled_rows(tall_page.list);
  ASSERT_EQ(tall_rows.size(), 34u);
  // The widths are equal and only the heights differ, so the points must match exactly, not just
  // closely.
  for (size_t i = 0; i < 34; ++i) EXPECT_EQ(rows[i]->points, tall_rows[i]->points);
  // Counts rows whose first point lies above the page's bottom edge.
  auto visible = [](const std::vector<const draw::Polyline*>& rs, float h) {
    int n = 0;
    for (const auto* r : rs) n += r->points[0].y < h;
    return n;
  };
  // Row 30 starts near 700.7 and still shows, while row 31 starts near 722.2, below the edge; that
  // makes rows 0 to 30. On the 800 px page the last row starts near 768.2, so all 34 fit.
  EXPECT_EQ(visible(rows, 720), 31);
  EXPECT_EQ(visible(tall_rows, 800), 34);
}

TEST(Backdrop, PaperFillAndEdgeStrokesOnTopAndRightOnly) {
  const float w = 1400, h = 800;
  const auto r = record("background", "settings", {w, h});
  const auto rects = r.list.all<draw::Rect>();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0]->rect, Rect2(0, 0, w, h));
  EXPECT_EQ(rects[0]->color, Palette::PAPER);
  const auto lines = r.list.all<draw::Line>();
  ASSERT_EQ(lines.size(), 4u);
  int i = 0;
  // Each inset gives a top stroke followed by a right stroke, hence the step of two. For 8, the
  // top runs from (8, 9) to (1388, 11.8) and the right from (1392, 10) to (1390, 788).
  for (float o : {8.0f, 11.0f}) {
    EXPECT_TRUE(near(lines[i]->from, {o, 9}) && near(lines[i]->to, {w - 12, 11 + 0.1f * o}));
    EXPECT_TRUE(near_color(lines[i]->color, with_alpha(Palette::INK, 0.36f)));
    EXPECT_TRUE(near(lines[i + 1]->from, {w - o, 10}) && near(lines[i + 1]->to, {w - 10, h - 12}));
    EXPECT_TRUE(near_color(lines[i + 1]->color, with_alpha(Palette::INK, 0.28f)));
    i += 2;
  }
}

TEST(Backdrop, TheMotifPerScreen) {
  // Drawing commands beyond the base, per screen id; screens sharing a motif draw the same.
  struct Row {
    const char* id;
    size_t motif;
    const char* same_as;
  };
  // A row named in same_as has to come earlier in the table, since operator[] would otherwise
  // create an empty list to compare with. "Combat" shows that ids are case-sensitive: it gets the
  // bare base, as the empty id does.
  const Row rows[] = {{"main_menu", 7, nullptr},
                      {"game_hub", 9, nullptr},
                      {"character_select", 6, nullptr},
                      {"combat", 23, nullptr},
                      {"map", 8, nullptr},
                      {"deck", 8, "map"},
                      {"upgrade", 8, "map"},
                      {"rest", 12, nullptr},
                      {"shop", 27, nullptr},
                      {"remove", 27, "shop"},
                      {"event", 16, nullptr},
                      {"event_remove", 16, "event"},
                      {"reward", 26, nullptr},
                      {"settings", 0, nullptr},
                      {"ending", 0, nullptr},
                      {"collection_cards", 0, nullptr},
                      {"Combat", 0, nullptr},
                      {"", 0, nullptr}};
  std::map<std::string, DrawList> lists;
  for (const Row& r : rows) {
    auto rec = record("background", r.id, {1280, 720});
    EXPECT_EQ(test::drawing_count(rec.list), kBaseCommands + r.motif) << r.id;
    if (r.same_as) {
      EXPECT_EQ(rec.list, lists[r.same_as]) << r.id;
    }
    // The move comes last because the count and the comparison still need the list.
    lists[r.id] = std::move(rec.list);
  }
  EXPECT_FALSE(lists["map"] == lists["combat"]);
}

TEST(Backdrop, MotifDetails) {
  const float w = 1400, h = 800;
  {  // halos: the line ends read y as radians
    const auto rec1 = record("background", "character_select", {w, h});
    const auto lines = rec1.list.all<draw::Line>();
    ASSERT_EQ(lines.size(), 4u + 3u);
    for (int i = 0; i < 3; ++i) {
      const float y = 510.0f + 8.0f * i;
      EXPECT_TRUE(near(lines[4 + i]->from, {48, y}));
      // For y = 510 the sine is about 0.873, so the line ends near 511.75.
      EXPECT_TRUE(near(lines[4 + i]->to, {620, y + 2 * std::sin(y)}));
    }
  }
  {  // combat: floor at 0.61 h
    const auto rec2 = record("background", "combat", {w, h});
    const auto lines = rec2.list.all<draw::Line>();
    const float f = 0.61f * h;
    EXPECT_TRUE(near(lines[4]->from, {22, f}) && near(lines[4]->to, {w - 22, f - 5}));
    EXPECT_TRUE(near_color(lines[4]->color, with_alpha(Palette::INK, 0.13f)));
    EXPECT_TRUE(near(lines[5]->from, {80, f}) && near(lines[5]->to, {6, h - 28}));
  }
  {  // tower margins: s = -1 at 118, s = 1 at w - 118
    const auto r = record("background", "map", {w, h});
    const auto walls = r.list.all<draw::Polyline>();
    // The 34 ruled rows are polylines too and come first, which puts the walls at 34 and 35.
    ASSERT_EQ(walls.size(), 34u + 2u);
    EXPECT_TRUE(near(walls[34]->points[0], {118 - 42, 112}));
    EXPECT_TRUE(near(walls[34]->points[4], {118 - 28, 585}));
    // The right wall mirrors the left: 118 - 42 = 76 from the left edge becomes 1400 - 76 = 1324.
    EXPECT_TRUE(near(walls[35]->points[0], {w - 118 + 42, 112}));
    EXPECT_TRUE(near(walls[35]->points[3], {w - 118 - 5, 430}));
    const auto lines = r.list.all<draw::Line>();
    // Each mark spans 24 px either side of its tower line, and its end is shifted by 2s: 173 on
    // the left, 177 on the right.
    EXPECT_TRUE(near(lines[4]->from, {94, 175}) && near(lines[4]->to, {142, 173}));
    EXPECT_TRUE(near(lines[7]->from, {w - 142, 175}) && near(lines[7]->to, {w - 94, 177}));
  }
  {  // rest rings: width 18 at GOLD 0.018
    const auto rec3 = record("background", "rest", {w, h});
    const auto rings = rec3.list.all<draw::Circle>();
    ASSERT_EQ(rings.size(), 3u);
    for (const auto* ring : rings) {
      EXPECT_FLOAT_EQ(ring->width, 18);
      EXPECT_TRUE(near_color(ring->color, with_alpha(Palette::GOLD, 0.018f)));
      EXPECT_TRUE(near(ring->center, {w / 2, 370}));
    }
  }
  {  // shop: pennant depths 18 and 8; the coin bars horizontal
    const auto rec4 = record("background", "shop", {w, h});
    const auto lines = rec4.list.all<draw::Line>();
    for (int i = 0; i <= 8; ++i) {
      // One line comes before the pennants and each pennant takes two, so the first strokes fall
      // on 5, 7, 9 and so on. Pennant 2 runs from x 376 to 438 and drops 18 px, as even ones do.
      const auto* down = lines[5 + 2 * i];
      EXPECT_TRUE(near(down->from, {112.0f + 132 * i, 116}));
      EXPECT_TRUE(near(down->to, {174.0f + 132 * i, i % 2 == 0 ? 134.0f : 124.0f})) << i;
    }
    // Nine pennants of two lines fill indices 5 to 22, so the coin bars start at 23.
    const auto* bar = lines[5 + 18];
    EXPECT_TRUE(near(bar->from, {59, 540}) && near(bar->to, {85, 540}));
    EXPECT_TRUE(near(lines.back()->from, {w - 85, 540}));
  }
  {  // event: ticks RED at multiples of 4
    const auto rec5 = record("background", "event", {w, h});
    const auto lines = rec5.list.all<draw::Line>();
    ASSERT_EQ(lines.size(), 4u + 12u);
    for (int i = 0; i < 12; ++i) {
      const Color want = with_alpha(i % 4 == 0 ? Palette::RED : Palette::INK, 0.055f);
      EXPECT_TRUE(near_color(lines[4 + i]->color, want)) << i;
      // Ticks are 30 degrees apart, with the whole ring turned by 0.14 radians.
      const float a = 2 * PI * i / 12 + 0.14f;
      // Outer radii repeat every three ticks (237, 244, 251) and red every four, so the patterns
      // run out of step: ticks 0, 4 and 8 are red with three different lengths.
      EXPECT_NEAR(lines[4 + i]->to.distance_to({w / 2, 338}), 237 + 7 * (i % 3), 1e-3) << i;
      // Passing the expected angle through atan2 folds it into the same range as the measured one.
      // Tick 6 has a = 3.28, which would otherwise be compared with about -3.00.
      EXPECT_NEAR(std::atan2(lines[4 + i]->from.y - 338, lines[4 + i]->from.x - w / 2),
                  std::atan2(std::sin(a), std::cos(a)), 1e-4);
    }
  }
  {  // hub: rays fan upward, symmetric
    const auto rec6 = record("background", "game_hub", {w, h});
    const auto lines = rec6.list.all<draw::Line>();
    ASSERT_EQ(lines.size(), 4u + 4u);
    const Vec2 c(w / 2, 500);
    const float angles[] = {-0.62f, -0.28f, 0.28f, 0.62f};
    for (int i = 0; i < 4; ++i) {
      // Angle 0 points straight up, because y grows downward. The first ray, at -0.62, ends near
      // (496.6, 215.1).
      const Vec2 dir(std::sin(angles[i]), -std::cos(angles[i]));
      EXPECT_TRUE(near(lines[4 + i]->from, c + dir * 72.0f)) << i;
      EXPECT_TRUE(near(lines[4 + i]->to, c + dir * 350.0f)) << i;
      EXPECT_LT(lines[4 + i]->to.y, c.y);
    }
    // Rays 4 and 7 have opposite angles, so their horizontal offsets must cancel.
    EXPECT_NEAR(lines[4]->to.x - c.x, -(lines[7]->to.x - c.x), 1e-3);
  }
}

TEST(InkDrift, EighteenMotesSixTrails) {
  const auto r = record("ink_drift", "", {1280, 720}, 3.0);
  const auto discs = r.list.all<draw::Circle>();
  const auto trails = r.list.all<draw::Line>();
  ASSERT_EQ(discs.size(), 18u);
  ASSERT_EQ(trails.size(), 6u);
  for (int m = 0; m < 18; ++m) {
    // Radius cycles over four motes and opacity over three, so neighbours differ: mote 5 has
    // radius 2.1 and alpha 0.081.
    EXPECT_FLOAT_EQ(discs[m]->radius, 1.4f + 0.7f * (m % 4));
    EXPECT_TRUE(near_color(discs[m]->color, with_alpha(Palette::INK, 0.045f + 0.018f * (m % 3))));
  }
  for (int j = 0; j < 6; ++j) {
    // Trails belong to motes 0, 3, 6 up to 15, so trail j takes the seed of mote 3j. Those motes
    // all have the base alpha 0.045, of which the trail keeps 70 %. Its ends are relative to the
    // mote.
    const float seed = 1.73f * (3 * j);
    EXPECT_TRUE(near(trails[j]->from, {0, 4}));
    EXPECT_TRUE(near(trails[j]->to, {6 * std::sin(seed), -10}));
    EXPECT_TRUE(near_color(trails[j]->color, with_alpha(Palette::INK, 0.7f * 0.045f)));
  }
  // An empty or negative size must draw nothing; the horizontal wrap is a remainder by the width,
  // which has no meaning at zero.
  EXPECT_EQ(test::drawing_count(record("ink_drift", "", {0, 720}).list), 0u);
  EXPECT_EQ(test::drawing_count(record("ink_drift", "", {1280, -5}).list), 0u);
}

TEST(InkDrift, MotesRiseSwayAndWrapBelowTheBottom) {
  const Vec2 size(1280, 720);
  // Mote 0 climbs at 8 px/s from travel 0: at t = (h + 80) / 8 its travel reaches h + 80.
  const double wrap = (720 + 80) / 8.0;
  const InkMote before = ink_mote(0, wrap - 1e-6, size);
  const InkMote at = ink_mote(0, wrap, size);
  // Just before the wrap the mote is at -56, above the top, and at the wrap it is at 744, below
  // the bottom. Both ends lie outside the page, so the jump is not seen.
  EXPECT_NEAR(before.position.y, 720 + 24 - 800, 1e-2);
  EXPECT_NEAR(at.position.y, 720 + 24, 1e-2);
  for (int m = 0; m < 18; ++m) {
    const double seed = 1.73 * m;
    const double t = 5.5;
    const InkMote mote = ink_mote(m, t, size);
    // Speed cycles over five motes from 8 to 17.6 px/s, and the seed spreads the starting heights.
    // Mote 1 at 5.5 s has travelled 57.2 + 64.01 = 121.21, which puts it at y = 622.79.
    const double travel = std::fmod(t * (8 + 2.4 * (m % 5)) + 37 * seed, 800.0);
    EXPECT_NEAR(mote.position.y, 744 - travel, 1e-2) << m;
    EXPECT_NEAR(mote.position.x, std::fmod(28 + 91 * seed + 18 * std::sin(0.55 * t + seed), 1280.0), 1e-2)
        << m;
    EXPECT_EQ(mote.trail, m % 3 == 0);
    // A narrow layer still keeps every mote inside it across.
    const InkMote narrow = ink_mote(m, t, {7, 720});
    // fmod keeps the sign of its first argument. The sum is at least 28 - 18 = 10 even at full
    // sway, so the remainder cannot be negative.
    EXPECT_GE(narrow.position.x, 0);
    EXPECT_LT(narrow.position.x, 7);
  }
}

TEST(InkDrift, TheCanvasPlacesCachedMotes) {
  InkCanvas c;
  c.setup("ink_drift");
  c.set_size({1280, 720});
  DrawList list;
  Canvas cv(list);
  c.draw(cv);
  // The canvas is drawn straight into a list here, so each mote appears as a cached drawing with a
  // position, and the discs seen through record() are absent from the top level.
  const auto placed = list.all<draw::Cached>();
  ASSERT_EQ(placed.size(), 18u);
  for (int m = 0; m < 18; ++m) {
    EXPECT_EQ(placed[m]->scope, draw::CacheScope::shared);
    // The expected position uses the canvas's own idle time, so the check does not assume that the
    // clock stands at zero.
    EXPECT_TRUE(near(placed[m]->where.origin, ink_mote(m, c.idle_time(), {1280, 720}).position));
  }
  EXPECT_EQ(list.all<draw::Circle>().size(), 0u);
}

TEST(CharacterStage, AccentsAndBreathing) {
  struct Row {
    const char* id;
    Color accent;
  };
  // The unlisted id "nobody" has to fall back to gold, the same accent that three of the real ids
  // show.
  const Row rows[] = {{"witch", Palette::RED},         {"ninja", Palette::BLUE_GRAY},
                      {"merchant", rgb_hex(0x8a641f)}, {"swordsman", rgb_hex(0x44614a)},
                      {"priest", Palette::GOLD},       {"musician", Palette::GOLD},
                      {"astrologer", Palette::GOLD},   {"nobody", Palette::GOLD}};
  for (const Row& r : rows) {
    const auto rec7 = record("character_stage", r.id, {628, 420});
    const auto discs = rec7.list.all<draw::Circle>();
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_TRUE(near_color(discs[0]->color, with_alpha(r.accent, 0.022f))) << r.id;
  }
  // At sin(1.4 t) = 1 the radii grow by 1.8 %; widths stay.
  const double peak = std::numbers::pi / 2 / 1.4;
  const auto rest = record("character_stage", "witch", {628, 420}, 0.0).list;
  const auto full = record("character_stage", "witch", {628, 420}, peak).list;
  EXPECT_FLOAT_EQ(rest.all<draw::Circle>()[0]->radius, 150);
  // 150 grows to 152.7 at the peak, which comes about 1.122 s in.
  EXPECT_NEAR(full.all<draw::Circle>()[0]->radius, 150 * 1.018, 1e-3);
  const auto arcs_rest = rest.all<draw::Arc>();
  const auto arcs_full = full.all<draw::Arc>();
  ASSERT_EQ(arcs_rest.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(arcs_full[i]->radius, arcs_rest[i]->radius * 1.018, 1e-3);
    EXPECT_FLOAT_EQ(arcs_full[i]->width, 1.5f);
    EXPECT_TRUE(near(arcs_rest[i]->center, {314, 0.47f * 420}));
  }
  const auto spokes = full.all<draw::Line>();
  // Twelve turning spokes come first and the five ground lines follow from index 12.
  ASSERT_EQ(spokes.size(), 12u + 5u);
  // Rotation is 0.08 radians per second, so the peak finds the spokes turned by about 0.09
  // radians. Spoke 0 starts at angle 0, so its measured angle is the turn itself.
  const float turn = static_cast<float>(0.08 * peak);
  const Vec2 c(314, 0.47f * 420);
  EXPECT_NEAR(std::atan2(spokes[0]->from.y - c.y, spokes[0]->from.x - c.x), turn, 1e-4);
  // Breathing stretches the spoke's outer end from 202 to about 205.6, while its width on the next
  // line stays 1.2.
  EXPECT_NEAR(spokes[2]->to.distance_to(c), (188 + 14) * 1.018, 1e-2);
  EXPECT_FLOAT_EQ(spokes[2]->width, 1.2f);
  // Ground lines.
  EXPECT_TRUE(near(spokes[12]->from, {314 - 155, 420 - 31}));
  // These values come from the list at full breath yet carry no 1.018 factor: the ground keeps
  // still while the figure's rings and spokes swell.
  EXPECT_TRUE(near(spokes[13]->to, {314 + 142, 420 - 28 - 1}));
  EXPECT_TRUE(near_color(spokes[16]->color, with_alpha(Palette::INK, 0.12f - 0.064f)));
}

}  // namespace
}  // namespace qv

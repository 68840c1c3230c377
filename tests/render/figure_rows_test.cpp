// The figure families' rows, read straight from their tables: the text hash, the shape vocabulary's
// closing per family, primitive counts and the reach of each row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/canvas.h"
#include "render/design_box.h"
#include "render/enemies.h"
#include "render/figure_rows.h"
#include "render/portraits.h"
#include "render/shapes.h"
#include "render/text_hash.h"

namespace qv {
namespace {

// The expected values are literals, so a changed hash fails here instead of quietly moving
// whatever is derived from it. The last case is a single character of several UTF-8 bytes.
TEST(TextHash, PinnedValues) {
  struct Case {
    const char* text;
    uint32_t hash;
  };
  const Case cases[] = {
      {"", 2166136261u},       {"a", 3826002220u},  {"paper_shield", 2601936431u},
      {"drifter", 789223539u}, {"墨", 3035818058u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_hash(c.text), c.hash) << c.text;
  }
  // Bytes, not characters: invalid UTF-8 hashes too, and a byte changes the value.
  EXPECT_NE(text_hash(std::string("\xff\xfe", 2)), text_hash(std::string("\xfe\xff", 2)));
}

// How far a shape's geometry reaches from the origin along each axis (stroke widths aside).
struct Reach {
  // Signed extremes on each axis, with y growing downward: left and up are zero or negative, right
  // and down zero or positive. Because they start at 0, the origin always counts as covered, so a
  // shape spanning x 5 to 10 gives left 0 and right 10.
  float left = 0, right = 0, up = 0, down = 0;
};
// Folds the extreme points of each shape into one box. An empty row comes back as all zeros, which
// passes any upper limit, so the callers check table sizes separately.
Reach reach_of(std::span<const Shape> row) {
  Reach r;
  auto take = [&](Vec2 p) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.up = std::min(r.up, p.y);
    r.down = std::max(r.down, p.y);
  };
  for (const Shape& s : row) {
    switch (s.kind) {
      case ShapeKind::poly:
      case ShapeKind::chain:
      case ShapeKind::line:
        for (Vec2 p : s.point_span()) take(p);
        break;
      case ShapeKind::ring:
      case ShapeKind::disc:
        // The two opposite corners of the circle's bounding square are enough to set all four
        // extremes.
        take(s.center - Vec2(s.radius, s.radius));
        take(s.center + Vec2(s.radius, s.radius));
        break;
      case ShapeKind::arc:
        // Samples 65 points, both ends included, instead of solving for the extremes. The result
        // can fall slightly short but never overshoot: on a full circle the gap is at most about
        // 0.12% of the radius.
        for (int i = 0; i <= 64; ++i) take(polar(s.center, s.from + (s.to - s.from) * i / 64.0, s.radius));
        break;
      case ShapeKind::rect:
        // For a rect, center is used as one corner and size as the offset to the opposite one.
        take(s.center);
        take(s.center + s.size);
        break;
    }
  }
  return r;
}

TEST(RelicRows, ClosingCountsAndReach) {
  ASSERT_EQ(relic_rows().size(), 65u);
  size_t largest = 0;
  std::string largest_id;
  for (const GlyphRow& row : relic_rows()) {
    const std::string id(row.id);
    // The strict comparison keeps the first row on a tie, so the id checked after the loop is the
    // earliest row with the largest count.
    if (row.shapes.size() > largest) largest = row.shapes.size(), largest_id = id;
    EXPECT_LE(row.shapes.size(), 14u) << id;
    for (const Shape& s : row.shapes) {
      // Closing, fill and stroke are checked on polys only; chains, lines and the round shapes
      // still count toward the reach below.
      if (s.kind != ShapeKind::poly) continue;
      EXPECT_EQ(s.closed, id != "mist_ribbon") << id << ": only the mist ribbon is an open path";
      EXPECT_EQ(s.filled(), id != "phoenix_pendant" && id != "mist_ribbon") << id;
      // The point count singles out the tuft: a three-point poly in this row has no stroke, while
      // the row's other polys must have one.
      EXPECT_EQ(s.stroked(), !(id == "broken_wolf_brush" && s.count == 3)) << id << ": the tuft is fill only";
    }
    const Reach r = reach_of(row.shapes);
    // Two rows may hang lower than the common limit of 29. The other three sides get no such
    // allowance.
    const float below = id == "echoing_stamp" ? 41 : id == "bottomless_inkpot" ? 34 : 29;
    EXPECT_GE(r.left, -29.01f) << id;
    EXPECT_LE(r.right, 29.01f) << id;
    EXPECT_GE(r.up, -29.01f) << id;
    EXPECT_LE(r.down, below + 0.01f) << id;
    // Keeps the two exceptions honest: echoing_stamp must really reach between 40.5 and 41.01, so
    // an allowance that is no longer needed fails the test.
    if (below > 29) {
      EXPECT_GT(r.down, below - 0.5f) << id;
    }
  }
  // Together with the limit of 14 inside the loop, this shows that the limit is actually reached,
  // and by which row.
  EXPECT_EQ(largest_id, "ink_lotus");
  EXPECT_EQ(largest, 14u);
}

TEST(StatusRows, ClosingCountsAndReach) {
  ASSERT_EQ(status_glyph_rows().size(), 55u);
  std::set<const Shape*> distinct;
  for (const GlyphRow& row : status_glyph_rows()) {
    const std::string id(row.id);
    // Identity is the address of the shape data, not its content, so two ids count as one only
    // when they point at the same array.
    distinct.insert(row.shapes.data());
    EXPECT_LE(row.shapes.size(), 15u) << id;
    for (const Shape& s : row.shapes)
      if (s.kind == ShapeKind::poly) {
        EXPECT_TRUE(s.closed) << id;
      }
    const Reach r = reach_of(row.shapes);
    EXPECT_GE(std::min(r.left, r.up), -14.01f) << id;
    EXPECT_LE(std::max(r.right, r.down), 14.01f) << id;
  }
  EXPECT_EQ(distinct.size(), 54u);  // the two familiar ids share the cat
  EXPECT_EQ(status_glyph("familiar").data(), status_glyph("familiar_black_cat").data());
  const std::span<const Shape> freeze = status_glyph("freeze");
  ASSERT_EQ(freeze.size(), 15u);
  // The barbs of the arm at angle 0: from (9, 0) back 4 toward the centre and 3 across.
  EXPECT_NEAR(freeze[3].points[1].x, 5, 1e-4);
  // The sign is left open here; the comparison of the two barbs below requires them to lie on
  // opposite sides of the arm.
  EXPECT_NEAR(std::fabs(freeze[3].points[1].y), 3, 1e-4);
  EXPECT_NEAR(freeze[4].points[1].x, 5, 1e-4);
  EXPECT_NEAR(freeze[3].points[1].y, -freeze[4].points[1].y, 1e-4);
  const std::span<const Shape> vulnerable = status_glyph("vulnerable");
  EXPECT_EQ(count_kind(vulnerable, ShapeKind::arc), 2u);
  // Whatever follows the expansion_ prefix does not affect the lookup, even when nothing follows
  // it.
  EXPECT_EQ(status_glyph("expansion_").data(), status_glyph("expansion_xyz").data());
  EXPECT_TRUE(status_glyph("").empty());
  // The lookup is case-sensitive, and an id it does not find gives an empty span, not a failure.
  EXPECT_TRUE(status_glyph("BLOCK").empty());
}

TEST(FigureRows, OutlinesAreOpenUnlessClosed) {
  // Every garment is open at the neck; the cat's ears and the raven's beak are open triangles.
  for (std::string_view kind : {"player", "witch", "priest", "ninja", "merchant", "swordsman", "musician"}) {
    const PortraitRows rows = portrait_rows(kind);
    // Without this check an empty figure would pass, since the loop below would have nothing to
    // look at.
    ASSERT_FALSE(rows.figure.empty()) << kind;
    for (const Shape& s : rows.figure)
      if (s.kind == ShapeKind::poly) {
        EXPECT_FALSE(s.closed) << kind;
      }
  }
  for (std::string_view f : {"black_cat", "raven", "toad", "stoat"})
    for (const Shape& s : familiar_rows(f))
      if (s.kind == ShapeKind::poly) {
        EXPECT_FALSE(s.closed) << f;
      }
  // The bodies: only the wraith closes, by repeating its first point.
  for (std::string_view art : {"guard", "armor", "duelist", "scribe", "boss"})
    for (const Shape& s : enemy_body(art))
      if (s.kind == ShapeKind::poly) {
        EXPECT_FALSE(s.closed) << art;
      }
  const Shape& ghost = enemy_body("wraith")[0];
  EXPECT_TRUE(ghost.closed);
  // The closing flag and the repeated point are checked separately, because an outline could carry
  // one without the other.
  EXPECT_EQ(ghost.points[0], ghost.points[ghost.count - 1]);
  // Both names must lead to the same array, not to equal copies.
  EXPECT_EQ(enemy_body("ghost").data(), enemy_body("wraith").data());
}

TEST(TraitRows, ClosedExactlyWhereTheLastPointRepeats) {
  ASSERT_EQ(trait_rows().size(), 18u);
  for (const TraitRow& row : trait_rows())
    for (const Shape& s : row.shapes) {
      // Chains are held to the rule as well as polys; other kinds have no closing to compare.
      if (s.kind != ShapeKind::poly && s.kind != ShapeKind::chain) continue;
      const bool repeats = s.points[0] == s.points[s.count - 1];
      // The one trait whose shapes must be closed even though their last point does not repeat the
      // first.
      const bool triangle_by_text = row.trait == "随身弹仓";  // "closed triangles" in words
      EXPECT_EQ(s.closed, repeats || triangle_by_text) << row.trait;
    }
  // The shuriken's blades are closed by the text.
  const TraitGlyph shuriken = trait_glyph("ninja", "");
  ASSERT_TRUE(shuriken.fallback);
  for (const Shape& s : shuriken.shapes)
    if (s.kind == ShapeKind::poly) {
      EXPECT_TRUE(s.closed);
    }
}

TEST(Shapes, DrawnInOrderWithTheirOwnClosing) {
  // Each shape isolates one combination: fill with an open pen, closed pen only, fill only, then a
  // ring in the accent colour and an arc. The first yields a polygon and a polyline, the second a
  // polyline, the third a polygon, hence two of each below.
  constexpr Shape row[] = {
      poly({{0, 0}, {10, 0}, {10, 10}}, fill(Palette::RED, 0.1f), pen(Palette::INK, 2.0f), OPEN),
      poly({{0, 0}, {10, 0}, {10, 10}}, NO_FILL, pen(Palette::INK, 2.0f), CLOSED),
      poly({{0, 0}, {10, 0}, {10, 10}}, fill(Palette::INK, 0.5f), NO_PEN, CLOSED),
      ring({0, 0}, 5, pen(ACCENT(0.5f), 1.5f)),
      arc({0, 0}, 5, 0, PI, pen(Palette::GOLD, 1.0f)),
  };
  DrawList list;
  Canvas c(list);
  draw_shapes(c, row, Palette::BLUE_GRAY);
  const auto polys = list.all<draw::Polygon>();
  const auto lines = list.all<draw::Polyline>();
  ASSERT_EQ(polys.size(), 2u);
  ASSERT_EQ(lines.size(), 2u);
  // Recorded order follows row order, so index 0 is the outline of the first shape and index 1
  // that of the second.
  EXPECT_FALSE(lines[0]->closed);
  EXPECT_TRUE(lines[1]->closed);
  EXPECT_TRUE(lines[0]->antialiased);
  const auto circles = list.all<draw::Circle>();
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0]->color, Palette::BLUE_GRAY.with_alpha(0.5f));  // the accent, "a 0.5"
  const auto arcs = list.all<draw::Arc>();
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0]->point_count, 0);
  EXPECT_TRUE(arcs[0]->antialiased);
}

}  // namespace
}  // namespace qv

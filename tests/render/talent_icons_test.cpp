// The talent icons: the design box, the primitives' fixed point counts and replaced alphas, the
// glyphs' traps, the fallback, and the compositions against the buffs of the data.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "content/game_data.h"
#include "picture_probe.h"
#include "render/talent_compositions.h"
#include "render/talent_icons.h"
#include "render/text_hash.h"

namespace qv {
namespace {

using T = TalentIcons;

// Checks the talent icons from recorded draw lists, from the frame inwards: how an icon is fitted
// to its size, what the glyphs draw, the fallback for ids with no composition, and the
// compositions themselves. icon() goes through T::draw, which places a box of 32 design units with
// a transform; glyph() goes through T::draw_use for one glyph alone. Scaling lives in the
// transform, so recorded points stay in design units, from -16 to 16 across the box with y growing
// downwards. This array gives the order in which the composition table must follow the data, so
// its own order matters.
const char* kCharacters[] = {"witch",       "priest",     "ninja",      "merchant",
                             "swordsman",   "musketeer",  "clockmaker", "chessmaster",
                             "tomb_raider", "astrologer", "musician"};

// At the default 32 by 32 one design unit is one pixel. Other sizes change only the leading
// transform, not the recorded points.
DrawList icon(std::string_view id, Vec2 size = {32, 32}) {
  DrawList list;
  Canvas c(list);
  T::draw(c, id, size);
  return list;
}

// Draws a single glyph without the icon's frame, so a failure points at the glyph and not at a
// composition.
DrawList glyph(const GlyphUse& u) {
  DrawList list;
  Canvas c(list);
  T::draw_use(c, u);
  return list;
}

// Lets colours be compared whatever their alpha: GOLD filled at 0.1 and GOLD stroked at 1 count as
// one colour.
Color opaque(const Color& c) {
  return c.with_alpha(1);
}

// Every colour the list strokes or fills, alpha dropped.
std::set<std::string> colours_of(const DrawList& list) {
  std::set<std::string> out;
  auto add = [&out](const Color& c) { out.insert(opaque(c).to_hex()); };
  // Only these six command types are read, so a colour drawn through another type would not reach
  // the set; a glyph that uses one needs a loop here.
  for (const auto* p : list.all<draw::Polyline>()) add(p->color);
  for (const auto* p : list.all<draw::Polygon>()) add(p->color);
  for (const auto* p : list.all<draw::Line>()) add(p->color);
  for (const auto* p : list.all<draw::Arc>()) add(p->color);
  for (const auto* p : list.all<draw::Circle>()) add(p->color);
  for (const auto* p : list.all<draw::Rect>()) add(p->color);
  return out;
}

TEST(TalentIconFrame, UnitAndCentreFollowTheSmallerSide) {
  struct Case {
    Vec2 size;
    float unit;
    Vec2 centre;
  };
  // The unit is the smaller side over 32: 54 gives 1.6875, and 80 by 40 gives 40 / 32 = 1.25. The
  // centre still follows both sides, so that icon sits at (40, 20).
  const Case cases[] = {
      {{64, 64}, 2, {32, 32}},
      {{54, 54}, 1.6875f, {27, 27}},
      {{132, 132}, 4.125f, {66, 66}},
      {{80, 40}, 1.25f, {40, 20}},
  };
  for (const Case& k : cases) {
    const test::Recorded r = test::record("talent_icon", "witch_cat_pact", k.size);
    ASSERT_FALSE(r.list.empty());
    // The frame's transform has to be the first command, before any stroke is recorded.
    const auto* box = std::get_if<draw::SetTransform>(&r.list.commands.front());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(test::near(box->transform.xform({0, 0}), k.centre)) << k.size.x;
    EXPECT_TRUE(test::near(box->transform.xform({1, 0}) - k.centre, {k.unit, 0})) << k.size.x;
    // Sixteen units is half the box, so this point lies half the smaller side below the centre.
    EXPECT_TRUE(test::near(box->transform.xform({0, 16}) - k.centre, {0, 16 * k.unit})) << k.size.x;
    EXPECT_TRUE(r.end_transform.is_equal_approx(Transform2D(), 0)) << k.size.x;
  }
}

TEST(TalentIconFrame, NoAreaDrawsNothingAndTheCallersTransformIsKept) {
  // Zero, negative, NaN and infinite sizes have no usable unit. They must draw nothing and leave
  // the canvas transform as it was.
  for (Vec2 size : {Vec2(0, 64), Vec2(64, 0), Vec2(-5, 64), Vec2(NAN, 64), Vec2(INFINITY, INFINITY)}) {
    DrawList list;
    Canvas c(list);
    T::draw(c, "witch_cat_pact", size);
    EXPECT_EQ(test::drawing_count(list), 0u) << size.x << "x" << size.y;
    EXPECT_TRUE(c.transform().is_equal_approx(Transform2D(), 0));
  }
  DrawList list;
  Canvas c(list);
  // Starting from a moved and turned canvas matters: a draw that reset the transform to identity,
  // instead of restoring it, would pass the loop above but fail here.
  c.translate({100, 50});
  c.rotate(0.3f);
  const Transform2D before = c.transform();
  T::draw(c, "priest_dawn_codex", {64, 64});
  EXPECT_TRUE(c.transform().is_equal_approx(before, 0));
}

TEST(TalentIconPrimitives, PointCountsAreFixedAndOnlyRectsAreUnantialiased) {
  // Beads are eight circle outlines; the echo is an arc; the board has rects, filled and outlined.
  for (float px : {16.0f, 64.0f, 132.0f, 400.0f}) {
    const DrawList beads = icon("priest_prayer_beads", {px, px});
    const auto circles = beads.all<draw::Arc>();
    ASSERT_EQ(circles.size(), 8u);
    for (const auto* a : circles) {
      // Twenty points make nineteen segments, as the last point repeats the first. The count is
      // the same at 16 and at 400 pixels, so it does not grow with the size.
      ASSERT_EQ(a->points.size(), 20u);
      EXPECT_EQ(a->point_count, 20);
      EXPECT_TRUE(test::near(a->points.front(), a->points.back()));  // closes with a join
      EXPECT_TRUE(a->antialiased);
    }
    const DrawList echo = icon("witch_frost_echo", {px, px});
    const auto arcs = echo.all<draw::Arc>();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0]->points.size(), 18u);
    // The echo's arc has its centre at (4, 2), radius 10 and starts at -0.8 rad. The numbers hold
    // for each px because the points are in design units.
    EXPECT_TRUE(test::near(arcs[0]->points.front(), {4 + 10 * std::cos(-0.8f), 2 + 10 * std::sin(-0.8f)}));
    for (const auto* l : echo.all<draw::Line>()) EXPECT_TRUE(l->antialiased);
    const DrawList board = icon("chessmaster_endgame_study", {px, px});
    const auto rects = board.all<draw::Rect>();
    ASSERT_EQ(rects.size(), 3u);
    for (const auto* r : rects) EXPECT_FALSE(r->antialiased);
  }
  // Sweeps past a full turn are drawn as given.
  const DrawList link_list = glyph(use(Glyph::link, T::GOLD));
  // These pointers refer into link_list, which is why the list is kept in a variable of its own.
  const auto link = link_list.all<draw::Arc>();
  ASSERT_EQ(link.size(), 2u);
  EXPECT_FLOAT_EQ(link[1]->start, 0.8f);
  // The sweep is 2 pi + 0.8, so the arc overlaps its own start by 0.8 rad. Cutting it to one full
  // turn would make the two ends meet and fail the next check.
  EXPECT_NEAR(link[1]->end, 2 * std::numbers::pi + 1.6, 1e-5);
  EXPECT_FALSE(test::near(link[1]->points.front(), link[1]->points.back()));
}

TEST(TalentIconPrimitives, AlphasAreReplacedNeverMultiplied) {
  // A glyph in BLUE at 0.7 strokes at 0.7 and fills at its own 0.12.
  const DrawList heart = glyph(use(Glyph::heart, T::BLUE.with_alpha(0.7f)));
  ASSERT_EQ(heart.all<draw::Polygon>().size(), 1u);
  // A multiplied alpha would give 0.7 * 0.12 = 0.084 here.
  EXPECT_TRUE(test::near_color(heart.all<draw::Polygon>()[0]->color, T::BLUE.with_alpha(0.12f)));
  EXPECT_TRUE(test::near_color(heart.all<draw::Polyline>()[0]->color, T::BLUE.with_alpha(0.7f)));
  // The board's two squares fill at 0.1 whatever alpha the colour has.
  for (float alpha : {1.0f, 0.45f}) {
    const DrawList board = glyph(use(Glyph::board, T::INK.with_alpha(alpha)));
    const auto rects = board.all<draw::Rect>();
    ASSERT_EQ(rects.size(), 3u);
    // The first rect is the outline and does take the caller's alpha; only the two squares have a
    // fixed one.
    EXPECT_FALSE(rects[0]->filled);
    EXPECT_FLOAT_EQ(rects[0]->color.a, alpha);
    for (size_t i : {1u, 2u}) {
      EXPECT_TRUE(rects[i]->filled);
      EXPECT_TRUE(test::near_color(rects[i]->color, T::INK.with_alpha(0.1f)));
    }
    EXPECT_EQ(rects[2]->rect, Rect2(0, 0, 11, 11));
  }
}

TEST(TalentIconPrimitives, PolygonsCloseUnlessTheyAlreadyReturn) {
  // The hourglass outline passes twice through the waist but does not end on its first point.
  const auto hourglass = glyph(use(Glyph::hourglass, T::BROWN));
  ASSERT_EQ(hourglass.all<draw::Polyline>().size(), 1u);
  // The closed flag draws the edge from the sixth point back to the first, so the points need not
  // repeat the first.
  EXPECT_TRUE(hourglass.all<draw::Polyline>()[0]->closed);
  EXPECT_EQ(hourglass.all<draw::Polygon>()[0]->points.size(), 6u);
  // The constellation and the dipper are open runs of lines.
  for (Glyph g : {Glyph::constellation, Glyph::dipper}) {
    const DrawList list = glyph(use(g, T::GOLD));
    EXPECT_TRUE(list.all<draw::Polyline>().empty());
    // An open run through n stars has n - 1 lines, hence one more circle than lines.
    EXPECT_EQ(list.all<draw::Line>().size() + 1, list.all<draw::Circle>().size());
  }
}

TEST(TalentIconGlyphs, TheTrapsOfPlacement) {
  // The sun's circle shrinks with its scale; its six rays stay 3 to 7 units from its centre.
  const Vec2 o(-5, -2);
  const DrawList sun = glyph(use(Glyph::sun, T::GOLD).x(0.45f).on(o));
  ASSERT_EQ(sun.all<draw::Arc>().size(), 1u);
  // The full radius is 5.5, and 5.5 * 0.45 = 2.475.
  EXPECT_FLOAT_EQ(sun.all<draw::Arc>()[0]->radius, 2.475f);
  const auto rays = sun.all<draw::Line>();
  ASSERT_EQ(rays.size(), 6u);
  for (const auto* r : rays) {
    // Scaled rays would run from 1.35 to 3.15 units. They follow the glyph's position but not its
    // scale.
    EXPECT_NEAR(r->from.distance_to(o), 3, 1e-4);
    EXPECT_NEAR(r->to.distance_to(o), 7, 1e-4);
    EXPECT_FLOAT_EQ(r->width, 1.5f);
  }
  // Widths never scale with s.
  const DrawList crate = glyph(use(Glyph::crate, T::BROWN).x(0.55f));
  // A width scaled with the glyph would be 1.9 * 0.55 = 1.045.
  for (const auto* p : crate.all<draw::Polyline>()) EXPECT_FLOAT_EQ(p->width, 1.9f);
  // Scaled about the origin, with no offset.
  const DrawList mark = glyph(use(Glyph::mark_x, T::RED).x(0.8f).on({7, 7}));
  const auto x = mark.all<draw::Line>();
  ASSERT_EQ(x.size(), 2u);
  // The corner at 8 units becomes 6.4, and the position given by on() has no effect on this glyph:
  // with it the stroke would start at (0.6, 0.6).
  EXPECT_TRUE(test::near(x[0]->from, {-6.4f, -6.4f}));
  // The star: ten points, outer at R from straight up, inner at 0.42 R.
  const DrawList star_list = glyph(use(Glyph::star, T::GOLD).r(10));
  const auto star = star_list.all<draw::Polygon>();
  ASSERT_EQ(star.size(), 1u);
  ASSERT_EQ(star[0]->points.size(), 10u);
  EXPECT_TRUE(test::near(star[0]->points[0], {0, -10}));
  EXPECT_NEAR(star[0]->points[1].length(), 4.2f, 1e-4);
  // Ten points are 36 degrees apart, so the second one lies at -90 + 36 = -54 degrees, turning
  // clockwise on screen because y grows downwards.
  EXPECT_NEAR(std::atan2(star[0]->points[1].y, star[0]->points[1].x),
              -std::numbers::pi / 2 + std::numbers::pi / 5, 1e-5);
  // The gear: ring, hub disc at 0.28 R, six teeth from R to R + 3.5.
  const DrawList gear = glyph(use(Glyph::gear, T::BROWN).r(10).on({1, 1}));
  EXPECT_FLOAT_EQ(gear.all<draw::Arc>()[0]->width, 1.8f);
  EXPECT_FLOAT_EQ(gear.all<draw::Circle>()[0]->radius, 2.8f);
  const auto teeth = gear.all<draw::Line>();
  ASSERT_EQ(teeth.size(), 6u);
  // The first tooth points along x from the centre (1, 1): 1 + 10 = 11 to 1 + 13.5 = 14.5.
  EXPECT_TRUE(test::near(teeth[0]->from, {11, 1}) && test::near(teeth[0]->to, {14.5f, 1}));
  // Named colours inside a glyph stay fixed.
  EXPECT_EQ(colours_of(glyph(use(Glyph::raven, T::BLUE))),
            (std::set<std::string>{T::BLUE.to_hex(), T::GOLD.to_hex(), T::INK.to_hex()}));
  // Here the glyph is asked for in another colour than the one looked for, so finding it shows
  // that the glyph brings it along.
  EXPECT_TRUE(colours_of(glyph(use(Glyph::umbrella, T::RED))).count(T::BROWN.to_hex()));
  EXPECT_TRUE(colours_of(glyph(use(Glyph::talisman, T::INK))).count(T::RED.to_hex()));
  for (Glyph g : {Glyph::book, Glyph::ledger})
    EXPECT_TRUE(colours_of(glyph(use(g, T::INK))).count(T::GOLD.to_hex()));
}

TEST(TalentIconGlyphs, TheMiddleRayOfTheDawnCodexLeavesTheBox) {
  const test::Recorded r = test::record("talent_icon", "priest_dawn_codex", {64, 64});
  float top = 1e9f;
  Transform2D t;
  for (const DrawCommand& cmd : r.list.commands) {
    // Replays the list in order: each SetTransform replaces the current one instead of adding to
    // it, and applies to the lines after it.
    if (const auto* st = std::get_if<draw::SetTransform>(&cmd)) t = st->transform;
    if (const auto* l = std::get_if<draw::Line>(&cmd))
      top = std::min({top, t.xform(l->from).y, t.xform(l->to).y});
  }
  // The ray ends 19 units above the centre, so at unit 2 it lands at 32 - 2 * 19 = -6.
  EXPECT_NEAR(top, -6, 1e-4);  // 3 units above the box at unit 2
}

// An id that has no composition, with the colour its family must give.
struct Family {
  const char* id;
  Color color;
};

TEST(TalentIconFallback, FamilyColours) {
  // The family is read from the start of the id: "tomb_x" gives the same colour as
  // "tomb_raider_x", and a family name without an underscore is enough. Case counts, and an empty
  // id or bytes that are not valid text end in GOLD.
  const Family cases[] = {
      {"tomb_raider_x", T::BROWN}, {"witch_x", T::PURPLE},    {"", T::GOLD},
      {"nofamily_x", T::GOLD},     {"witch_toad", T::PURPLE}, {"WITCH_TOAD_PACT", T::GOLD},
      {"musketeer", T::COPPER},    {"chessmaster_x", T::INK}, {"\xff\xfe_\x80", T::GOLD},
      {"tomb_x", T::BROWN},        {"musician_x", T::WINE},   {"swordsman_", T::GREEN},
  };
  for (const Family& f : cases) {
    // This has to hold first: an id with a composition would never reach the fallback, and the
    // drawing checked below would say nothing about it.
    EXPECT_EQ(find_talent_composition(f.id), nullptr) << f.id;
    EXPECT_TRUE(test::near_color(T::fallback_look(f.id).color, f.color)) << f.id;
    // The shape is drawn in the family colour.
    const DrawList list = icon(f.id);
    EXPECT_TRUE(colours_of(list).count(f.color.to_hex())) << f.id;
  }
}

TEST(TalentIconFallback, ShapeAndMarkFollowTheHash) {
  // One id for each shape and each mark.
  std::map<int, std::string> by_shape, by_mark;
  // Tries ids until each shape and each mark has turned up. The limit of 1000 ends the search if
  // one never does, and the two asserts after the loop then fail.
  for (int i = 0; (by_shape.size() < 6 || by_mark.size() < 4) && i < 1000; ++i) {
    const std::string id = "nofamily_" + std::to_string(i);
    const auto look = T::fallback_look(id);
    // A hash of 100 gives shape 100 % 6 = 4 and mark 100 / 7 % 4 = 2. Without the division by 7
    // shape and mark would both share the parity of the hash, and only 12 of the 24 pairs could
    // occur.
    EXPECT_EQ(look.shape, static_cast<int>(text_hash(id) % 6));
    EXPECT_EQ(look.mark, static_cast<int>(text_hash(id) / 7 % 4));
    // emplace keeps the first id found for a value and ignores later ones.
    by_shape.emplace(look.shape, id);
    by_mark.emplace(look.mark, id);
  }
  ASSERT_EQ(by_shape.size(), 6u);
  ASSERT_EQ(by_mark.size(), 4u);
  // What each shape draws first.
  const size_t polygon_points[] = {10, 0, 4, 0, 8, 6};
  for (const auto& [shape, id] : by_shape) {
    const DrawList list = icon(id);
    EXPECT_TRUE(list == icon(id)) << id;  // the same id, the same icon
    if (shape == 1) {
      EXPECT_FLOAT_EQ(list.all<draw::Arc>()[0]->radius, 11);
    } else if (shape == 3) {
      EXPECT_EQ(list.all<draw::Rect>()[0]->rect, Rect2(-9, -11, 18, 22));
    } else {
      // The table holds 0 for shapes 1 and 3, which the branches above have taken, so only 0, 2, 4
      // and 5 are looked up here.
      EXPECT_EQ(list.all<draw::Polygon>()[0]->points.size(), polygon_points[shape]) << shape;
    }
  }
  // What each mark draws last.
  for (const auto& [mark, id] : by_mark) {
    const DrawList list = icon(id);
    // The mark is drawn after the shape, and nothing may follow it in the list, not even a command
    // that restores the transform.
    const DrawCommand& last = list.commands.back();
    switch (mark) {
      case 0: {
        const auto* dot = std::get_if<draw::Circle>(&last);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->center, Vec2(-9, 9));
        EXPECT_TRUE(test::near_color(dot->color, T::GOLD));
        break;
      }
      case 1: {
        const auto* line = std::get_if<draw::Line>(&last);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->from, Vec2(-10, 11));
        EXPECT_TRUE(test::near_color(line->color, T::GOLD));  // the family colour of "nofamily"
        break;
      }
      case 2: {
        const auto* line = std::get_if<draw::Line>(&last);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->from, Vec2(8, -11));
        EXPECT_FLOAT_EQ(line->width, 1.4f);
        break;
      }
      // Only mark 3 is left, since the mark is a remainder of 4.
      default: {
        const auto* arc = std::get_if<draw::Arc>(&last);
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->center, Vec2(4, 4));
        EXPECT_FLOAT_EQ(arc->radius, 7);
        break;
      }
    }
  }
}

TEST(TalentCompositions, AreTheBuffsOfTheDataInTheirOrder) {
  const auto comps = talent_compositions();
  // Eleven characters with fifteen buffs each.
  ASSERT_EQ(comps.size(), 165u);
  size_t i = 0;
  for (const char* ch : kCharacters) {
    const std::vector<std::string> ids = GameData::character_buff_ids(ch);
    ASSERT_EQ(ids.size(), 15u) << ch;
    for (const std::string& id : ids) {
      // Stops before the table is read past its end when the data has more buffs than it has
      // compositions.
      ASSERT_LT(i, comps.size());
      // The table is matched by position, so a buff moved in the data must move in the table too.
      // The lookup below compares addresses: it has to return this very entry, which an id listed
      // twice would fail.
      EXPECT_EQ(comps[i].id, id);
      // No buff of the data reaches the fallback.
      EXPECT_EQ(find_talent_composition(id), &comps[i]) << id;
      ++i;
    }
  }
  EXPECT_EQ(i, comps.size());
  // The loop visits only the names in kCharacters, so a twelfth character in the data would go
  // unnoticed without this count.
  EXPECT_EQ(GameData::CHARACTER_BUFFS().size(), 11u);
}

TEST(TalentCompositions, NoneExceedsSeventeenOperations) {
  size_t largest = 0;
  std::string which;
  for (const Composition& comp : talent_compositions()) {
    // A composition with no glyphs would leave its talent with a blank icon.
    EXPECT_GE(comp.count, 1u);
    const size_t ops = test::drawing_count(icon(comp.id));
    EXPECT_LE(ops, 17u) << comp.id;
    // The strict comparison keeps the first of several equally large icons, so the name checked
    // below is the earliest with 17 operations.
    if (ops > largest) {
      largest = ops;
      which = comp.id;
    }
  }
  // Holds the bound to the exact value: if the largest icon shrinks, this fails and the limit has
  // to be looked at again.
  EXPECT_EQ(largest, 17u);
  EXPECT_EQ(which, "clockmaker_spare_parts");
}

TEST(TalentCompositions, FixedColoursAndTheTwoYinYangs) {
  // Builds a set to compare with colours_of, so order and repeats do not matter, but one colour
  // too many fails as surely as one missing.
  auto hexes = [](std::initializer_list<Color> cs) {
    std::set<std::string> out;
    for (const Color& c : cs) out.insert(c.to_hex());
    return out;
  };
  EXPECT_EQ(colours_of(icon("witch_potion_case")), hexes({T::BROWN, T::RED, T::BLUE, T::TOXIN}));
  EXPECT_EQ(colours_of(icon("witch_fourfold_harmony")), hexes({T::RED, T::GOLD, T::BLUE, T::TOXIN}));

  // The colours expected for the upper and the lower half; the second icon uses GOLD and BLUE in
  // place of a dark and a light tone.
  struct YinYang {
    const char* id;
    Color dark, light;
  };
  for (const YinYang& y : {YinYang{"tomb_raider_yin_lifeline", T::INK, T::PAPER_COLOR()},
                           YinYang{"astrologer_duality_guard", T::GOLD, T::BLUE}}) {
    const DrawList list = icon(y.id);
    const auto arcs = list.all<draw::Arc>();
    ASSERT_GE(arcs.size(), 2u);
    EXPECT_EQ(arcs[0]->points.size(), 20u);                           // the ring
    EXPECT_FLOAT_EQ(arcs[1]->start, -std::numbers::pi_v<float> / 2);  // its right half again
    const auto discs = list.all<draw::Circle>();
    ASSERT_GE(discs.size(), 4u);
    const Vec2 up(0, -5.5f), down(0, 5.5f);
    EXPECT_TRUE(discs[0]->center == up && test::near_color(discs[0]->color, y.dark)) << y.id;
    EXPECT_TRUE(discs[1]->center == down && test::near_color(discs[1]->color, y.light)) << y.id;
    // The second pair of discs lies on the centres of the first with the colours swapped. Drawing
    // order decides what stays visible, so the indexes are part of the check.
    EXPECT_TRUE(discs[2]->center == up && test::near_color(discs[2]->color, y.light)) << y.id;
    EXPECT_TRUE(discs[3]->center == down && test::near_color(discs[3]->color, y.dark)) << y.id;
  }
}

TEST(TalentCompositions, CartridgesSlashesAndClocks) {
  const DrawList bullets = icon("musketeer_smooth_action");
  const auto cartridges = bullets.all<draw::Polyline>();
  ASSERT_EQ(cartridges.size(), 4u);
  const Vec2 centres[] = {{-9, -4}, {-3, 4}, {3, -4}, {9, 4}};
  // The first point of each outline lies 6 units straight above its centre, so the first cartridge
  // starts at (-9, -10). The centres alternate between y = -4 and y = 4.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(cartridges[i]->points[0], centres[i] + Vec2(0, -6)) << i;

  // Each offset shifts one slash straight down by that much, or up if it is negative.
  struct Slashes {
    const char* id;
    std::vector<float> offsets;
  };
  for (const Slashes& s :
       {Slashes{"ninja_combo_breath", {-5, 0, 5}}, Slashes{"swordsman_seamless_chain", {-5, 0}}}) {
    const DrawList list = icon(s.id);
    const auto lines = list.all<draw::Line>();
    // Equal counts mean that these icons draw no lines besides their slashes.
    ASSERT_EQ(lines.size(), s.offsets.size()) << s.id;
    for (size_t i = 0; i < lines.size(); ++i) {
      // An offset of -5 gives a slash from (-10, 2) to (9, -11).
      EXPECT_EQ(lines[i]->from, Vec2(-10, 7 + s.offsets[i])) << s.id;
      EXPECT_EQ(lines[i]->to, Vec2(9, -6 + s.offsets[i])) << s.id;
    }
  }

  // The default hands: the hour straight up, the minute at -1 rad, towards ten o'clock.
  for (const char* id : {"clockmaker_exact", "clockmaker_morning_chime", "clockmaker_twelvefold_resonance",
                         "clockmaker_echo_loop"}) {
    const DrawList list = icon(id);
    const auto hands = list.all<draw::Line>();
    ASSERT_GE(hands.size(), 2u) << id;
    // The hands are the last two lines, hour before minute; ticks or other lines a composition has
    // must come before them.
    const auto* hour = hands[hands.size() - 2];
    const auto* minute = hands[hands.size() - 1];
    // Only the direction is compared, so hands of different lengths pass alike.
    const Vec2 h = (hour->to - hour->from).normalized();
    const Vec2 m = (minute->to - minute->from).normalized();
    EXPECT_TRUE(test::near(h, {0, -1})) << id;
    // Angles here count clockwise from straight up, so angle a points to (sin a, -cos a). For -1
    // that is about (-0.84, -0.54), 57 degrees to the left of up.
    EXPECT_TRUE(test::near(m, {std::sin(-1.0f), -std::cos(-1.0f)})) << id;
    EXPECT_TRUE(test::near_color(minute->color, T::GOLD)) << id;
  }
}

TEST(TalentCompositions, RayFansReachAboveTheBox) {
  struct Fan {
    const char* id;
    float top;  // the highest ray end, in design units
  };
  // The bell comes closest to the edge: -10 - 7 * 0.866 = -16.06, just past the box's top at -16.
  // A slightly shorter ray would stay inside and fail the last check.
  const Fan fans[] = {
      {"priest_dawn_codex", -19},
      {"swordsman_heavenfall", -19},
      {"musician_heaven_earth_chorus", -18},
      {"priest_morning_bell", -10 - 7 * std::sin(std::numbers::pi_v<float> / 3)},
  };
  for (const Fan& f : fans) {
    // Starting at 0, the centre, is enough, because each expected top lies above it and so has a
    // negative y.
    float top = 0;
    const DrawList list = icon(f.id);
    for (const auto* l : list.all<draw::Line>()) top = std::min({top, l->from.y, l->to.y});
    EXPECT_NEAR(top, f.top, 1e-4) << f.id;
    EXPECT_LT(top, -16) << f.id;
  }
}

}  // namespace
}  // namespace qv

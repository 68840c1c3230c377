// Card ornaments, padlocks, header glyphs, the energy flame and the intent glyphs.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "picture_probe.h"
#include "render/ink_canvas.h"

namespace qv {
namespace {

using test::near;
using test::near_color;
using test::record;

// Checks the small pictures by what they draw: record() paints one picture kind for a variant, a
// size and sometimes a time, and the tests read back its draw commands by type. No pixels are
// compared. The lists are indexed in drawing order, so moving a stroke inside a picture changes
// which index means what, even if it looks the same. Variants are matched exactly, and a value
// that is not known falls back to a default look or to nothing at all. The recolouring test alone
// drives an InkCanvas directly, since it must change one between draws.
TEST(CardOrnament, RareUpgradedAttack) {
  const float w = 120, h = 172;
  // The variant has three fields split by a bar: the first picks the accent and the watermark, the
  // second the number of dots, the third the ring.
  const auto r = record("card", "攻击|稀有|upgraded", {w, h});
  const auto discs = r.list.all<draw::Circle>();
  ASSERT_EQ(discs.size(), 4u);  // three dots and the ring
  for (int i = 0; i < 3; ++i) {
    // The dots stand 9 units apart about the middle: at width 120 their centres are x = 51, 60 and
    // 69, on y = 157.
    EXPECT_TRUE(near(discs[i]->center, {w / 2 + 9.0f * (i - 1), h - 15})) << i;
    EXPECT_FLOAT_EQ(discs[i]->radius, 2);
    EXPECT_TRUE(near_color(discs[i]->color, with_alpha(Palette::RED, 0.62f)));
  }
  EXPECT_TRUE(near(discs[3]->center, {w - 20, 20}));
  EXPECT_FLOAT_EQ(discs[3]->radius, 8);
  EXPECT_FLOAT_EQ(discs[3]->width, 2);
  EXPECT_TRUE(near_color(discs[3]->color, with_alpha(Palette::GOLD, 0.82f)));
  const Vec2 c(0.5f * w, 0.52f * h);
  const auto lines = r.list.all<draw::Line>();
  // Two rules come first, then eight bracket strokes, then the two slashes of the watermark.
  // Indexes 10 and 11 below rest on that order.
  ASSERT_EQ(lines.size(), 2u + 8u + 2u);
  // With c at (60, 89.44) this slash runs from (30, 116.44) up to (89, 57.44).
  EXPECT_TRUE(near(lines[10]->from, c + Vec2(-30, 27)) && near(lines[10]->to, c + Vec2(29, -32)));
  EXPECT_FLOAT_EQ(lines[10]->width, 9);
  EXPECT_TRUE(near_color(lines[10]->color, with_alpha(Palette::RED, 0.085f)));
  EXPECT_TRUE(near_color(lines[11]->color, with_alpha(Palette::INK, 0.045f)));
}

TEST(CardOrnament, BasicSkillAndTheDefaults) {
  const float w = 120, h = 172;
  const auto skill = record("card", "技能|基础|base", {w, h});
  const auto dots = skill.list.all<draw::Circle>();
  // One dot and no ring, because the third field is "base".
  ASSERT_EQ(dots.size(), 1u);
  EXPECT_TRUE(near(dots[0]->center, {w / 2, h - 15}));
  EXPECT_TRUE(near_color(dots[0]->color, with_alpha(Palette::GOLD, 0.62f)));
  const auto arcs = skill.list.all<draw::Arc>();
  ASSERT_EQ(arcs.size(), 3u);
  for (const auto* a : arcs) EXPECT_TRUE(near_color(a->color, with_alpha(Palette::GOLD, 0.07f)));

  struct Case {
    const char* variant;
    Color accent;
    size_t dots;
    bool ring;
    size_t watermark;  // commands beyond rules, brackets, dots and ring
  };
  // An unknown first field gives GOLD and no watermark, an unknown or absent second field one dot,
  // and only the exact word "upgraded" gives the ring, so "Upgraded" does not. A fourth field
  // changes nothing.
  const Case cases[] = {{"防御|罕见|base", Palette::BLUE_GRAY, 2, false, 1},
                        {"攻击|普通|upgraded", Palette::RED, 1, true, 2},
                        {"诅咒|稀有|upgraded", Palette::GOLD, 3, true, 0},
                        {"状态|罕见|Upgraded", Palette::GOLD, 2, false, 0},
                        {"攻击", Palette::RED, 1, false, 2},
                        {"", Palette::GOLD, 1, false, 0},
                        {"技能|稀有|upgraded|extra", Palette::GOLD, 3, true, 3}};
  for (const Case& c : cases) {
    const auto r = record("card", c.variant, {w, h});
    const auto circles = r.list.all<draw::Circle>();
    ASSERT_EQ(circles.size(), c.dots + (c.ring ? 1 : 0)) << c.variant;
    // Each case has at least one dot and the dots are drawn before the ring, so the first circle
    // is a dot.
    EXPECT_TRUE(near_color(circles[0]->color, with_alpha(c.accent, 0.62f))) << c.variant;
    // For the first case the sum is 2 + 8 + 2 + 0 + 1 = 13, for the last 2 + 8 + 3 + 1 + 3 = 17.
    EXPECT_EQ(test::drawing_count(r.list), 2 + 8 + c.dots + (c.ring ? 1 : 0) + c.watermark) << c.variant;
  }
}

TEST(CardOrnament, BracketsRunAlongTheEdgesAwayFromTheirCorners) {
  const float w = 120, h = 172;
  // None of these three fields is a known value, so the brackets are seen not to depend on the
  // variant.
  const auto lines = record("card", "x|y|z", {w, h}).list;
  const auto all = lines.all<draw::Line>();
  ASSERT_GE(all.size(), 10u);
  // Each corner sits 11 units in from both edges and has two strokes 9 units long, the horizontal
  // one first. On the right the stroke runs inwards, from x = 109 to x = 100.
  const std::pair<Vec2, Vec2> want[] = {{{11, 11}, {20, 11}},
                                        {{11, 11}, {11, 20}},
                                        {{w - 11, 11}, {w - 20, 11}},
                                        {{w - 11, 11}, {w - 11, 20}},
                                        {{11, h - 11}, {20, h - 11}},
                                        {{11, h - 11}, {11, h - 20}},
                                        {{w - 11, h - 11}, {w - 20, h - 11}},
                                        {{w - 11, h - 11}, {w - 11, h - 20}}};
  for (int i = 0; i < 8; ++i) {
    // The offset of 2 skips the two rules, which are drawn before the brackets.
    EXPECT_TRUE(near(all[2 + i]->from, want[i].first) && near(all[2 + i]->to, want[i].second)) << i;
    EXPECT_FLOAT_EQ(all[2 + i]->width, 1.3f);
  }
}

TEST(Padlocks, CompendiumAccents) {
  struct Row {
    const char* variant;
    Color accent;
  };
  // Four characters have an accent of their own; the other ids here, the empty one included, share
  // GOLD.
  const Row rows[] = {{"witch", Palette::RED},         {"ninja", Palette::BLUE_GRAY},
                      {"merchant", rgb_hex(0x8a641f)}, {"swordsman", rgb_hex(0x44614a)},
                      {"priest", Palette::GOLD},       {"musician", Palette::GOLD},
                      {"relics", Palette::GOLD},       {"normal", Palette::GOLD},
                      {"event", Palette::GOLD},        {"", Palette::GOLD}};
  for (const Row& r : rows) {
    const auto rec = record("collection_lock", r.variant, {250, 168});
    const auto rects = rec.list.all<draw::Rect>();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_TRUE(near_color(rects[1]->color, with_alpha(r.accent, 0.52f))) << r.variant;
    // The body is 48 by 42, centred across the width, with its top 14 units above 48% of the
    // height: 80.64 - 14 = 66.64.
    EXPECT_EQ(rects[0]->rect, Rect2(125 - 24, 0.48f * 168 - 14, 48, 42));
    const auto lines = rec.list.all<draw::Line>();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(near(lines[2]->from, {16, 168 - 31}) && near(lines[2]->to, {250 - 16, 168 - 31}));
  }
}

TEST(Padlocks, TheCharacterPadlockScalesByTheSmallerSide) {
  const auto rec = record("character_lock", "", {350, 300});
  // The height of 300 is the smaller side, so the unit is 300 / 180 = 1.667. Were the width used
  // it would be 1.944, and each length below would differ.
  const float u = 300 / 180.0f;
  const Vec2 c(175, 0.46f * 300);
  const auto arcs = rec.list.all<draw::Arc>();
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_TRUE(near(arcs[0]->center, c + Vec2(0, -27 * u)));
  EXPECT_FLOAT_EQ(arcs[0]->radius, 34 * u);
  EXPECT_FLOAT_EQ(arcs[0]->width, 5 * u);
  EXPECT_EQ(arcs[0]->color.to_hex(), "#4f514d");
  const auto rects = rec.list.all<draw::Rect>();
  // The body is centred on c across (43 is half of 86) but not down: it reaches 24 units above c
  // and 48 below.
  EXPECT_TRUE(near(rects[0]->rect.position, c + Vec2(-43 * u, -24 * u)));
  EXPECT_TRUE(near(rects[0]->rect.size, {86 * u, 72 * u}));
  EXPECT_FLOAT_EQ(rects[1]->width, 4 * u);
}

TEST(HeaderIcons, DeckGearAndNothingElse) {
  const auto deck = record("header_icon", "deck", {48, 44});
  const auto cards = deck.list.all<draw::Rect>();
  ASSERT_EQ(cards.size(), 3u);
  // The first card lies 8 units left of and above the last one, so later cards overlap earlier
  // ones.
  EXPECT_EQ(cards[0]->rect, Rect2(24 - 15, 22 - 18, 20, 26));
  EXPECT_EQ(cards[2]->rect, Rect2(24 - 7, 22 - 10, 20, 26));
  EXPECT_EQ(deck.list.all<draw::Line>().size(), 3u);
  const auto gear = record("header_icon", "settings", {48, 44});
  EXPECT_EQ(gear.list.all<draw::Circle>().size(), 2u);
  EXPECT_EQ(gear.list.all<draw::Line>().size(), 8u);
  // The whole variant must match, case included. It is not split at the bar here, so "settings|x"
  // is not "settings".
  for (const char* v : {"Deck", "map", "", "settings|x"})
    EXPECT_EQ(test::drawing_count(record("header_icon", v, {48, 44}).list), 0u) << v;
}

TEST(EnergyFlame, CappedScaleAndFlickerFromTwentyFourPixels) {
  // At about 0.209 seconds the sine is at its top, so a flame that flickers shows its full 6%
  // stretch and cannot pass for a still one.
  const double peak = std::numbers::pi / 2 / 7.5;  // sin(7.5 t) = 1
  struct Case {
    float side;
    float scale;
    bool flickers;
  };
  // The scale is side / 22 but never above 1: 16 gives 0.727, while 44 still gives 1. The pair 23
  // and 24 pins the size from which it flickers.
  const Case cases[] = {{16, 16 / 22.0f, false}, {22, 1, false}, {23, 1, false},
                        {24, 1, true},           {30, 1, true},  {44, 1, true}};
  for (const Case& c : cases) {
    const auto r = record("energy_icon", "", {c.side, c.side}, peak);
    const auto flame = r.list.all<draw::Polyline>();
    ASSERT_EQ(flame.size(), 1u);
    EXPECT_TRUE(flame[0]->closed);
    EXPECT_EQ(flame[0]->points.size(), 7u);
    const Vec2 centre(c.side / 2, c.side / 2);
    const float f = c.flickers ? 1.06f : 1.0f;
    // Flicker moves the tip, here from 9 to 9.54 units above the centre, while the bottom point
    // checked next stays put.
    EXPECT_TRUE(near(flame[0]->points[0], centre + Vec2(0, -9 * f) * c.scale, 1e-3f)) << c.side;
    EXPECT_TRUE(near(flame[0]->points[3], centre + Vec2(0, 9) * c.scale)) << c.side;
    EXPECT_FLOAT_EQ(flame[0]->width, 2.2f * c.scale);
    const auto heart = r.list.all<draw::Arc>();
    ASSERT_EQ(heart.size(), 1u);
    EXPECT_FLOAT_EQ(heart[0]->radius, 3.2f * c.scale);
    EXPECT_FLOAT_EQ(heart[0]->color.a, 0.72f);
  }
}

TEST(EnergyFlame, TheCardRecoloursItWhileHovered) {
  InkCanvas flame;
  flame.setup("energy_icon");
  // Below 24 pixels the flame holds still, so colour is the only thing that varies in this test.
  flame.set_size({16, 16});
  auto colour_of = [&] {
    DrawList l;
    Canvas c(l);
    flame.paint_uncached(c);
    // The colour is returned by value, so it outlives the local draw list it is read from.
    return l.all<draw::Polyline>().at(0)->color;
  };
  auto key_of = [&] {
    DrawList l;
    Canvas c(l);
    flame.draw(c);
    return l.all<draw::Cached>().at(0)->key;
  };
  EXPECT_EQ(colour_of(), Palette::GOLD);
  const std::string gold_key = key_of();
  flame.set_energy_icon_color(Palette::PAPER);
  EXPECT_EQ(colour_of(), Palette::PAPER);
  // The colour has to be part of the cache key, or a hovered card would be given the flame cached
  // in the old colour.
  EXPECT_NE(key_of(), gold_key);
  flame.set_energy_icon_color(Palette::GOLD);
  EXPECT_EQ(colour_of(), Palette::GOLD);
  // The key depends on the colour itself and not on how often it was set, so going back to GOLD
  // finds the first entry again.
  EXPECT_EQ(key_of(), gold_key);
}

TEST(IntentIcons, Glyphs) {
  const auto attack = record("intent_icon", "attack", {30, 30});
  const auto sword = attack.list.all<draw::Line>();
  ASSERT_EQ(sword.size(), 5u);
  // The points are in the glyph's own coordinates about the origin, not measured from the corner
  // of the 30 by 30 box.
  EXPECT_TRUE(near(sword[0]->from, {-10, 11}) && near(sword[0]->to, {10, -10}));
  EXPECT_TRUE(near_color(sword[4]->color, with_alpha(Palette::RED, 0.55f)));

  const auto block = record("intent_icon", "block", {30, 30});
  ASSERT_EQ(block.list.all<draw::Polygon>().size(), 1u);
  const auto outlines = block.list.all<draw::Polyline>();
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_TRUE(outlines[0]->closed);
  EXPECT_FALSE(outlines[1]->closed);
  EXPECT_EQ(outlines[0]->color, Palette::BLUE_GRAY);

  const auto buff = record("intent_icon", "buff", {30, 30});
  const auto fill = buff.list.all<draw::Polygon>();
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_EQ(fill[0]->color.to_hex(), "#8d6517");
  const auto edge = buff.list.all<draw::Polyline>();
  ASSERT_EQ(edge.size(), 1u);
  EXPECT_TRUE(edge[0]->closed);
  EXPECT_TRUE(near_color(edge[0]->color, with_alpha(Palette::GOLD, 0.96f)));

  const auto freeze = record("intent_icon", "freeze", {30, 30});
  const auto strokes = freeze.list.all<draw::Line>();
  // Three axes have six ends, and each end carries two barbs.
  ASSERT_EQ(strokes.size(), 3u + 12u);
  int axes = 0, barbs = 0;
  for (const auto* s : strokes) {
    // Only the width tells an axis from a barb, so giving both the same width would break this
    // count.
    if (s->width == 2) {
      ++axes;
      EXPECT_NEAR(s->from.length(), 13, 1e-4);
    } else {
      ++barbs;
      EXPECT_NEAR(s->from.length(), 9, 1e-4);
      // Barbs start 9 units out and slope back towards the centre, ending at about 5.83 units,
      // which is the length of (5, 3).
      EXPECT_NEAR(s->to.length(), std::sqrt(34.0), 1e-4);
    }
  }
  EXPECT_EQ(axes, 3);
  EXPECT_EQ(barbs, 12);

  for (const char* v : {"Attack", "special", "", "attack|block"})
    EXPECT_EQ(test::drawing_count(record("intent_icon", v, {30, 30}).list), 0u) << v;
}

}  // namespace
}  // namespace qv

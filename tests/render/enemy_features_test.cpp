// The enemy feature glyphs on their draw lists: the moth wings' scaling, the formula rows, the
// layered rows' order and the colours the table passes in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "picture_probe.h"
#include "render/enemies.h"
#include "render/enemy_features.h"

namespace qv {
namespace {

constexpr double PI = std::numbers::pi;

DrawList feature(void (*draw)(Canvas&, Vec2)) {
  DrawList list;
  Canvas c(list);
  draw(c, {0, 0});
  return list;
}

TEST(EnemyFeatures, MothWingsScalePositionsAndDotsButNeverWidths) {
  struct Case {
    float scale;
    float tip_x, antenna_y;
  };
  for (const Case& k : {Case{1.12f, 103.04f, -101.92f}, Case{0.72f, 66.24f, -65.52f}, Case{1, 92, -91}}) {
    DrawList list;
    Canvas c(list);
    _draw_moth_wings(c, {0, 0}, Palette::RED, k.scale);
    const auto wings = list.all<draw::Polyline>();
    ASSERT_EQ(wings.size(), 2u);
    float tip = 0;
    for (const auto* w : wings) {
      EXPECT_FALSE(w->closed);  // the wing outline is open
      EXPECT_FLOAT_EQ(w->width, 2.2f);
      for (Vec2 p : w->points) tip = std::max(tip, std::fabs(p.x));
    }
    EXPECT_NEAR(tip, k.tip_x, 1e-3) << k.scale;
    const auto discs = list.all<draw::Circle>();
    ASSERT_EQ(discs.size(), 4u);  // two eye spots, two antenna ends
    EXPECT_NEAR(discs[0]->radius, 4 * k.scale, 1e-4);
    EXPECT_NEAR(discs[3]->center.y, k.antenna_y, 1e-3) << k.scale;
    EXPECT_NEAR(discs[3]->radius, 2.3f * k.scale, 1e-4);
    for (const auto* l : list.all<draw::Line>()) EXPECT_TRUE(l->width == 1.2f || l->width == 1.6f);
  }
}

TEST(EnemyFeatures, FormulaRows) {
  // Tide waves: seven points at y + 6 sin(1.4 k + i).
  const DrawList tide = feature(_draw_tide_waves);
  const auto waves = tide.all<draw::Polyline>();
  ASSERT_EQ(waves.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(waves[i]->points.size(), 7u);
    EXPECT_NEAR(waves[i]->points[4].y, 37 + 13 * i + 6 * std::sin(1.4 * 4 + i), 1e-4);
    EXPECT_FLOAT_EQ(waves[i]->points[6].x, 59);
  }
  // Monk beads hang below the centre at radius 42.
  const DrawList beads = feature(_draw_monk_beads);
  const auto discs = beads.all<draw::Circle>();
  ASSERT_EQ(discs.size(), 14u);
  EXPECT_NEAR(discs[0]->center.x, 42 * std::cos(0.12 * PI), 1e-3);
  EXPECT_NEAR(discs[12]->center.y, 42 * std::sin(0.88 * PI), 1e-3);
  // Needle swarm: even needles RED to 62, odd BLUE_GRAY to 74, a RED tip disc on each.
  const DrawList needles = feature(_draw_needle_swarm);
  const auto lines = needles.all<draw::Line>();
  ASSERT_EQ(lines.size(), 7u);
  for (int k = 0; k < 7; ++k) {
    EXPECT_NEAR(lines[k]->to.length(), k % 2 == 0 ? 62 : 74, 1e-3);
    EXPECT_NEAR(lines[k]->from.length(), 18, 1e-3);
    EXPECT_TRUE(test::near_color(lines[k]->color, k % 2 == 0 ? Palette::RED : Palette::BLUE_GRAY));
  }
  EXPECT_EQ(needles.all<draw::Circle>().size(), 7u);
  // Needle crown: x = -48 + 12 k to (x + 4 (k mod 2) - 2, -91 - 10 (k mod 3)).
  const DrawList crown = feature(_draw_needle_crown);
  const auto spikes = crown.all<draw::Line>();
  ASSERT_EQ(spikes.size(), 9u);
  EXPECT_EQ(spikes[4]->from, Vec2(0, -65));
  EXPECT_EQ(spikes[4]->to, Vec2(-2, -101));
  EXPECT_EQ(spikes[5]->to, Vec2(14, -111));
  // Many hands: forearms from 62 to 93, fingers perpendicular at the wrist.
  const DrawList hands = feature(_draw_many_hands);
  const auto arms = hands.all<draw::Line>();
  ASSERT_EQ(arms.size(), 21u);
  const Vec2 wrist = arms[0]->to;
  EXPECT_NEAR(wrist.length(), 93, 1e-3);
  EXPECT_NEAR((arms[1]->to - wrist).dot(wrist), 0, 1e-2);
  EXPECT_NEAR((arms[1]->to - wrist).length(), 12, 1e-4);
  // Judgment rays reach 86 + 9 (k mod 3).
  const DrawList rays = feature(_draw_judgment_rays);
  const auto r = rays.all<draw::Line>();
  ASSERT_EQ(r.size(), 12u);
  EXPECT_NEAR(r[2]->to.length(), 104, 1e-3);
  // Page swarm corners.
  const DrawList pages = feature(_draw_page_swarm);
  const auto quads = pages.all<draw::Polyline>();
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_EQ(quads[1]->points[0], Vec2(-20, -29));
  EXPECT_FALSE(quads[1]->closed);
  // Staples: legs relative to each staple.
  const DrawList staples = feature(_draw_staples);
  EXPECT_EQ(staples.all<draw::Line>()[0]->from, Vec2(-54, 9));
  EXPECT_EQ(staples.all<draw::Line>()[0]->to, Vec2(-54, 19));
}

TEST(EnemyFeatures, ClosedOnlyWhereTheRowSaysSo) {
  struct Case {
    void (*draw)(Canvas&, Vec2);
    bool closed;
  };
  const Case cases[] = {
      {_draw_devouring_maw, true}, {_draw_hourglass, true},       {_draw_thief_mask, true},
      {_draw_type_crown, true},    {_draw_hound_features, false}, {_draw_stalker_cloak, false},
      {_draw_rat_features, false}, {_draw_patrol_spear, false},
  };
  for (const Case& k : cases) {
    const DrawList list = feature(k.draw);
    const auto outlines = list.all<draw::Polyline>();
    ASSERT_FALSE(outlines.empty());
    for (const auto* p : outlines) EXPECT_EQ(p->closed, k.closed);
  }
}

// Where in the enemy's list the first command matching `is` sits.
template <class Cmd, class Pred>
size_t first_index(const DrawList& list, Pred is) {
  for (size_t i = 0; i < list.size(); ++i)
    if (const auto* c = std::get_if<Cmd>(&list.commands[i]); c && is(*c)) return i;
  return list.size();
}

DrawList enemy(const char* variant) {
  return test::record("enemy", variant, {240, 290}).list;
}

TEST(EnemyFeatures, LayeredRowsDrawInTheTablesOrder) {
  // The phoenix's gold wings and halo lie under the red sun.
  const DrawList phoenix = enemy("boss|boss_crimson_archive_phoenix");
  const size_t halo = first_index<draw::Arc>(phoenix, [](const draw::Arc& a) { return a.radius == 107; });
  const size_t sun = first_index<draw::Circle>(phoenix, [](const draw::Circle& c) {
    return c.radius == 31 && c.width > 0 && c.color == Palette::RED;
  });
  EXPECT_LT(halo, sun);
  EXPECT_LT(sun, phoenix.size());
  // The duelist's crossed blades lie under the quill.
  const DrawList duelist = enemy("duelist|elite_echo_quill_duelist");
  const size_t blade =
      first_index<draw::Line>(duelist, [](const draw::Line& l) { return l.from == Vec2(76, 67); });
  const size_t quill =
      first_index<draw::Line>(duelist, [](const draw::Line& l) { return l.from == Vec2(37, 40); });
  EXPECT_LT(blade, quill);
  EXPECT_LT(quill, duelist.size());
  // The colossus draws its fan of arms first and the book gate over it.
  const DrawList colossus = enemy("boss|boss_endless_binding_colossus");
  const size_t arm = first_index<draw::Line>(
      colossus, [](const draw::Line& l) { return l.width == 3 && l.color == Palette::INK; });
  const size_t gate = first_index<draw::Arc>(colossus, [](const draw::Arc& a) { return a.radius == 66; });
  EXPECT_LT(arm, gate);
  EXPECT_LT(gate, colossus.size());
}

TEST(EnemyFeatures, PuppetStringsTakeTheTablesColour) {
  struct Case {
    const char* variant;
    Color color;
  };
  const Case cases[] = {
      {"duelist|broken_string_puppet", Palette::INK},
      {"duelist|red_thread_puppet", Palette::RED},
      {"guard|chain_stitch_guard", Palette::BLUE_GRAY},
      {"duelist|elite_hidden_edge_paper_puppet", Palette::INK},
  };
  for (const Case& k : cases) {
    const DrawList list = enemy(k.variant);
    const size_t string =
        first_index<draw::Line>(list, [](const draw::Line& l) { return l.from == Vec2(-24, -116); });
    ASSERT_LT(string, list.size()) << k.variant;
    EXPECT_TRUE(test::near_color(std::get<draw::Line>(list.commands[string]).color, k.color)) << k.variant;
  }
}

}  // namespace
}  // namespace qv

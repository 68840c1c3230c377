// The status aura's amounts, its drawing on the draw list, its scale and its restart.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "combat_screen/combat_page_fixture.h"
#include "combat_screen/status_aura.h"
#include "platform/canvas.h"
#include "platform/draw_list.h"

namespace qv {
namespace {

// Records the drawing commands without rasterising them, so the tests can count shapes and read
// coordinates exactly.
DrawList draw(StatusAura& aura) {
  DrawList list;
  Canvas c(list);
  aura.draw(c);
  return list;
}

// The default size is the lone enemy's. Tests that check coordinates pass their own size, because
// the scale follows from it.
std::unique_ptr<StatusAura> made(const char* statuses, Vec2 size = {280, 330}) {
  auto aura = std::make_unique<StatusAura>();
  aura->setup(Value::parse(statuses));
  aura->set_size(size);
  return aura;
}

TEST(StatusAura, SetupReadsIntegersWithDefaults) {
  StatusAura aura;
  // One input for each rule: text in place of a number reads as 0, 2.0 becomes the integer 2, and
  // a negative amount is stored unclamped. The drawing is what ignores amounts of zero or less, as
  // the next test checks.
  aura.setup(Value::parse(R"({"burn": 3, "poison": "many", "freeze": 2.0, "stain": -4})"));
  EXPECT_EQ(aura.burn, 3);
  EXPECT_EQ(aura.poison, 0);
  EXPECT_EQ(aura.freeze, 2);
  EXPECT_EQ(aura.stain, -4);
  EXPECT_EQ(aura.get_mouse_filter(), MouseFilter::ignore);
  EXPECT_EQ(aura.get_z_index(), 24);
}

TEST(StatusAura, EmptyOrNegativeDrawsNothing) {
  auto empty = made("{}");
  EXPECT_TRUE(draw(*empty).empty());
  auto negative = made(R"({"burn": -2, "vulnerable": 0})");
  EXPECT_TRUE(draw(*negative).empty());
}

TEST(StatusAura, BurnFlamesSpreadAndCap) {
  // 310 by 330 makes the scale exactly 1, so recorded points can be compared with design units
  // directly.
  auto one = made(R"({"burn": 1})", {310, 330});
  const DrawList list = draw(*one);
  const auto flames = list.all<draw::Polyline>();
  ASSERT_EQ(flames.size(), 4u);
  // Flame bases (design units at u = 1, centre 155/165): the outline's first point is base + (-8, 0).
  const float xs[] = {-82, -27.333f, 27.333f, 82};
  // Adding 8 undoes the outline's offset and leaves the base. Four bases from -82 to 82 leave
  // three gaps of 54.667, hence -27.333 and 27.333.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(flames[i]->points[0].x + 8, xs[i], 1e-2) << i;
  EXPECT_EQ(list.all<draw::Arc>().size(), 4u) << "one ember ring per flame";

  auto ten = made(R"({"burn": 10})");
  EXPECT_EQ(draw(*ten).all<draw::Polyline>().size(), 7u);
}

TEST(StatusAura, CountsOfTheOtherLayers) {
  struct Case {
    const char* statuses;
    size_t polylines, circles;  // a poison bubble is a filled disc and its ring
  };
  // Poison at 1 expects 8 circles, which is four bubbles of two circles each; at 9 it expects 16,
  // so eight bubbles. The amounts of 9 show that the counts do not grow in step with the stacks.
  const Case cases[] = {
      {R"({"poison": 1})", 0, 8},   {R"({"poison": 9})", 0, 16},         {R"({"stain": 1})", 0, 4},
      {R"({"stain": 9})", 0, 7},    {R"({"virulent_poison": 1})", 5, 5}, {R"({"virulent_poison": 9})", 9, 9},
      {R"({"paralyze": 4})", 2, 3},
  };
  for (const Case& c : cases) {
    auto aura = made(c.statuses);
    const DrawList list = draw(*aura);
    EXPECT_EQ(list.all<draw::Polyline>().size(), c.polylines) << c.statuses;
    EXPECT_EQ(list.all<draw::Circle>().size(), c.circles) << c.statuses;
  }
}

TEST(StatusAura, ScaleFitsAnyProportions) {
  for (Vec2 size : {Vec2(310, 330), Vec2(620, 330), Vec2(310, 990), Vec2(184, 214)}) {
    auto aura = made(R"({"vulnerable": 1})", size);
    const DrawList list = draw(*aura);
    const auto transforms = list.all<draw::SetTransform>();
    ASSERT_FALSE(transforms.empty());
    // The smaller ratio wins, so the design fits both ways: 620 by 330 gives min(2, 1) = 1, and
    // 184 by 214 gives about 0.594 from the width. The origin is the centre at any size.
    const float u = std::min(size.x / 310, size.y / 330);
    EXPECT_NEAR(transforms.front()->transform.x.x, u, 1e-5) << size.x << "x" << size.y;
    EXPECT_NEAR(transforms.front()->transform.origin.x, size.x / 2, 1e-4);
    EXPECT_NEAR(transforms.front()->transform.origin.y, size.y / 2, 1e-4);
  }
}

TEST(StatusAura, ElapsedGrowsAndRestartsOnRebuild) {
  test::CombatPage p;
  p.game.combat.enemy_burn = 2;
  p.render();
  auto* aura = dynamic_cast<StatusAura*>(p.game.screen_refs.enemy_status_aura.get());
  ASSERT_NE(aura, nullptr);
  EXPECT_EQ(aura->burn, 2);
  // Two frames run before the rebuild, so a clock carried over to the new aura would exceed the
  // limit of one frame checked at the end.
  p.step();
  p.step();
  EXPECT_GT(aura->elapsed, 0);
  p.render();
  auto* again = dynamic_cast<StatusAura*>(p.game.screen_refs.enemy_status_aura.get());
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, aura);
  EXPECT_LE(again->elapsed, p.driver.delta() + 1e-9) << "a new aura starts from 0";
}

}  // namespace
}  // namespace qv

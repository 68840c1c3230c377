// The forge page's drawing aids: the ink-drop counter, the branch accents and the talent tree's
// elbow bars.
#include <gtest/gtest.h>

#include <vector>

#include "front_end/forge_drawing.h"
#include "front_end_fixture.h"
#include "game/palette.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "render/ink_canvas.h"

namespace qv {
namespace {

using test::FrontEndGame;

std::vector<Rect2> bar_rects(Control* parent) {
  std::vector<Rect2> out;
  for (Node* n : parent->get_children())
    if (auto* bar = n->as<ColorRect>()) {
      EXPECT_EQ(bar->get_mouse_filter(), MouseFilter::ignore);
      out.push_back(bar->get_rect());
    }
  return out;
}

TEST(ForgeDrawing, ConnectorBarsMeetAtTheMiddleHeight) {
  struct Case {
    const char* what;
    Vec2 from, to;
    std::vector<Rect2> bars;
  } cases[] = {
      {"to the right",
       Vec2(100, 50),
       Vec2(200, 150),
       {Rect2(Vec2(98.5f, 50), Vec2(3, 50)), Rect2(Vec2(100, 98.5f), Vec2(103, 3)),
        Rect2(Vec2(198.5f, 100), Vec2(3, 50))}},
      // The across bar starts at the smaller x whichever way the branch leans.
      {"to the left",
       Vec2(200, 50),
       Vec2(100, 150),
       {Rect2(Vec2(198.5f, 50), Vec2(3, 50)), Rect2(Vec2(100, 98.5f), Vec2(103, 3)),
        Rect2(Vec2(98.5f, 100), Vec2(3, 50))}},
      {"straight down",
       Vec2(60, 10),
       Vec2(60, 90),
       {Rect2(Vec2(58.5f, 10), Vec2(3, 40)), Rect2(Vec2(60, 48.5f), Vec2(3, 3)),
        Rect2(Vec2(58.5f, 50), Vec2(3, 40))}},
  };
  for (const Case& c : cases) {
    FrontEndGame f;
    auto* host = f.root()->make_child<Control>("tree");
    add_meta_tree_connector(f.game, c.from, c.to, Palette::GOLD, host);
    EXPECT_EQ(bar_rects(host), c.bars) << c.what;
  }
}

TEST(ForgeDrawing, BranchAccents) {
  struct Case {
    const char* branch;
    Color accent;
  } cases[] = {
      {"attack", Palette::RED},     {"survival", Palette::BLUE_GRAY},
      {"trait", rgb_hex(0x6d5678)}, {"economy", Palette::GOLD},
      {"", Palette::GOLD},          {"Attack", Palette::GOLD},
  };
  for (const Case& c : cases) EXPECT_EQ(talent_branch_accent(c.branch), c.accent) << c.branch;
}

TEST(ForgeDrawing, InkDropCounterReadsTheDropsOnceAndIgnoresTheMouse) {
  FrontEndGame f;
  f.game.profile.ink_drops = 37;
  Control* box = add_ink_drop_display(f.game, Rect2(Vec2(900, 30), Vec2(200, 34)));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->get_parent(), f.root()) << "no parent given: the root";
  EXPECT_EQ(box->get_mouse_filter(), MouseFilter::ignore);

  InkCanvas* drop = nullptr;
  Label* count = nullptr;
  box->walk_pre_order([&](Node* n) {
    if (auto* c = n->as<InkCanvas>()) drop = c;
    if (auto* l = n->as<Label>()) count = l;
  });
  ASSERT_NE(drop, nullptr);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(drop->kind(), "ink_drop");
  EXPECT_EQ(drop->get_rect(), Rect2(Vec2(0, 1), Vec2(32, 32)));
  EXPECT_EQ(count->get_text(), "墨滴  37");
  EXPECT_EQ(count->get_theme_color("font_color"), Palette::RED);
  // A press on the counter reaches what lies below it.
  EXPECT_EQ(count->get_mouse_filter(), MouseFilter::ignore);

  // Built once: a later change of the profile shows at the next build, not in this one.
  f.game.profile.ink_drops = 5;
  f.driver.step();
  EXPECT_EQ(count->get_text(), "墨滴  37");
}

}  // namespace
}  // namespace qv

// The first step of each tour over a stand-in page, rendered headless to render_out/ and looked at;
// pixel probes check the dim outside the focus and the clear framed area.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "platform/controls/panel.h"
#include "platform/image.h"
#include "shell/startup.h"
#include "shell/tutorial.h"
#include "shell/widget_kit.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"

namespace qv {
namespace {

TEST(TutorialPictures, FirstStepOfEachContext) {
  for (const char* context : {"game_hub", "character_select", "difficulty_select", "buff_select",
                              "talent_tree", "map", "first_combat"}) {
    Game g;
    test::HeadlessDriver driver;
    start_game(g, driver.tree());
    auto* paper = g.nodes.root.get()->make_child<ColorRect>(Palette::PAPER);
    paper->set_rect(Rect2(0, 0, 1280, 720));
    paper->set_mouse_filter(MouseFilter::ignore);
    // a stand-in page: a grid of kit panels, so the dim and the frame have something to cover
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 6; ++col) add_panel(g, Rect2(30 + col * 205.0f, 20 + row * 175.0f, 190, 160));
    maybe_show_tutorial(g, context);
    driver.step();
    const Image shot =
        test::render_png(g.nodes.root.get(), Vec2i{1280, 720}, std::string("tutorial_") + context);
    const TutorialStep& step = tutorial_steps(context).front();
    const Rect2& f = step.focus;
    // inside the focus, off the frame: plain page; outside it and the panel: dimmed ink
    const Color inside =
        shot.get_pixel(static_cast<int>(f.position.x + 12), static_cast<int>(f.position.y + 12));
    EXPECT_GT(inside.r, 0.6f) << context;
    const Color outside = shot.get_pixel(f.position.x > 8 ? 4 : 1276, 716);
    EXPECT_LT(outside.r, 0.5f) << context;
  }
}

}  // namespace
}  // namespace qv

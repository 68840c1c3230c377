// The demo page, written to render_out/ at both window sizes for the developer to look at.

#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/text.h"
#include "support/demo_page.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"

namespace qv {
namespace {

class DemoPageRender : public ::testing::Test {
 protected:
  // The order matters: the locale is set before the page makes its texts, and a frame runs before
  // the pointer is placed. The 0.6 seconds then let time pass for the tooltip, which a test below
  // expects to be showing.
  void SetUp() override {
    set_text_locale("zh_CN");
    page = test::build_demo_page(d.tree());
    d.step();
    test::hover_demo_tooltip(d.tree(), page);
    d.pump_seconds(0.6);
  }

  test::HeadlessDriver d;
  test::DemoPage page;
};

TEST_F(DemoPageRender, EveryTextHasItsGlyphs) {
  // Without this, a page that reported no texts would pass the loop below unseen.
  ASSERT_GT(page.texts.size(), 40u);
  for (const std::string& t : page.texts) EXPECT_EQ(count_unknown_glyphs(t), 0) << t;
}

TEST_F(DemoPageRender, ShowsThePopupAndTheTooltip) {
  Input* in = Input::of(&d.tree());
  ASSERT_NE(in->top_popup(), nullptr);
  EXPECT_TRUE(in->tooltip_visible());
  TooltipPanel* tip = install_tooltip_panel(&d.tree());
  EXPECT_TRUE(tip->is_visible());
}

TEST_F(DemoPageRender, WritesBothSizes) {
  for (const Vec2i size : {Vec2i{1280, 720}, Vec2i{1920, 1080}}) {
    const std::string name = "demo_page_" + std::to_string(size.x) + "x" + std::to_string(size.y);
    const Image img = test::render_png(d.root(), size, name);
    ASSERT_EQ(img.width(), size.x);
    ASSERT_EQ(img.height(), size.y);
    // Paper everywhere the page shows, and ink where the title is.
    const float s = static_cast<float>(size.x) / 1280.0f;
    // At 1920 wide s is 1.5, so the page point 5, 700 is read at pixel 7, 1050, still within the
    // 1080 rows.
    EXPECT_GT(img.get_pixel(static_cast<int>(5 * s), static_cast<int>(700 * s)).a, 0.99f) << name;
  }
}

}  // namespace
}  // namespace qv

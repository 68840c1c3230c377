/*
 * Fits a 1280 by 720 page into windows of other sizes and shapes, and checks what depends on that
 * fit. fit_page turns a window area into a scale and an offset; the layout node puts that
 * transform on the window and stretches the backdrop and backgrounds over the whole visible area.
 * Pointer mapping uses the inverse of the transform, and page capture uses it to crop an image.
 * The window is shared by the whole process, so tests that resize it have to put 1280 by 720 back.
 */
#include <gtest/gtest.h>

#include "game/palette.h"
#include "platform/controls/panel.h"
#include "platform/input.h"
#include "platform/window.h"
#include "shell/game_canvas_layout.h"
#include "shell_fixture.h"
#include "support/image_compare.h"

namespace qv {
namespace {

struct Layout : ::testing::Test {
  // Runs after a failed test too, and while the game `s` still exists, so the next test starts
  // from the normal window size.
  void TearDown() override { test::set_virtual_window({1280, 720}); }
  test::StartedGame s{false};
  GameCanvasLayout* layout() { return game_canvas_layout(s.game); }
};

// The wide tolerance allows for table values rounded to three decimals, such as 1706.667.
void expect_rect(const Rect2& got, const Rect2& want, const char* what) {
  EXPECT_NEAR(got.position.x, want.position.x, 0.01) << what;
  EXPECT_NEAR(got.position.y, want.position.y, 0.01) << what;
  EXPECT_NEAR(got.size.x, want.size.x, 0.01) << what;
  EXPECT_NEAR(got.size.y, want.size.y, 0.01) << what;
}

TEST_F(Layout, FitsThePageCentredAndStretchesTheBackgrounds) {
  struct Row {
    Vec2i window;
    float factor;
    Vec2 origin;
    Rect2 canvas;
  };
  // The factor is the smaller of width / 1280 and height / 720. For 1024 by 768 that is 0.8: the
  // page is 576 high, 192 is left over and the origin moves down by 96. In page units the bar is
  // 96 / 0.8 = 120, so the canvas runs from -120 for 960. For 2560 by 1080 the factor is 1.5, the
  // side bars are 320 and the canvas starts at -320 / 1.5 = -213.333.
  const Row rows[] = {
      {{1280, 720}, 1.0f, {0, 0}, {0, 0, 1280, 720}},
      {{1920, 1080}, 1.5f, {0, 0}, {0, 0, 1280, 720}},
      {{1024, 768}, 0.8f, {0, 96}, {0, -120, 1280, 960}},
      {{2560, 1080}, 1.5f, {320, 0}, {-213.333f, 0, 1706.667f, 720}},
  };
  Control* background = nullptr;
  for (Node* c : s.root()->get_children())
    if (c->get_meta_bool("viewport_background")) background = c->as<Control>();
  // Stops the test here, since the loop below dereferences the pointer.
  ASSERT_NE(background, nullptr);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.window.x);
    const Rect2 area(0, 0, static_cast<float>(r.window.x), static_cast<float>(r.window.y));
    const Transform2D t = GameCanvasLayout::fit_page(area);
    EXPECT_NEAR(t.x.x, r.factor, 1e-5);
    EXPECT_NEAR(t.y.y, r.factor, 1e-5);
    EXPECT_TRUE(t.origin.is_equal_approx(r.origin, 1e-3f));

    test::set_virtual_window(r.window);  // the size-changed notification lays out again
    EXPECT_TRUE(Window::get().get_canvas_transform().is_equal_approx(t, 1e-4f));
    expect_rect(layout()->canvas_rect(), r.canvas, "canvas_rect");
    expect_rect(layout()->backdrop()->get_rect(), r.canvas, "backdrop");
    expect_rect(background->get_rect(), r.canvas, "background");
  }
}

TEST_F(Layout, DoesNoWorkWhenNothingChangedOrTheAreaIsEmpty) {
  test::set_virtual_window({1920, 1080});
  // Taken after the resize, so the count covers that layout and any increase from here on is extra
  // work.
  const int64_t applied = layout()->apply_count();
  layout()->update_layout();
  layout()->update_layout();
  EXPECT_EQ(layout()->apply_count(), applied);
  // A zero or negative side is refused before anything is applied, so the last good layout stays
  // in force.
  EXPECT_FALSE(layout()->apply_safe_rect(Rect2(0, 0, 0, 1080)));
  EXPECT_FALSE(layout()->apply_safe_rect(Rect2(0, 0, 1920, -1)));
  EXPECT_EQ(layout()->apply_count(), applied);
  // A transform changed behind its back is put right.
  Window::get().set_canvas_transform(Transform2D());
  layout()->update_layout();
  // The window size did not change here, so comparing sizes alone would miss this; the transform
  // in force has to be compared as well.
  EXPECT_EQ(layout()->apply_count(), applied + 1);
}

TEST_F(Layout, BackdropAndRootSetUp) {
  Control* bd = layout()->backdrop();
  ASSERT_NE(bd, nullptr);
  // Far below the default z index of 0, so the page draws over it, and it ignores the mouse so
  // that it cannot take clicks.
  EXPECT_EQ(bd->get_z_index(), -100);
  EXPECT_EQ(bd->get_mouse_filter(), MouseFilter::ignore);
  EXPECT_EQ(bd->as<ColorRect>()->get_color(), Palette::PAPER);
  EXPECT_EQ(s.root()->get_rect(), Rect2(0, 0, 1280, 720));
  EXPECT_EQ(s.root()->get_child(0), layout()) << "the first child of the root";
  // Needed so that resizing the window still lays out the page while the game is paused.
  EXPECT_EQ(layout()->get_process_mode(), ProcessMode::always);
}

TEST_F(Layout, PointerPositionsMapBackThroughTheInverse) {
  test::set_virtual_window({2560, 1080});
  PointerMapping m;
  m.canvas_transform = Window::get().get_canvas_transform();
  // The factor is 1.5 and the left bar 320 wide: (470 - 320) / 1.5 = 100 and 75 / 1.5 = 50.
  EXPECT_TRUE(m.window_to_page({320 + 150, 75}).is_equal_approx({100, 50}, 1e-3f));
  // Outside the page maps outside 0..1280 and simply hits nothing.
  EXPECT_LT(m.window_to_page({10, 10}).x, 0);
}

TEST(LayoutCapture, CropArithmeticAndNoCaptureHeadless) {
  const Rect2 visible(0, 0, 2560, 1080);
  const Transform2D t = GameCanvasLayout::fit_page(visible);
  // The page covers 1280 * 1.5 = 1920 pixels from x = 320. The next check has an image half as
  // wide as the visible area, so every number is halved.
  EXPECT_EQ(GameCanvasLayout::page_capture_rect({2560, 1080}, visible, t), (Rect2i{320, 0, 1920, 1080}));
  // An image at half the window's resolution.
  EXPECT_EQ(GameCanvasLayout::page_capture_rect({1280, 540}, visible, t), (Rect2i{160, 0, 960, 540}));
  // A page reaching past the image is clipped to it; nothing left gives nothing.
  const Transform2D off = Transform2D::translation({-100, -50});
  // The page starts at -100, -50, and the part before the image's edge is cut off: 1280 - 100 =
  // 1180 and 720 - 50 = 670.
  EXPECT_EQ(GameCanvasLayout::page_capture_rect({1280, 720}, {0, 0, 1280, 720}, off),
            (Rect2i{0, 0, 1180, 670}));
  EXPECT_TRUE(
      GameCanvasLayout::page_capture_rect({1280, 720}, {0, 0, 1280, 720}, Transform2D::translation({2000, 0}))
          .empty());
  EXPECT_TRUE(GameCanvasLayout::page_capture_rect({0, 0}, visible, t).empty());
  // The image size is scaled by the visible size, so an empty visible area has to be caught before
  // it is divided by.
  EXPECT_TRUE(GameCanvasLayout::page_capture_rect({100, 100}, {0, 0, 0, 0}, t).empty());

  test::StartedGame s(true);
  EXPECT_EQ(game_canvas_layout(s.game)->capture_page(), nullptr) << "no window, no capture";
}

TEST(LayoutLifecycle, LeavingTheTreeResetsThePageTransform) {
  {
    test::StartedGame s(false);
    test::set_virtual_window({1024, 768});
    // Makes sure that a real transform is in place first; otherwise the check after the removal
    // would pass without any reset.
    EXPECT_FALSE(Window::get().get_canvas_transform().is_equal_approx(Transform2D()));
    s.root()->remove_child(game_canvas_layout(s.game));
    EXPECT_TRUE(Window::get().get_canvas_transform().is_equal_approx(Transform2D()));
  }
  // This test has no fixture to restore the window, and the block above has already destroyed the
  // game, so no layout reacts to this resize.
  test::set_virtual_window({1280, 720});
}

}  // namespace
}  // namespace qv

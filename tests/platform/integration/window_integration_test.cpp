// The real window: an SDL window with its GPU renderer under an X server (Xvfb, started here when
// no display is set). Its read-back must match the headless picture of the same page, which proves
// the blend mode and the modulate path, and capture_frame of the letterboxed page must return
// exactly the page's rect. Skipped, not failed, when no X server can be had; a window closed and
// opened again on the same server must open (the software renderer's case does that).

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/animations.h"
#include "platform/control.h"
#include "platform/render.h"
#include "platform/text.h"
#include "platform/window.h"
#include "support/demo_page.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"
#include "support/own_x_server.h"

namespace qv {
namespace {

using test::OwnXServer;

[[maybe_unused]] ::testing::Environment* const kXServer =
    ::testing::AddGlobalTestEnvironment(new OwnXServer("1920x1200x24"));

// Pumps SDL's events until the window's pixels have the size asked (the X server answers later).
bool settle_size(Vec2i want) {
  Window& w = Window::get();
  for (int i = 0; i < 200; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) w.handle_event(e);
    if (w.get_size() == want) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OwnXServer::available()) GTEST_SKIP() << "no X server (Xvfb not installed?)";
    setenv("SDL_RENDER_DRIVER", "opengl", 0);
    Window& w = Window::get();
    if (!w.has_display()) {
      WindowOptions o;
      o.size = {1920, 1080};
      o.vsync = false;
      // The suite's X server is up: a window it will not give is a fault, not a reason to skip.
      ASSERT_TRUE(w.open(o)) << "the X server refused a window";
    }
    set_text_locale("zh_CN");
    page_ = test::build_demo_page(d_.tree());
    d_.step();
    test::hover_demo_tooltip(d_.tree(), page_);
    d_.pump_seconds(0.6);
  }

  void TearDown() override { page_ = {}; }

  test::HeadlessDriver d_;
  test::DemoPage page_;
};

TEST_F(RealWindow, ReadBackMatchesTheHeadlessPicture) {
  Window& w = Window::get();
  w.set_size({1920, 1080});
  ASSERT_TRUE(settle_size({1920, 1080}));
  EXPECT_EQ(w.renderer_name(), "opengl");
  EXPECT_TRUE(w.gpu_compositing());  // the premultiplied blend mode was taken
  Image shown;
  w.render(d_.tree(), &shown);
  w.render(d_.tree(), &shown);  // the second frame composites cached textures only
  EXPECT_EQ(render_stats().rasterizations, 0);
  EXPECT_EQ(render_stats().uploads, 0);
  ASSERT_EQ(shown.width(), 1920);
  ASSERT_EQ(shown.height(), 1080);
  const Image headless = render_to_image(d_.root(), {1920, 1080});
  const auto cmp = test::compare_images(shown, headless, "window_demo_1920x1080");
  EXPECT_TRUE(cmp.pass) << cmp.message;
  shown.save_png(test::render_out_dir() + "/window_demo_1920x1080.png");
}

TEST_F(RealWindow, CaptureFrameOfTheLetterboxedPageIsExactlyThePageRect) {
  Window& w = Window::get();
  w.set_size({1600, 1200});
  ASSERT_TRUE(settle_size({1600, 1200}));
  const Transform2D t = w.get_canvas_transform();
  const Vec2 a = t.xform({0, 0}), b = t.xform(PAGE_SIZE);
  const Rect2i page{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                    static_cast<int>(b.y - a.y)};
  EXPECT_EQ(page, (Rect2i{0, 150, 1600, 900}));
  w.render(d_.tree());
  const Image cap = w.capture_frame(page);
  ASSERT_EQ(cap.width(), 1600);
  ASSERT_EQ(cap.height(), 900);
  const Image headless = render_to_image(d_.root(), {1600, 1200}).crop(page);
  const auto cmp = test::compare_images(cap, headless, "capture_letterboxed_page");
  EXPECT_TRUE(cmp.pass) << cmp.message;
  // Outside the window the capture is clipped; an empty rect gives nothing.
  EXPECT_EQ(w.capture_frame({1500, 1100, 400, 400}).width(), 100);
  EXPECT_TRUE(w.capture_frame({0, 0, 0, 10}).empty());
  EXPECT_TRUE(w.capture_frame({2000, 0, 10, 10}).empty());
}

TEST_F(RealWindow, CaptureIncludesNodesQueuedForDeletion) {
  Window& w = Window::get();
  w.set_size({1280, 720});
  ASSERT_TRUE(settle_size({1280, 720}));
  const Image before = w.capture_frame({0, 0, 1280, 720});
  page_.page->queue_free();  // still on show until the end of the frame
  const Image during = w.capture_frame({0, 0, 1280, 720});
  EXPECT_TRUE(test::compare_images(during, before, "capture_queued").pass);
}

// Closing the window quits SDL's video and with it every X connection of the process, so the
// server may see its last client leave; a window opened again at once must still get a display.
TEST_F(RealWindow, OpensAgainRightAfterClosing) {
  Window& w = Window::get();
  WindowOptions o;
  o.size = {1280, 720};
  o.vsync = false;
  for (int i = 0; i < 10; ++i) {
    w.close();
    ASSERT_TRUE(w.open(o)) << "open " << i + 1 << " after a close";
    EXPECT_EQ(w.renderer_name(), "opengl");
  }
}

TEST_F(RealWindow, SoftwareRendererFallsBackToCairoCompositing) {
  Window& w = Window::get();
  const std::string previous = std::getenv("SDL_RENDER_DRIVER") ? std::getenv("SDL_RENDER_DRIVER") : "";
  w.close();
  setenv("SDL_RENDER_DRIVER", "software", 1);
  WindowOptions o;
  o.size = {1280, 720};
  o.vsync = false;
  const bool opened = w.open(o);
  setenv("SDL_RENDER_DRIVER", previous.empty() ? "opengl" : previous.c_str(), 1);
  ASSERT_TRUE(opened);
  EXPECT_EQ(w.renderer_name(), "software");
  EXPECT_FALSE(w.gpu_compositing());  // it lacks the premultiplied blend mode
  ASSERT_TRUE(settle_size({1280, 720}));
  Image shown;
  w.render(d_.tree(), &shown);
  const auto cmp = test::compare_images(shown, render_to_image(d_.root(), {1280, 720}), "software_fallback");
  EXPECT_TRUE(cmp.pass) << cmp.message;
  w.close();  // the next test opens the GPU renderer again
}

}  // namespace
}  // namespace qv

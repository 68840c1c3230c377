// The window without a display, the engine driver's frame and close, Image files, and the picture
// comparison the render tests rely on.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene_tree.h"
#include "platform/window.h"
#include "render_fixture.h"
#include "support/image_compare.h"

namespace qv {
namespace {

using test::Painter;

// Exercises the window, engine, image files and picture comparison without opening a display.
// Window::get() is shared by the tests, so this fixture puts back the default page transform and
// the 1280x720 virtual size after each test that uses it. Engine tests call start and then step
// frames by hand, which makes it exact when a callback, a pointer mapping or a tree teardown
// happens. The image and comparison tests use plain TEST and write their files under
// render_out_dir.
class HeadlessWindow : public ::testing::Test {
 protected:
  void TearDown() override {
    Window::get().reset_canvas_transform();
    test::set_virtual_window({1280, 720});
  }
};

TEST_F(HeadlessWindow, EveryQueryHasADefinedAnswer) {
  Window& w = Window::get();
  ASSERT_FALSE(w.has_display());
  // The size comes from the virtual window, whereas display_size below reports zero because there
  // is no real screen.
  EXPECT_EQ(w.get_size(), (Vec2i{1280, 720}));
  EXPECT_EQ(w.display_size(), (Vec2i{0, 0}));
  EXPECT_TRUE(w.usable_area().empty());
  EXPECT_EQ(w.visible_rect(), Rect2(0, 0, 1280, 720));
  EXPECT_EQ(w.safe_area(), w.visible_rect());
  EXPECT_FALSE(w.is_fullscreen());
  EXPECT_FALSE(w.is_vsync_enabled());
  EXPECT_EQ(w.pixels_per_point(), Vec2(1, 1));
  EXPECT_TRUE(w.renderer_name().empty());
  // Requests without a window change nothing and fail nothing.
  w.set_fullscreen(true);
  w.set_vsync(true);
  w.set_size({800, 600});
  EXPECT_FALSE(w.is_fullscreen());
  EXPECT_EQ(w.get_size(), (Vec2i{1280, 720}));
  // Without a window there is no frame to read, so the caller gets an empty image and must check
  // for it.
  EXPECT_TRUE(w.capture_frame({0, 0, 100, 100}).empty());
}

TEST_F(HeadlessWindow, VirtualSizeFeedsThePageTransformAndThePointer) {
  SceneTree tree;
  Input* input = Input::of(&tree);
  int changes = 0;
  Window::get().size_changed.connect([&] { ++changes; });
  test::set_virtual_window({1600, 1200});
  EXPECT_EQ(changes, 1);
  const Transform2D t = Window::get().get_canvas_transform();
  // The page is fitted by the smaller ratio, 1600 / 1280 = 1.25, not 1200 / 720. It then stands
  // 900 high, leaving (1200 - 900) / 2 = 150 above and below, so the page centre 640,360 goes to
  // 800, 450 + 150 = 600.
  EXPECT_TRUE(t.xform({640, 360}).is_equal_approx({800, 600}));
  EXPECT_TRUE(input->mapping().window_to_page({800, 600}).is_equal_approx({640, 360}));
  // The inverse direction: the top margin is 150, so this window point is the page's origin.
  EXPECT_TRUE(input->mapping().window_to_page({0, 150}).is_equal_approx({0, 0}));
  test::set_virtual_window({1600, 1200});
  EXPECT_EQ(changes, 1);  // no change, no signal

  // The shell's own transform wins until it is reset.
  Window::get().set_canvas_transform(Transform2D::translation({10, 20}) * Transform2D::scaling({2, 2}));
  // The right-hand factor applies first: 1,1 is scaled to 2,2 and then moved to 12,22.
  EXPECT_TRUE(Window::get().get_canvas_transform().xform({1, 1}).is_equal_approx({12, 22}));
  Window::get().reset_canvas_transform();
  // The reset brings back the fit to the current virtual size, still 1600x1200, rather than an
  // identity.
  EXPECT_TRUE(Window::get().get_canvas_transform().is_equal_approx(t));
}

TEST_F(HeadlessWindow, EngineStepRunsTheFrameAndLaysOutWithoutDrawing) {
  SceneTree tree;
  Engine engine(tree);
  EngineOptions opts;
  opts.headless = true;
  // start returns false when headless, yet the engine can still be stepped.
  EXPECT_FALSE(engine.start(opts));
  auto* p = tree.root()->make_child<Painter>([](Canvas& c) { c.draw_rect({0, 0, 5, 5}, Color(1, 0, 0, 1)); });
  int frames = 0;
  // Counts process calls, showing that frames really run while the draw count stays at zero.
  p->set_process_callback([&](double) { ++frames; });
  engine.step(1.0 / 60);
  engine.step(1.0 / 60);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(p->draws, 0);  // no drawing per frame without a display
}

TEST_F(HeadlessWindow, EngineKeepsThePointerOnThePageTransform) {
  SceneTree tree;
  Engine engine(tree);
  EngineOptions opts;
  opts.headless = true;
  engine.start(opts);
  // The shell letterboxes the page itself: the pointer follows from the next frame on.
  Window::get().set_canvas_transform(Transform2D::translation({0, 150}) *
                                     Transform2D::scaling({1.25f, 1.25f}));
  // The mapping is brought up to date during a step, so the new transform has to be set before it
  // and the pointer checked after.
  engine.step(1.0 / 60);
  const PointerMapping& m = Input::of(&tree)->mapping();
  // The virtual window is still 1280x720, where the automatic fit would leave 800,600 unchanged.
  // Getting 640,360 shows that the mapping follows the transform set above: (800 / 1.25, (600 -
  // 150) / 1.25).
  EXPECT_TRUE(m.window_to_page({800, 600}).is_equal_approx({640, 360}));
  EXPECT_TRUE(m.window_to_page({0, 150}).is_equal_approx({0, 0}));
}

TEST_F(HeadlessWindow, CloseRequestFreesTheTreeAtTheEndOfTheFrameThenQuits) {
  SceneTree tree;
  Engine engine(tree);
  EngineOptions opts;
  opts.headless = true;
  engine.start(opts);
  std::vector<std::string> log;
  struct Node2 : Node {
    std::vector<std::string>* log;
    explicit Node2(std::vector<std::string>* l) : Node("watcher"), log(l) {}
    // Runs when the node leaves the tree, so the log records when the teardown happens relative to
    // the close request.
    void exit_tree() override { log->push_back("exit"); }
  };
  tree.root()->make_child<Node2>(&log);
  int requests = 0;
  // The slot captures locals while the window outlives the test, so the id is kept to disconnect
  // it at the end.
  const ConnectionId id = Window::get().close_requested.connect([&] {
    ++requests;
    log.push_back("close requested");
  });
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Window::get().handle_event(quit);
  EXPECT_EQ(requests, 1);
  // Handling the event announces the request at once but leaves the tree alone; the watcher must
  // not have logged its exit yet.
  EXPECT_TRUE(log.size() == 1 && log[0] == "close requested");
  engine.step(1.0 / 60);
  EXPECT_EQ(log.back(), "exit");
  EXPECT_EQ(tree.root()->get_child_count(), 0);
  EXPECT_TRUE(tree.quit_requested());
  Window::get().close_requested.disconnect(id);
  // The request is held by the shared window and would otherwise carry over into later tests.
  Window::get().clear_close_request();
}

TEST(RenderImage, PngRoundTripCropAndBadFiles) {
  const std::string dir = test::render_out_dir();
  Image img(6, 4);
  img.fill(Color(0, 0, 1, 1));
  // Pixels are stored premultiplied, so a half-transparent colour also tests the conversion on the
  // way out and back. Alpha 0.5 has no exact 8-bit value (128 / 255 is about 0.502), hence the
  // 0.01 tolerance.
  img.set_pixel(2, 1, Color(1, 0, 0, 0.5f));
  const std::string path = dir + "/image_round_trip.png";
  ASSERT_TRUE(img.save_png(path));
  const Image back = Image::load_png(path);
  ASSERT_EQ(back.width(), 6);
  ASSERT_EQ(back.height(), 4);
  EXPECT_TRUE(back.get_pixel(2, 1).is_equal_approx(Color(1, 0, 0, 0.5f), 0.01f));
  EXPECT_TRUE(back.get_pixel(0, 0).is_equal_approx(Color(0, 0, 1, 1), 0.01f));

  struct Crop {
    Rect2i r;
    int w, h;
  };
  // Crops are clipped to the 6x4 image. From 4,2 only 2 columns and 2 rows remain; from -3,-3 a
  // size of 5 reaches 2, leaving 2x2. A rect starting at the right edge or having no width gives
  // 0x0, even when its height is 3.
  const Crop crops[] = {{{1, 1, 2, 2}, 2, 2},
                        {{4, 2, 10, 10}, 2, 2},
                        {{-3, -3, 5, 5}, 2, 2},
                        {{6, 0, 2, 2}, 0, 0},
                        {{0, 0, 0, 3}, 0, 0}};
  for (const Crop& c : crops) {
    const Image part = back.crop(c.r);
    EXPECT_EQ(part.width(), c.w);
    EXPECT_EQ(part.height(), c.h);
  }
  // The crop's own origin is 0,0, so the source pixel 2,1 is found there.
  EXPECT_TRUE(back.crop({2, 1, 1, 1}).get_pixel(0, 0).is_equal_approx(Color(1, 0, 0, 0.5f), 0.01f));

  EXPECT_TRUE(Image::load_png(dir + "/no_such_file.png").empty());
  const std::string garbage = dir + "/garbage.png";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(garbage) << "not a png at all";
  EXPECT_TRUE(Image::load_png(garbage).empty());
  EXPECT_FALSE(Image().save_png(dir + "/empty.png"));
}

// A stroke on paper, as tests draw them.
Image stroke(float x, float width, float alpha = 1.0f) {
  SceneTree tree;
  auto* p = tree.root()->make_child<Painter>([=](Canvas& c) {
    c.draw_rect({0, 0, 200, 100}, Color::hex("#f3f0e7"));
    // An alpha of 0 leaves bare paper, which is how the "missing" case is made without a second
    // drawing path.
    c.draw_line({x, 10}, {x, 90}, Color::hex("#1d1d1b").with_alpha(alpha), width, true);
  });
  p->set_size({200, 100});
  return render_to_image(tree.root(), {1280, 720});
}

TEST(RenderCompare, NoisePassesAMissingOrShiftedStrokeFails) {
  const Image base = stroke(100, 1.5f);
  struct Case {
    const char* name;
    Image other;
    bool pass;
  };
  // The base stroke covers x from 99.25 to 100.75. Moved by 0.33 it still overlaps most of that,
  // so only edge shades differ; moved by 4 it starts at 103.25 and shares no pixels with the base.
  Case cases[] = {
      {"identical", stroke(100, 1.5f), true},
      {"a third of a pixel off (antialiasing)", stroke(100.33f, 1.5f), true},
      {"shifted by 4 px", stroke(104, 1.5f), false},
      {"missing", stroke(100, 1.5f, 0.0f), false},
  };
  for (Case& c : cases) {
    // The name selects the output files. Cases expected to fail share "compare_fail", whose diff
    // picture is looked for at the end.
    const auto r = test::compare_images(c.other, base, std::string("compare_") + (c.pass ? "pass" : "fail"));
    EXPECT_EQ(r.pass, c.pass) << c.name << ": " << r.message;
  }
  // A 10x10 image can't be matched against 1280x720 pixel by pixel, so the comparison must report
  // a failure.
  const auto sized = test::compare_images(Image(10, 10), base, "compare_size");
  EXPECT_FALSE(sized.pass);
  EXPECT_TRUE(std::filesystem::exists(test::render_out_dir() + "/compare_fail_diff.png"));
}

}  // namespace
}  // namespace qv

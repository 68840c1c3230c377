// Pictures of the page turn, the pause menu and the letterboxed page, rendered headless to
// render_out/ and looked at; pixel probes check what the eye checked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/palette.h"
#include "platform/image.h"
#include "platform/render.h"
#include "platform/window.h"
#include "shell/game_canvas_layout.h"
#include "shell/paper_page_transition.h"
#include "shell/pause_menu.h"
#include "shell/run_header.h"
#include "shell/shell_fixture.h"
#include "shell/widget_kit.h"
#include "support/image_compare.h"

namespace qv {
namespace {

constexpr Vec2i kPage{1280, 720};

// A main page with something on it, so the crop of the old page shows.
void build_main_page(Game& g) {
  add_label(g, "澄霁书阁", Rect2(440, 150, 400, 90), 64, Palette::INK, HAlign::center);
  add_rule(g, 260, 460, 820);
  add_button(
      g, "开始游戏", Rect2(520, 320, 240, 56), [] {}, Palette::RED);
  add_button(
      g, "设置", Rect2(520, 396, 240, 56), [] {}, Palette::BLUE_GRAY);
  add_button(g, "退出", Rect2(520, 472, 240, 56), [] {});
}

void expect_close(Color got, Color want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 0.04) << what;
  EXPECT_NEAR(got.g, want.g, 0.04) << what;
  EXPECT_NEAR(got.b, want.b, 0.04) << what;
}

TEST(PageTurnPictures, FromASnapshotOfTheMainPage) {
  test::StartedGame s(false);
  build_main_page(s.game);
  s.driver.step();
  auto snapshot = std::make_shared<const Image>(render_to_image(s.root(), kPage));
  snapshot->save_png(test::render_out_dir() + "/page_turn_snapshot.png");

  // The new page beneath: the map's backdrop with its header.
  s.game.run.run_active = true;
  s.game.run.selected_character = "witch";
  s.render(ScreenId::map);
  add_header(s.game, "第一章 · 墨城外");
  s.driver.step();
  const Image beneath = render_to_image(s.root(), kPage);

  for (const int direction : {1, -1}) {
    for (const float p : {0.0f, 0.25f, 0.5f, 0.75f}) {
      auto* turn = s.root()->make_child<PaperPageTransition>();
      turn->setup(snapshot, direction, Vec2(1280, 720));
      turn->set_progress(p);
      const std::string name = std::string("page_turn_") + (direction > 0 ? "forward_" : "backward_") +
                               std::to_string(static_cast<int>(p * 100));
      const Image img = test::render_png(s.root(), kPage, name);
      if (p == 0.0f) {
        EXPECT_TRUE(test::compare_images(img, *snapshot, name).pass) << "at 0 the old page covers all";
      }
      if (p == 0.5f) {
        // The old page stays in place on its side; the new one shows on the other.
        const int old_x = direction > 0 ? 300 : 980;
        const int new_x = direction > 0 ? 1100 : 180;
        expect_close(img.get_pixel(old_x, 700), snapshot->get_pixel(old_x, 700), "old page in place");
        expect_close(img.get_pixel(new_x, 700), beneath.get_pixel(new_x, 700), "new page revealed");
        // Cropped, not squeezed: the title's middle column is where it was.
        expect_close(img.get_pixel(direction > 0 ? 500 : 780, 195),
                     snapshot->get_pixel(direction > 0 ? 500 : 780, 195), "not squeezed");
      }
      s.root()->remove_child(turn);
    }
  }

  auto* plain = s.root()->make_child<PaperPageTransition>();
  plain->setup(nullptr, 1, Vec2(1280, 720));
  plain->set_progress(0.5f);
  const Image sheet = test::render_png(s.root(), kPage, "page_turn_no_snapshot");
  expect_close(sheet.get_pixel(200, 600), Palette::PAPER_DARK, "the plain sheet");
}

TEST(PauseMenuPictures, MenuAndSettingsOverTheMap) {
  test::StartedGame s(false);
  Game& g = s.game;
  g.run.run_active = true;
  g.run.selected_character = "witch";
  s.render(ScreenId::map);
  add_header(g, "第一章 · 墨城外");
  show_pause_menu(g);
  s.driver.step();
  const Image menu = test::render_png(s.root(), kPage, "pause_menu");
  expect_close(menu.get_pixel(640, 140), with_alpha(Palette::PAPER, 1.0f), "the panel");
  // The dim darkens the page around the panel.
  EXPECT_LT(menu.get_pixel(100, 600).r, 0.6f);
  show_pause_settings(g);
  s.driver.step();
  test::render_png(s.root(), kPage, "pause_settings");
}

TEST(LayoutPictures, LetterboxedPagesFillTheWindow) {
  test::StartedGame s(false);
  build_main_page(s.game);
  s.render(ScreenId::main_menu);
  build_main_page(s.game);
  const Vec2i sizes[] = {{2560, 1080}, {1024, 768}};
  for (const Vec2i size : sizes) {
    test::set_virtual_window(size);
    s.driver.step();
    const Image img = render_to_image(s.root(), size, Window::get().get_canvas_transform());
    const std::string name = "layout_" + std::to_string(size.x) + "x" + std::to_string(size.y);
    img.save_png(test::render_out_dir() + "/" + name + ".png");
    // The corners lie outside the page, yet the stretched background covers them.
    for (const auto& [x, y] : {std::pair{2, 2}, {size.x - 3, size.y - 3}}) {
      EXPECT_GT(img.get_pixel(x, y).a, 0.99f) << name << " corner " << x;
      EXPECT_GT(img.get_pixel(x, y).r, 0.8f) << name << " corner " << x;
    }
  }
  test::set_virtual_window({1280, 720});
}

}  // namespace
}  // namespace qv

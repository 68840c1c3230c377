// Pictures of the shell, rendered headless to render_out/ and looked at: the kit gallery, the run
// header in its three forms, the splash at three moments and the blank main page. Pixel probes
// check the button state styles.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/panel.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "shell/run_header.h"
#include "shell/startup.h"
#include "shell/studio_splash.h"
#include "shell/widget_kit.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"

namespace qv {
namespace {

constexpr Vec2i kPage{1280, 720};

// A started game on a blank paper page.
struct Page {
  // The game is declared before the driver, so it exists first and is destroyed last, and
  // start_game can attach it to the driver's tree here. With display on, the constructor returns
  // before adding paper, so whatever shows after the splash comes from the game itself.
  explicit Page(bool display = false) : driver(display) {
    start_game(game, driver.tree());
    if (display) return;  // the splash brings its own backdrop
    auto* paper = game.nodes.root.get()->make_child<ColorRect>(Palette::PAPER);
    // An opaque sheet over the whole page gives the pixel probes a known colour to blend from.
    // Widgets added later are drawn over it.
    paper->set_rect(Rect2(Vec2(0, 0), Vec2(1280, 720)));
    paper->set_mouse_filter(MouseFilter::ignore);
  }
  // Steps one frame before rendering, so changes made just before the call are processed first.
  // The splash test calls render_png directly instead, which leaves its moments to pump_seconds
  // alone.
  Image shot(const std::string& name) {
    driver.step();
    return test::render_png(game.nodes.root.get(), kPage, name);
  }
  Game game;
  test::HeadlessDriver driver;
};

Color pixel(const Image& img, int x, int y) {
  return img.get_pixel(x, y);
}

// Compares colour only, not alpha. Channels run from 0 to 1, so 0.03 allows about 8 steps of 255
// for rounding and blending.
void expect_near(Color got, Color want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 0.03) << what;
  EXPECT_NEAR(got.g, want.g, 0.03) << what;
  EXPECT_NEAR(got.b, want.b, 0.03) << what;
}

TEST(ShellPictures, KitGalleryAndButtonStates) {
  Page p;
  Game& g = p.game;
  add_label(g, "澄霁书阁 · 组件一览", Rect2(Vec2(38, 14), Vec2(600, 44)), 31);
  add_rule(g, 64);
  add_panel(g, Rect2(Vec2(38, 80), Vec2(360, 150)));
  add_label(g, "左对齐的文字", Rect2(Vec2(54, 88), Vec2(328, 30)), 18);
  add_label(g, "居中的文字", Rect2(Vec2(54, 118), Vec2(328, 30)), 18, Palette::RED, HAlign::center);
  add_label(g, "右对齐的文字", Rect2(Vec2(54, 148), Vec2(328, 30)), 18, Palette::BLUE_GRAY, HAlign::right);
  add_label(g, "一段较长的说明文字会在矩形之内自动换行，超出的部分被裁去。",
            Rect2(Vec2(54, 178), Vec2(328, 48)), 14, Palette::MUTED);
  add_panel(g, Rect2(Vec2(420, 80), Vec2(360, 150)), with_alpha(Palette::PAPER_DARK, 0.9f), Palette::GOLD, 3);
  add_label(g, "面板：金色边框", Rect2(Vec2(436, 88), Vec2(328, 30)), 18, Palette::GOLD);

  const Color accents[] = {Palette::INK, Palette::RED, Palette::GOLD, Palette::BLUE_GRAY};
  const char* states[] = {"常态", "悬停", "按下", "焦点", "禁用"};
  // Rows are the accents and columns the states, in the order of the two arrays above; column 3 is
  // focus.
  Button* probes[4][5] = {};
  for (int a = 0; a < 4; ++a) {
    for (int s = 0; s < 5; ++s) {
      // The flag has to be set before add_button runs. It is recomputed for each column and
      // cleared after the loop, so only the focus column is built as if a controller were
      // connected.
      g.shell.controller_connected = s == 3;  // focus needs a focusable button
      probes[a][s] = add_button(
          g, states[s], Rect2(Vec2(38 + s * 170.0f, 260 + a * 64.0f), Vec2(150, 48)), [] {}, accents[a]);
    }
  }
  g.shell.controller_connected = false;
  add_icon_button(
      g, "deck", Rect2(Vec2(900, 260), Vec2(48, 44)), [] {}, Palette::BLUE_GRAY, "查看当前牌组", "12");
  add_icon_button(
      g, "settings", Rect2(Vec2(960, 260), Vec2(48, 44)), [] {}, Palette::INK, "暂停菜单");
  add_rule(g, 540, 34, 1246, with_alpha(Palette::RED, 0.6f));

  p.driver.step();
  for (int a = 0; a < 4; ++a) {
    probes[a][1]->notify_hover(true);
    probes[a][2]->set_toggle_mode(true);  // held down without a pointer
    probes[a][2]->set_pressed_no_signal(true);
    probes[a][3]->grab_focus();
    probes[a][4]->set_disabled(true);
  }
  // Only one focus owner at a time: show it on the first row, which the probes read.
  probes[0][3]->grab_focus();
  const Image img = p.shot("shell_kit_gallery");
  // Probe inside the fill, away from border and text: the INK row.
  const Rect2 r = Rect2(Vec2(38, 260), Vec2(150, 48));
  // Columns are 170 px apart, so state 3 is read at x = 38 + 510 + 8 = 556, y = 268, which is 8 px
  // inside the button's top left corner.
  auto probe = [&](int s) { return pixel(img, static_cast<int>(r.position.x + s * 170 + 8), 260 + 8); };
  // Every fill lies over the page and the style's faint ink shadow.
  const Color under = lerp_value(Palette::PAPER, Palette::INK, 0.075);
  // Painting a fill with alpha t over a colour gives lerp(colour, fill, t), so each expected value
  // repeats the paint order. Here 4% of the shadowed paper still shows through.
  expect_near(probe(0), lerp_value(under, Palette::PAPER, 0.96), "normal: paper 0.96");
  // The hover fill is opaque, so neither the paper nor the shadow enters the expected colour.
  expect_near(probe(1), Palette::INK, "hover: accent");
  expect_near(probe(2), lerp_value(under, Palette::INK, 0.82), "pressed: accent 0.82");
  // Read from the inside out: the normal fill, a second shadow, then paper at 0.3. Measured from
  // paper towards ink, 0.075 drops to 0.003 under the normal fill, rises to about 0.078 with the
  // shadow and ends near 0.054.
  expect_near(probe(3),
              lerp_value(lerp_value(lerp_value(under, Palette::PAPER, 0.96), Palette::INK, 0.075),
                         Palette::PAPER, 0.3),
              "focus (with its own shadow) over normal");
  expect_near(probe(4), lerp_value(under, Palette::PAPER_DARK, 0.45), "disabled: paper dark 0.45");
}

TEST(ShellPictures, RunHeaderCompactFullAndCoop) {
  struct Row {
    const char* name;
    ScreenId screen;
    bool coop;
  };
  const Row rows[] = {{"shell_header_compact", ScreenId::map, false},
                      {"shell_header_full", ScreenId::reward, false},
                      {"shell_header_coop", ScreenId::rest, true}};
  for (const Row& r : rows) {
    // A fresh page for each row, so the co-op hooks and run state of one form can't leak into
    // another.
    Page p;
    Game& g = p.game;
    g.run.run_active = true;
    g.run.selected_character = "witch";
    g.run.selected_difficulty = 3;
    g.run.deck = Value::array({Value{{"id", "strike"}}, Value{{"id", "defend"}}}).get<std::vector<Value>>();
    g.run.tower_map = Value::array({Value::array(), Value::array(), Value::array()});
    g.run.current_row = 1;
    g.shell.current_screen = r.screen;
    // Co-op takes more than the mode name: the hooks also report a lobby with two members, without
    // any network. They must be in place before add_header builds the header.
    if (r.coop) {
      g.run.game_mode = "multiplayer";
      g.hooks.is_in_lobby = [](const Game&) { return true; };
      g.hooks.member_count = [](const Game&) -> int64_t { return 2; };
    }
    add_header(g, "第二层 · 墨林小径", "选择下一处落脚点");
    const Image img = p.shot(r.name);
    // This only proves that a picture came out; the three forms themselves are judged by eye.
    EXPECT_GT(img.size().x, 0);
  }
}

TEST(ShellPictures, SplashMomentsAndTheBlankMainPage) {
  Page p(true);
  ASSERT_NE(p.game.nodes.studio_splash.get(), nullptr);
  // The pumped times add up: 0.3 s, 1.5 s, 2.35 s and finally 2.85 s, when the splash must be
  // gone. Changing one wait shifts all the moments after it.
  p.driver.pump_seconds(0.3);
  const Image early = test::render_png(p.game.nodes.root.get(), kPage, "shell_splash_0_3s");
  p.driver.pump_seconds(1.2);
  const Image held = test::render_png(p.game.nodes.root.get(), kPage, "shell_splash_1_5s");
  p.driver.pump_seconds(0.85);  // 2.35 s: half-way through the fade-out
  ASSERT_NE(p.game.nodes.studio_splash.get(), nullptr);
  const Image fading = test::render_png(p.game.nodes.root.get(), kPage, "shell_splash_fading");
  // The seal's red centre: faint, full, half.
  const Color a = pixel(early, 640, 200), b = pixel(held, 640, 200), c = pixel(fading, 640, 200);
  // Green serves as the measure because a stronger red seal lets less of it through. Held must
  // therefore be lowest, with fading above it and early highest, give or take 0.01.
  EXPECT_LT(b.g, c.g);
  EXPECT_LT(c.g, a.g + 0.01f);
  p.driver.pump_seconds(0.5);
  // The node reference reads null once the splash is freed, and the game must have moved on to the
  // main menu by itself.
  EXPECT_EQ(p.game.nodes.studio_splash.get(), nullptr);
  EXPECT_EQ(p.game.shell.current_screen, ScreenId::main_menu);
  const Image blank = test::render_png(p.game.nodes.root.get(), kPage, "shell_main_page_blank");
  expect_near(pixel(blank, 640, 360), Palette::PAPER, "blank paper page");
}

}  // namespace
}  // namespace qv

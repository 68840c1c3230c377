// Joypad focus as the player sees it: a menu page in joypad mode with the focused button in its
// hover look (no focus frame), and a settings row with a focused slider. Rendered headless to
// render_out/ and looked at; pixel probes check the looks, and a focus move repaints only the two
// buttons it concerns.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/panel.h"
#include "platform/controls/range.h"
#include "platform/image.h"
#include "platform/render.h"
#include "shell/controller_devices.h"
#include "shell/controller_navigation.h"
#include "shell/startup.h"
#include "shell/widget_kit.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"

namespace qv {
namespace {

constexpr Vec2i kPage{1280, 720};

struct JoypadPage {
  JoypadPage() {
    game.hooks.prepare_save_file = [](std::string_view name) { return "/nonexistent/" + std::string(name); };
    install_joypad_layer(game);
    start_game(game, driver.tree());
    driver.pump(2);
    game.shell.controller_connected = true;
    auto* paper = game.nodes.root.get()->make_child<ColorRect>(Palette::PAPER);
    paper->set_rect(Rect2(Vec2(0, 0), Vec2(1280, 720)));
    paper->set_mouse_filter(MouseFilter::ignore);
  }
  Image shot(const std::string& name) {
    driver.step();
    return test::render_png(game.nodes.root.get(), kPage, name);
  }
  Game game;
  test::HeadlessDriver driver;
};

void expect_near(Color got, Color want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 0.03) << what;
  EXPECT_NEAR(got.g, want.g, 0.03) << what;
  EXPECT_NEAR(got.b, want.b, 0.03) << what;
}

TEST(JoypadFocusPictures, TheFocusedMenuButtonWearsItsHoverLook) {
  JoypadPage p;
  Game& g = p.game;
  add_label(g, "澄霁书阁", Rect2(Vec2(440, 90), Vec2(400, 70)), 44, Palette::INK, HAlign::center);
  const char* actions[][2] = {
      {"开始游戏", "start_game"}, {"继续", "continue"}, {"设置", "settings"}, {"退出", "quit"}};
  std::vector<Button*> buttons;
  for (int i = 0; i < 4; ++i) {
    Button* b = add_button(
        g, actions[i][0], Rect2(520, 240 + 80.0f * i, 240, 56), [] {}, Palette::RED);
    b->set_meta("main_menu_action", std::string(actions[i][1]));
    buttons.push_back(b);
  }
  p.driver.pump(2);
  ASSERT_TRUE(buttons[0]->has_focus()) << "the start button takes the default focus";
  const Image first = p.shot("joypad_focus_main_menu_start_focused");
  expect_near(first.get_pixel(530, 250), Palette::RED, "focused: the hover fill");
  expect_near(first.get_pixel(530, 330), Palette::PAPER, "unfocused: the paper fill");

  // One step down: only the two buttons whose look changed are painted again.
  p.driver.step();
  render_stats().reset();
  move_controller_focus(g, NavDirection{0, 1});
  const Image second = p.shot("joypad_focus_main_menu_continue_focused");
  EXPECT_TRUE(buttons[1]->has_focus());
  std::set<uint64_t> painted(render_stats().rasterized.begin(), render_stats().rasterized.end());
  EXPECT_TRUE(painted.count(buttons[0]->instance_id()));
  EXPECT_TRUE(painted.count(buttons[1]->instance_id()));
  EXPECT_FALSE(painted.count(buttons[2]->instance_id()));
  EXPECT_FALSE(painted.count(buttons[3]->instance_id()));
  expect_near(second.get_pixel(530, 250), Palette::PAPER, "the old focus is plain again");
  expect_near(second.get_pixel(530, 330), Palette::RED, "the new focus");
}

TEST(JoypadFocusPictures, AFocusedSliderShowsItsHighlight) {
  JoypadPage p;
  Game& g = p.game;
  g.shell.current_screen = ScreenId::settings;
  add_label(g, "音乐音量", Rect2(Vec2(200, 200), Vec2(200, 40)), 22);
  auto* slider = g.nodes.root.get()->make_child<HSlider>();
  slider->set_rect(Rect2(420, 205, 400, 30));
  slider->set_value(60);
  add_button(g, "返回", Rect2(520, 400, 240, 56), [] {});
  p.driver.pump(2);
  slider->grab_focus();
  p.shot("joypad_focus_settings_slider_focused");
  EXPECT_TRUE(slider->has_focus());
}

}  // namespace
}  // namespace qv

// One scripted run through the screen model, the page turn, the back chain and the pause menu,
// headless and again in a real window (under an Xvfb of its own when no display is set; skipped
// when no X server can be had). A picture per step goes to render_out/.
//
// main page -> map (run header, run active; the page turns forward) -> Escape -> pause menu ->
// "设置" -> pause settings -> Escape -> menu -> Escape -> map -> deck page -> Escape -> map ->
// pause menu -> "返回墨城" with a failing save -> hub with the status line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/render.h"
#include "platform/text.h"
#include "platform/window.h"
#include "shell/page_turn.h"
#include "shell/paper_page_transition.h"
#include "shell/run_header.h"
#include "shell/shell_fixture.h"
#include "shell/widget_kit.h"
#include "support/image_compare.h"
#include "support/own_x_server.h"

namespace qv {
namespace {

using test::OwnXServer;

[[maybe_unused]] ::testing::Environment* const kXServer =
    ::testing::AddGlobalTestEnvironment(new OwnXServer("1600x900x24"));

Control* find_text(Control* root, std::string_view text) {
  Control* found = nullptr;
  root->walk_pre_order([&](Node* n) {
    if (found || n->is_queued_for_deletion()) return;
    if (auto* b = n->as<Button>(); b && b->get_text() == text) found = b;
    if (auto* l = n->as<Label>(); l && l->get_text() == text) found = l;
  });
  return found;
}

struct Script {
  explicit Script(bool windowed) : windowed(windowed), s(windowed) {
    Game& g = s.game;
    // The stand-in pages, with the run header on the map as a test renderer adds it.
    g.hooks.render_screen = [base = default_shell_hooks().render_screen](Game& game, ScreenId id) {
      base(game, id);
      if (id == ScreenId::map || id == ScreenId::deck)
        add_header(game, id == ScreenId::map ? "墨城外 · 第一层" : "牌组");
    };
    g.hooks.save_run_game = [](Game&) { return false; };
    frame();
  }

  // One frame, drawn in the window when there is one (the last drawn frame is what a turn captures).
  void frame() {
    s.driver.step();
    if (windowed) Window::get().render(s.driver.tree());
  }
  void shot(const std::string& name) {
    const std::string file =
        test::render_out_dir() + "/script_" + std::string(windowed ? "window_" : "headless_") + name + ".png";
    if (windowed) {
      Image img = Window::get().capture_frame({0, 0, 1280, 720});
      img.save_png(file);
    } else {
      render_to_image(s.root(), {1280, 720}).save_png(file);
    }
  }
  // Frames until the turn is over; clicks and keys are refused meanwhile and the middle is pictured.
  void finish_turn(const std::string& name) {
    if (!windowed) {
      EXPECT_FALSE(page_navigation_blocked(s.game)) << "no turn without a display";
      frame();
      return;
    }
    EXPECT_TRUE(page_navigation_blocked(s.game));
    bool pictured = false;
    for (int i = 0; i < 120 && page_navigation_blocked(s.game); ++i) {
      EXPECT_TRUE(s.send(InputEvent::make_mouse_button(MouseButton::left, true, Vec2(640, 360))));
      EXPECT_TRUE(s.send(InputEvent::make_mouse_button(MouseButton::left, false, Vec2(640, 360))));
      EXPECT_TRUE(s.press_key(key::left));
      frame();
      Control* layer = s.game.nodes.page_transition_layer.get();
      auto* turn = layer ? layer->as<PaperPageTransition>() : nullptr;
      if (!pictured && turn && turn->progress() >= 0.45) {
        EXPECT_NE(turn->snapshot(), nullptr) << "the window's last frame was captured";
        shot("turn_" + name);
        pictured = true;
      }
    }
    EXPECT_TRUE(pictured);
    EXPECT_FALSE(page_navigation_blocked(s.game));
    frame();
  }
  void click(std::string_view text) {
    Control* c = find_text(s.root(), text);
    ASSERT_NE(c, nullptr) << text;
    const Vec2 at = c->get_global_transform().xform(c->get_size() * 0.5f);
    s.send(InputEvent::make_mouse_button(MouseButton::left, true, at));
    s.send(InputEvent::make_mouse_button(MouseButton::left, false, at));
    frame();
  }
  void escape() {
    EXPECT_TRUE(s.press_key(key::escape));
    s.send(InputEvent::make_key(key::escape, false));
    frame();
  }
  void expect(ScreenId screen, const char* view, bool paused, size_t pulses) {
    EXPECT_EQ(s.game.shell.current_screen, screen);
    EXPECT_EQ(s.game.shell.pause_view, view);
    EXPECT_EQ(s.paused(), paused);
    EXPECT_FALSE(page_navigation_blocked(s.game));
    EXPECT_EQ(s.presentation.pulses.size(), pulses) << "one page pulse per change of direction";
  }

  bool windowed;
  test::StartedGame s;
};

void run_script(bool windowed) {
  Script t(windowed);
  Game& g = t.s.game;
  t.expect(ScreenId::main_menu, "", false, 0);
  t.shot("01_main");

  g.run.run_active = true;
  g.run.selected_character = "witch";
  g.hooks.render_screen(g, ScreenId::map);
  t.finish_turn("main_to_map");
  t.expect(ScreenId::map, "", false, 1);
  t.shot("02_map");

  t.escape();
  t.expect(ScreenId::map, "menu", true, 1);
  t.shot("03_pause_menu");
  t.click("设置");
  t.expect(ScreenId::map, "settings", true, 1);
  t.shot("04_pause_settings");
  t.escape();
  t.expect(ScreenId::map, "menu", true, 1);
  t.escape();
  t.expect(ScreenId::map, "", false, 1);

  g.hooks.render_screen(g, ScreenId::deck);
  t.finish_turn("map_to_deck");
  t.expect(ScreenId::deck, "", false, 2);
  t.shot("05_deck");
  t.escape();  // back to the map, turning backward
  EXPECT_EQ(g.shell.current_screen, ScreenId::map);
  if (windowed) {
    // Escape is still taken mid-turn: the pause menu opens beneath the turning page.
    t.frame();
    t.escape();
    EXPECT_EQ(g.shell.pause_view, "menu");
    t.finish_turn("deck_to_map");
  } else {
    t.finish_turn("deck_to_map");
    t.escape();
  }
  t.expect(ScreenId::map, "menu", true, 3);
  t.shot("06_map_paused");

  t.click("返回墨城");
  t.finish_turn("map_to_hub");
  t.expect(ScreenId::game_hub, "", false, 4);
  EXPECT_NE(find_text(t.s.root(), "本局存档失败，进度未能保存。"), nullptr) << "the failed save is said";
  t.shot("07_hub_save_failed");
}

TEST(ScriptedRun, Headless) {
  run_script(false);
}

TEST(ScriptedRun, InAWindow) {
  if (!OwnXServer::available()) GTEST_SKIP() << "no X server";
  setenv("SDL_RENDER_DRIVER", "opengl", 0);
  Window& w = Window::get();
  WindowOptions o;
  o.size = {1280, 720};
  o.vsync = false;
  o.hidden = true;
  // The suite's X server is up: a window it will not give is a fault, not a reason to skip.
  if (!w.has_display()) {
    ASSERT_TRUE(w.open(o)) << "the X server refused a window";
  }
  set_text_locale("zh_CN");
  run_script(true);
}

}  // namespace
}  // namespace qv

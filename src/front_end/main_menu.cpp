/*
 * Builds the main menu as a fresh set of controls under the root node and routes its buttons to
 * the next screen, the settings, quitting or the privacy policy. Building first puts away pause
 * and overlay state left by the previous screen, then changes the current screen id, clears the
 * old controls and adds the new ones. A small watcher node added at the end measures when the menu
 * first becomes usable.
 */
#include "front_end/main_menu.h"

#include <chrono>
#include <memory>

#include "core/log.h"
#include "front_end/forge_page.h"
#include "front_end/opening_comic.h"
#include "front_end/town_hub.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/animations.h"
#include "platform/controls/button.h"
#include "platform/engine.h"
#include "platform/system.h"
#include "profile/privacy_consent.h"
#include "render/ink_canvas.h"
#include "shell/page_turn.h"
#include "shell/pause_menu.h"
#include "shell/startup.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// What start-up costs until the menu takes input, for the cold-start benchmark: the steady-clock
// times of the menu's entry and of its first presented frame with neither the splash nor a page
// turn in the way. Logged once per process.
void watch_menu_interactive(Game& g, Control& root) {
  static bool logged = false;
  if (logged || !animations_available()) return;
  // Read here, outside the callback, so the value is the time at which the menu was built rather
  // than that of a later frame.
  const int64_t entry = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
  struct Armed {
    bool clear = false;
    int64_t frames = 0;
  };
  // Shared ownership keeps this state alive after the function returns, since the process callback
  // goes on reading and writing it between frames.
  auto armed = std::make_shared<Armed>();
  Game* game = &g;
  auto* watch = root.make_child<Node>("menu_interactive_watch");
  // A frame's state is drawn at the end of that frame: it counts once the next one finds it presented.
  watch->set_process_callback([game, entry, armed, watch](double) {
    // The flag is static, so it is common to the watchers of repeated menu builds: once one has
    // logged, another one still running stays silent.
    if (logged) return;
    const PresentedFrames& presented = presented_frames();
    // Example: a frame processed at count 10 with nothing in the way stores clear and 10. When a
    // later call sees count 11, that frame has been presented and its time is logged.
    if (armed->clear && presented.count > armed->frames) {
      logged = true;
      log_info("main menu interactive: entry {} us, frame {} us", entry, presented.last_us);
      watch->set_process(false);
      return;
    }
    const Node* splash = game->nodes.studio_splash.get();
    // A splash already queued for deletion counts as gone. The state is recomputed on each call,
    // so a page turn that starts meanwhile disarms the watcher again.
    armed->clear = game->shell.current_screen == ScreenId::main_menu &&
                   (!splash || splash->is_queued_for_deletion()) && !page_navigation_blocked(*game);
    armed->frames = presented.count;
  });
}

}  // namespace

// The pause and overlay cleanup runs while current_screen still names the page being left. The id
// changes before clear_screen, so that hook already sees main_menu. Without a root node the
// function stops there, with the id changed and no controls built.
void build_main_menu(Game& g) {
  set_game_paused(g, false);
  remove_pause_overlay(g);
  close_tower_choice(g);
  close_new_game_confirmation(g);
  close_meta_talent_preview(g);

  g.shell.current_screen = ScreenId::main_menu;
  log_info("screen: {}", screen_id_name(ScreenId::main_menu));
  g.hooks.clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;

  auto* picture = root->make_child<InkCanvas>();
  picture->setup("menu");
  picture->set_rect(Rect2(Vec2(70, 82), Vec2(650, 565)));

  add_label(g, "澄霁书阁", Rect2(Vec2(715, 118), Vec2(470, 82)), 54, Palette::INK, HAlign::center);
  add_label(g, "THE QUORVALE", Rect2(Vec2(715, 194), Vec2(470, 28)), 15, Palette::MUTED, HAlign::center);
  add_rule(g, 232, 756, 1144, with_alpha(Palette::INK, 0.34f));

  Game* game = &g;
  Button* start = add_button(
      g, "开始游戏", Rect2(Vec2(800, 292), Vec2(300, 58)), [game] { start_game_from_main_menu(*game); },
      Palette::RED, nullptr, 22);
  start->set_meta("main_menu_action", "start_game");
  Button* settings = add_button(
      g, "设置", Rect2(Vec2(800, 370), Vec2(300, 50)),
      [game] { game->hooks.render_screen(*game, ScreenId::settings); }, Palette::BLUE_GRAY, nullptr, 18);
  settings->set_meta("main_menu_action", "settings");
  Button* quit = add_button(
      g, "退出游戏", Rect2(Vec2(800, 438), Vec2(300, 50)), [game] { quit_game(*game); }, Palette::INK,
      nullptr, 18);
  quit->set_meta("main_menu_action", "quit");
  add_button(
      g, "隐私政策", Rect2(Vec2(800, 514), Vec2(300, 46)), [game] { open_privacy_policy(*game); },
      Palette::MUTED, nullptr, 17);
  add_label(g, "一笔入塔，落墨无悔", Rect2(Vec2(715, 644), Vec2(470, 30)), 14, Palette::MUTED,
            HAlign::center);
  watch_menu_interactive(g, *root);
}

void start_game_from_main_menu(Game& g) {
  // Checked at click time, because the button can still be pressed while a page turn is running.
  if (g.shell.current_screen != ScreenId::main_menu || page_navigation_blocked(g)) return;
  if (g.settings.opening_comic_seen) {
    g.hooks.render_screen(g, ScreenId::game_hub);
  } else {
    play_opening_comic(g);
  }
}

void open_privacy_policy(Game& g) {
  // Success needs no feedback here; in both cases the current screen stays as it is.
  if (PrivacyConsent::open_policy()) return;
  show_alert(localize_text(g, "无法打开隐私政策，请检查设备是否安装浏览器后重试。"),
             localize_text(g, "隐私政策"));
}

}  // namespace qv

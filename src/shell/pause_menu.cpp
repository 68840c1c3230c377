/*
 * Builds the pause overlay and moves the run between paused and running. Both views follow the
 * same path: set the tree's pause flag, remove the old overlay, record the view's name, then build
 * a new overlay and fill it. The flag lives in the scene tree while the overlay reference and view
 * name live in Game, so resuming or leaving has to undo both.
 */
#include "shell/pause_menu.h"

#include "core/log.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/control.h"
#include "platform/controls/panel.h"
#include "platform/scene_tree.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {
constexpr Vec2 kPage{1280, 720};
}

// Does nothing until the root is in a tree; is_game_paused answers false in that state.
void set_game_paused(Game& g, bool paused) {
  if (Control* root = g.nodes.root.get(); root && root->get_tree()) root->get_tree()->set_paused(paused);
}

bool is_game_paused(const Game& g) {
  const Control* root = g.nodes.root.get();
  return root && root->get_tree() && root->get_tree()->is_paused();
}

// Returns null without a root, which both views check before they add widgets.
Control* create_pause_overlay(Game& g) {
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  auto* overlay = root->make_child<Control>("PauseOverlay");
  overlay->set_rect(Rect2(Vec2(0, 0), kPage));
  overlay->set_process_mode(ProcessMode::always);
  overlay->set_mouse_filter(MouseFilter::stop);
  overlay->set_z_index(PAUSE_OVERLAY_DRAW_ORDER);
  auto* dim = overlay->make_child<ColorRect>(with_alpha(Palette::INK, 0.55f));
  dim->set_name("PauseDim");
  dim->set_rect(Rect2(Vec2(0, 0), kPage));
  dim->set_mouse_filter(MouseFilter::stop);
  g.screen_refs.pause_overlay = overlay;
  return overlay;
}

void remove_pause_overlay(Game& g) {
  // The node outlives queue_free for a while, so one already queued is not queued again. The
  // reference is dropped at once, which lets the next overlay be built in the same frame.
  if (Control* overlay = g.screen_refs.pause_overlay.get(); overlay && !overlay->is_queued_for_deletion())
    overlay->queue_free();
  g.screen_refs.pause_overlay = {};
  g.shell.pause_view = "";
}

void show_pause_menu(Game& g) {
  if (!g.run.run_active) return;
  set_game_paused(g, true);
  remove_pause_overlay(g);
  // Set after remove_pause_overlay, which clears it.
  g.shell.pause_view = "menu";
  Control* overlay = create_pause_overlay(g);
  if (!overlay) return;
  add_panel(g, Rect2(410, 125, 460, 470), with_alpha(Palette::PAPER, 0.98f), with_alpha(Palette::INK, 0.72f),
            2, overlay);
  add_label(g, "暂停", Rect2(480, 165, 320, 62), 40, Palette::INK, HAlign::center, overlay);
  add_rule(g, 242, 465, 815, with_alpha(Palette::INK, 0.28f), overlay);
  Game* game = &g;
  add_button(
      g, "继续游戏", Rect2(500, 285, 280, 58), [game] { resume_game(*game); }, Palette::RED, overlay, 21);
  add_button(
      g, "设置", Rect2(500, 365, 280, 58), [game] { show_pause_settings(*game); }, Palette::BLUE_GRAY,
      overlay, 21);
  add_button(
      g, is_multiplayer(g) ? "退出多人游戏" : "返回墨城", Rect2(500, 445, 280, 58),
      [game] { save_and_return_to_main_menu(*game); }, Palette::INK, overlay, 21);
}

void show_pause_settings(Game& g) {
  if (!g.run.run_active) return;
  set_game_paused(g, true);
  remove_pause_overlay(g);
  g.shell.pause_view = "settings";
  Control* overlay = create_pause_overlay(g);
  if (!overlay) return;
  add_label(g, "暂停 · 设置", Rect2(58, 32, 420, 58), 38, Palette::PAPER, HAlign::left, overlay);
  add_rule(g, 102, 54, 1226, with_alpha(Palette::PAPER, 0.55f), overlay);
  Game* game = &g;
  // Going back builds the menu anew, and that removes this overlay.
  g.hooks.build_settings_controls(g, *overlay, [game] { show_pause_menu(*game); });
}

void resume_game(Game& g) {
  remove_pause_overlay(g);
  set_game_paused(g, false);
}

void save_and_return_to_main_menu(Game& g) {
  // Kept from before the lobby is left and game_mode is reset, so the choice of page below still
  // follows how the run was played.
  const bool coop = is_multiplayer(g);
  bool saved = true;
  if (coop) {
    g.hooks.leave_lobby(g);
    g.run.run_active = false;
    g.run.game_mode = "single";
    g.multiplayer.multiplayer_chat_messages = Value::array();
  } else {
    saved = g.hooks.save_run_game(g);
  }
  set_game_paused(g, false);
  remove_pause_overlay(g);
  if (coop) {
    g.hooks.render_screen(g, ScreenId::main_menu);
    return;
  }
  // The hub is drawn first, so that its teardown of the old page cannot take the message below
  // with it.
  g.hooks.render_screen(g, ScreenId::game_hub);
  // Said on the hub: continuing would otherwise reopen an older save, or nothing.
  if (!saved) {
    log_warning("Run save failed when returning to town");
    add_label(g, "本局存档失败，进度未能保存。", Rect2(240, 676, 800, 28), 16, Palette::RED, HAlign::center);
  }
}

}  // namespace qv

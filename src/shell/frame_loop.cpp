#include "shell/frame_loop.h"

#include <cmath>

#include "game/game.h"
#include "platform/control.h"

namespace qv {

void process_game_frame(Game& g, double delta) {
  if (!g.shell.game_initialized) return;
  const double dt = std::isfinite(delta) && delta > 0 ? delta : 0.0;
  // 1.
  g.hooks.update_controller_feedback(g);
  // 2. The timer starts full, so the first frame pushes at once.
  g.shell.steam_presence_elapsed += dt;
  if (g.distribution.STEAM_ENABLED && g.shell.steam_presence_elapsed >= RICH_PRESENCE_INTERVAL) {
    g.shell.steam_presence_elapsed = 0;
    g.hooks.push_rich_presence(g);
  }
  // 3.
  if (g.shell.current_screen == ScreenId::combat) g.hooks.ensure_card_queue(g);
  // 4-6.
  g.hooks.update_active_drag_card(g);
  g.hooks.process_multiplayer_combat_watchdog(g, dt);
  g.hooks.update_meta_talent_preview_pointer(g);
  // 7.
  if (g.shell.controller_connected) {
    g.hooks.update_controller_navigation(g);
    g.hooks.ensure_controller_focus(g);
  }
  // 8-9. Popups follow their source, and close once it is gone.
  if (g.screen_refs.card_keyword_popup.is_valid()) {
    if (Control* source = g.screen_refs.card_keyword_source.get()) {
      g.hooks.position_card_keyword_help(g, *source);
    } else {
      g.hooks.hide_card_keyword_help(g);
    }
  }
  if (g.screen_refs.upgrade_preview_card.is_valid()) {
    if (Control* source = g.screen_refs.upgrade_preview_source.get()) {
      g.hooks.position_upgrade_preview(g, *source);
    } else {
      g.hooks.hide_upgrade_preview(g);
    }
  }
  // After the upkeep: what the run save keeps of a combat at rest.
  g.hooks.capture_combat_rest_record(g);
}

void install_frame_loop(Game& g) {
  Control* root = g.nodes.root.get();
  if (!root) return;
  Game* game = &g;
  root->set_process_callback([game](double delta) { process_game_frame(*game, delta); });
}

}  // namespace qv

/*
 * Ends a fight early for the ninja: the use is spent and input locked before the coroutine waits
 * for the portrait, and the victory runs only if the combat screen is still shown afterwards.
 */
#include "combat/ninja_escape.h"

#include "combat/combat_outcome.h"
#include "game/battle_log.h"
#include "game/card_play_queue.h"
#include "game/game.h"
#include "game/presentation.h"

namespace qv {

bool ninja_escape_allowed(const Game& g) {
  return g.shell.current_screen == ScreenId::combat && is_character(g, "ninja") &&
         g.combat.combat_context != "boss" && g.run.ninja_escape_uses_remaining > 0;
}

Task<void> use_ninja_escape(Game& g) {
  if (singleplayer_card_queue_busy() || !ninja_escape_allowed(g) || g.combat.combat_animating) co_return;
  g.run.ninja_escape_uses_remaining -= 1;
  g.run.ninja_escape_available = g.run.ninja_escape_uses_remaining > 0;
  // Set before the wait, so a second call during the animation stops at the guard above.
  g.combat.combat_animating = true;
  g.presentation->lock_combat_input(g);
  add_battle_log(g, "忍者借烟幕脱离了战斗。");
  co_await g.presentation->animate_escape_portrait(g);
  // The wait may outlive the combat (the pause menu left it): a stale escape does nothing.
  if (g.shell.current_screen != ScreenId::combat) co_return;
  g.combat.combat_animating = false;
  combat_victory(g, true);
}

}  // namespace qv

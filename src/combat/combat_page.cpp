/*
 * Settles the enemy party and the screen id before asking for a rebuild; a drag in progress skips
 * both and leaves the rules' state untouched.
 */
#include "combat/combat_page.h"

#include "combat/enemy_party.h"
#include "game/game.h"
#include "game/presentation.h"

namespace qv {

void render_combat(Game& g) {
  if (g.presentation->card_being_dragged(g)) {
    g.presentation->rebuild_combat_page(g);
    return;
  }
  if (!enemy_party_matches_active(g)) reset_enemy_party_to_active(g);
  store_enemy_party_member(g);
  g.shell.current_screen = ScreenId::combat;
  g.presentation->rebuild_combat_page(g);
}

}  // namespace qv

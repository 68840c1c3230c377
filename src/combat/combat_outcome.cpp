/*
 * Ends a fight by choosing the reward or the ending screen, through a handler object that
 * set_combat_outcomes can replace.
 */
#include "combat/combat_outcome.h"

#include "combat/enemy_party.h"
#include "game/game.h"

namespace qv {

void CombatOutcomes::combat_victory(Game& g, bool escaped) {
  // Escaping a boss gives no outcome: the screen stays as it is.
  if (escaped && g.combat.combat_context == "boss") return;
  if (g.combat.priest_faith_active && g.run.player_hp <= 0) {
    render_ending(g, false);
    return;
  }
  resolve_priest_faith_after_combat(g);
  g.shell.current_screen = ScreenId::reward;
}

void CombatOutcomes::render_ending(Game& g, bool) {
  g.shell.current_screen = ScreenId::ending;
}

namespace {
CombatOutcomes default_outcomes;
CombatOutcomes* current_outcomes = &default_outcomes;
}  // namespace

CombatOutcomes& combat_outcomes() {
  return *current_outcomes;
}

// The pointer is kept, not owned, so the object must outlive its use; null restores the default.
void set_combat_outcomes(CombatOutcomes* outcomes) {
  current_outcomes = outcomes ? outcomes : &default_outcomes;
}

void combat_victory(Game& g, bool escaped) {
  // Under active faith the hp stays at 0 or below, which the default handler turns into a lost
  // ending.
  if (g.run.player_hp <= 0 && !g.combat.priest_faith_active) g.run.player_hp = 1;
  combat_outcomes().combat_victory(g, escaped);
}

void render_ending(Game& g, bool won) {
  combat_outcomes().render_ending(g, won);
}

}  // namespace qv

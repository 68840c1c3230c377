/*
 * Looks up the enemy's step for the combat's current enemy_turn counter.
 */
#include "combat/intents.h"

#include "combat/intent_rules.h"
#include "game/game.h"

namespace qv {

Value current_intent(const Game& g) {
  return intent_for_turn(g, g.combat.enemy_turn);
}

}  // namespace qv

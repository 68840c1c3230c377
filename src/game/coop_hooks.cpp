/*
 * Holds one process-wide pointer to the card hooks, which starts at a static default.
 */
#include "game/coop_hooks.h"

#include "game/game.h"

namespace qv {
namespace {
CoopCardHooks default_hooks;
CoopCardHooks* current_hooks = &default_hooks;
}  // namespace

void CoopCardHooks::clear_multiplayer_card_feedback(Game& g) {
  g.multiplayer.multiplayer_pending_card_feedback = false;
  g.multiplayer.multiplayer_pending_card_feedback_request = 0;
}

CoopCardHooks& coop_card_hooks() {
  return *current_hooks;
}

void set_coop_card_hooks(CoopCardHooks* hooks) {
  // The pointer is not owned, so an installed object must outlive its use here.
  current_hooks = hooks ? hooks : &default_hooks;
}

}  // namespace qv

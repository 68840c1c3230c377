#include "combat/card_resources.h"

#include "combat/card_play_context.h"
#include "game/game.h"

namespace qv {

Task<void> resolve_card_resource_gains(Game&, CardPlay&) {
  co_return;
}

Task<void> resolve_card_expansion_mechanics(Game&, CardPlay&) {
  co_return;
}

Task<void> resolve_card_riders(Game&, CardPlay&) {
  co_return;
}

void apply_card_shuriken(Game&, CardPlay&) {}

Task<void> apply_card_energy(Game&, CardPlay&) {
  co_return;
}

void apply_card_short_loan(Game&, CardPlay&) {}

Task<void> resolve_card_draws(Game&, CardPlay&) {
  co_return;
}

}  // namespace qv

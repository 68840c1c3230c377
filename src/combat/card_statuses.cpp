#include "combat/card_statuses.h"

#include "combat/card_play_context.h"
#include "game/game.h"

namespace qv {

Task<void> resolve_card_enemy_statuses(Game&, CardPlay&) {
  co_return;
}

Task<void> resolve_card_after_card(Game&, CardPlay&) {
  co_return;
}

Task<void> resolve_card_summon(Game&, CardPlay&) {
  co_return;
}

}  // namespace qv

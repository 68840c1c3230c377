#include "combat/card_attack.h"

#include "combat/card_play_context.h"
#include "game/game.h"

namespace qv {

Task<void> resolve_card_attack(Game&, CardPlay&) {
  co_return;
}

Task<void> resolve_card_after_hits(Game&, CardPlay&) {
  co_return;
}

}  // namespace qv

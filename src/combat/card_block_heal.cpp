#include "combat/card_block_heal.h"

#include "combat/card_play_context.h"
#include "game/game.h"

namespace qv {

Task<void> resolve_card_block(Game&, CardPlay&) {
  co_return;
}

Task<void> resolve_card_healing(Game&, CardPlay&) {
  co_return;
}

Task<void> apply_card_lose_hp(Game&, CardPlay&) {
  co_return;
}

Task<void> apply_card_faith_loss(Game&, CardPlay&) {
  co_return;
}

}  // namespace qv

#pragma once
// Block, healing and the life costs of a played card.

#include "platform/task.h"

namespace qv {

struct Game;
struct CardPlay;

// Block: the summed terms, the stance scaling and the relic extras, then persistent block.
Task<void> resolve_card_block(Game& g, CardPlay& play);
// Healing in its fixed order.
Task<void> resolve_card_healing(Game& g, CardPlay& play);
// The two life costs, at their places among the resource gains.
Task<void> apply_card_lose_hp(Game& g, CardPlay& play);
Task<void> apply_card_faith_loss(Game& g, CardPlay& play);

}  // namespace qv

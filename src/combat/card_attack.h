#pragma once
// The attack of a played card and what follows its hits.

#include "platform/task.h"

namespace qv {

struct Game;
struct CardPlay;

// The hits: the first-hit bonus, each hit's damage, its drawings and the block break.
Task<void> resolve_card_attack(Game& g, CardPlay& play);
// After the hits: the ink vein, the bootstrapped buff and heal_on_damage.
Task<void> resolve_card_after_hits(Game& g, CardPlay& play);

}  // namespace qv

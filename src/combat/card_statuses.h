#pragma once
// Enemy statuses, after-card rules and familiars of a played card.

#include "platform/task.h"

namespace qv {

struct Game;
struct CardPlay;

// The enemy statuses in their fixed order, each with its drawing.
Task<void> resolve_card_enemy_statuses(Game& g, CardPlay& play);
// After-card: the enemy's rules, the familiar events and commands, the relic, then this family's
// energy rows.
Task<void> resolve_card_after_card(Game& g, CardPlay& play);
// After the pile move, before the draws: summon_familiar.
Task<void> resolve_card_summon(Game& g, CardPlay& play);

}  // namespace qv

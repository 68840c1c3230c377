#pragma once
// The combat resource report of the achievement tracker: what the combat holds right now.

#include "core/value.h"

namespace qv {

struct Game;

// {block, burn, paralyze, freeze, poison, stain, virulent_poison, faith, prayer, regeneration,
//  penance, traps, money, turn_volume, trade_chain, profit, goods, debt, credit, sword_intent,
//  counter, sword_marks, stance, then "expansion_" + id for each expansion resource held}.
Value achievement_combat_resources(const Game& g);

// Sends that report to the tracker's record_resource_state.
void achievement_record_combat_state(Game& g);

}  // namespace qv

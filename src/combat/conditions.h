#pragma once
// Route conditions of cards and the swordsman's stance multipliers.

#include <cstdint>

#include "core/value.h"

namespace qv {

struct Game;

// The values card play takes before a play, by name: enemy_hp, enemy_max_hp, poison, money,
// turn_volume, trade_chain, goods, profit, debt, credit, intent, counter, marks, stance, traps,
// faith, faith_cap, prayer, penance. A missing entry counts as 0, "stance" as "normal" and
// "enemy_max_hp" as 1.
using CardConditionContext = Value;

// Whether the card's `condition` holds against the context (or the live field, as each kind says).
// An empty or unknown kind is never met.
bool card_archetype_condition_met(const Game& g, const Value& card, const CardConditionContext& context);

// The swordsman's stance factors; 1.0 for every other character.
double swordsman_attack_multiplier(const Game& g);
double swordsman_block_multiplier(const Game& g);
double swordsman_incoming_multiplier(const Game& g);
// Card block under the stance: max(1, round(amount × block factor)) for the swordsman and a positive
// amount, else max(0, amount).
int64_t scale_swordsman_card_block(const Game& g, int64_t amount);

}  // namespace qv

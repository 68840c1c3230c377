#pragma once
// Enemy behaviour as data: the step the active enemy takes on a turn, and what a performed step
// does besides its attack or block.

#include <cstdint>

#include "core/value.h"

namespace qv {

struct Game;

// The adjusted step of turn `turn` (a fresh copy; the record is never touched). An empty or
// broken pattern gives {"kind": "special"}; a negative turn counts as turn 0.
Value intent_for_turn(const Game& g, int64_t turn);

// The step's effects in their fixed order, after its action; `dealt` is its attack's damage
// (0 without an attack).
void apply_enemy_intent_effects(Game& g, const Value& step, int64_t dealt);

}  // namespace qv

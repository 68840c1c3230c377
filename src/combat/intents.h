#pragma once
// The active enemy's intent: the adjusted step of its pattern for its action counter.

#include "core/value.h"

namespace qv {

struct Game;

// intent_for_turn(enemy_turn): a fresh copy, never the record's own step.
Value current_intent(const Game& g);

}  // namespace qv

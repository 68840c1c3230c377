#pragma once
// The active enemy's intent, in its least form: the step of its pattern for its action counter.

#include "core/value.h"

namespace qv {

struct Game;

// A fresh copy of pattern[enemy_turn mod length]. An empty or missing pattern gives a no-op
// {"kind": "special"} step.
Value current_intent(const Game& g);

}  // namespace qv

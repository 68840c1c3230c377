#pragma once
// The ninja's smoke escape: leaving a combat that is not a boss fight, as a lesser victory.

#include <cstdint>

#include "platform/task.h"

namespace qv {

struct Game;

inline constexpr double NINJA_ESCAPE_GOLD_MULTIPLIER = 0.5;
inline constexpr int64_t NINJA_ESCAPE_REWARD_CARD_COUNT = 2;

// On the combat screen, as the ninja, outside a boss fight, with uses left.
bool ninja_escape_allowed(const Game& g);
// The escape button: refused silently while plays are queued, when not allowed or while input is
// locked; otherwise spends a use and, after the portrait leaves, wins with the escape flag.
Task<void> use_ninja_escape(Game& g);

}  // namespace qv

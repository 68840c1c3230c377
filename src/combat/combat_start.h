#pragma once
// Combat start: the encounter, the reset of every per-combat field and the combat-start effects of
// relics, talents, buff, passive and stance, in their fixed order.

#include <cstdint>
#include <string>

#include "platform/task.h"

namespace qv {

struct Game;

// The chapter a floor draws its pools from: (max(1, current_row) − 1) / 19, clamped to the chapters
// the pools have (0 when there are none).
int64_t combat_chapter_index(const Game& g);

// Begins a combat of `node_type` ("combat", "elite" or "boss"). Waits at most once, for the
// starting buff.
// The type is taken by value: the task starts lazily and may outlive the caller's text.
Task<void> start_combat(Game& g, std::string node_type);

// The combat-start relics in their fixed order, each with its log line. Energy gained here is
// uncapped.
void apply_combat_start_relics(Game& g);

// The witch's passive: 2 burn on the active enemy, logged once as the passive's own line.
void apply_combat_start_passive(Game& g);

}  // namespace qv

#pragma once
// The character and starting-buff effects of a new turn, as the turn cycle calls them. Until those
// rules are written these are their inert cases: nothing gained, nothing drawn.

#include <cstdint>

#include "platform/task.h"

namespace qv {

struct Game;

void apply_priest_turn_start_effects(Game& g);
void apply_ninja_turn_start_effects(Game& g);
void apply_merchant_turn_start_effects(Game& g);
// Answers the cards the stance drew.
int64_t apply_swordsman_turn_start_effects(Game& g);
void apply_witch_turn_start_effects(Game& g);
void apply_buff_turn_start_effects(Game& g, int64_t turn_number);
// The starting buff at combat start: the expansion opening, the buff's own row, then the turn-start
// effects of turn 1. Nothing at all without a buff.
Task<void> apply_combat_start_buff(Game& g);

}  // namespace qv

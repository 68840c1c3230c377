#pragma once
// Difficulty scaling of a combat, from the run's difficulty and the combat's context.

#include <cstdint>

namespace qv {

struct Game;

// max(1, ceil(base_hp × m)), m = 1.0 (+0.1 from difficulty 2, +0.15 from 8, +0.2 in an elite fight
// from 12, +0.25 in a boss fight from 13), summed and multiplied in doubles in that order.
int64_t difficulty_enemy_max_hp(const Game& g, int64_t base_hp);
// Extra damage per enemy hit: +1 from 3, +1 from 9, +1 elite from 12, +1 boss from 13.
int64_t difficulty_enemy_damage_bonus(const Game& g);
// The first turn's energy: 2 from difficulty 4, else 3.
int64_t difficulty_first_turn_energy(const Game& g);
// The opening draw: max(1, base − 1 from difficulty 11 + the "quick_read" talent).
int64_t difficulty_initial_draw_count(const Game& g, int64_t base_count);
// A run's starting max HP before talents and buff: 60 from difficulty 14, else 70.
int64_t difficulty_starting_max_hp(const Game& g);

}  // namespace qv

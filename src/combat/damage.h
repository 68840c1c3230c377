#pragma once
// Damage the player's side deals to the active enemy, life the player loses directly, the
// bookkeeping after every loss of player HP, and the two fatal guards.

#include <cstdint>
#include <string_view>

namespace qv {

struct Game;

// Through block: the block absorbs first, the rest lowers HP (not below 0). Answers the amount less
// the absorbed block (not limited by the HP left). Breaking a block fires the enemy's
// `on_block_broken_strength` and, once per combat, "swordsman_breaking_force".
int64_t damage_enemy(Game& g, int64_t amount);
// The same hit dealt by a teammate on the local copy of a shared enemy: the block and the enemy's
// own reaction to its breaking, but none of the local player's (its buffs are not the hitter's).
int64_t damage_enemy_by_teammate(Game& g, int64_t amount);
// Past block: HP falls by the amount (not below 0); answers the amount.
int64_t damage_enemy_ignoring_block(Game& g, int64_t amount);

// Life loss that ignores block (thorns, decrees, death bursts): the first such loss of a combat on
// the combat screen is reduced by the "reserve_page" talent; a fatal loss may be stopped by a
// fatal guard (never while the priest's faith is active). Answers the life lost.
int64_t lose_player_direct_life(Game& g, int64_t amount, std::string_view reason);

// After the player lost HP: the turn's damage tally, the low-health talent and the damage-triggered
// starting buffs. Nothing for 0 or less.
void register_buff_player_damage(Game& g, int64_t amount);

// The merchant's risk hedge (once per run), then the "undying_ink" talent (once per run). True when
// one fired; the caller then limits the pending loss to HP − 1.
bool trigger_buff_fatal_guard(Game& g);

}  // namespace qv

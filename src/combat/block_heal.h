#pragma once
// Block, healing and the per-turn latches: every rule that gives block or heals goes through here,
// so the relics, buffs and statistics that watch them act in one place.

#include <cstdint>
#include <string>

namespace qv {

struct Game;

// Re-arms the per-turn counters and relic latches (combat start and every player turn start).
void reset_relic_turn_state(Game& g);

// The player's block gain: halved while dampened (a gain halved to 0 is no gain and leaves the
// trifold armour armed), +3 once per turn with "trifold_paper_armor". Answers the block gained.
int64_t gain_player_block(Game& g, int64_t amount);
// The active enemy's block gain. A ready cracked bronze bell cancels it (answer 0, no strength, no
// sound); its latch is set only at combat start, so it cancels the party's first gain of the combat.
int64_t gain_enemy_block(Game& g, int64_t amount);

// The player's combat resource: HP, or faith while the priest fights on faith.
std::string player_combat_resource_name(const Game& g);
int64_t player_combat_resource_cap(const Game& g);
int64_t player_combat_resource_missing(const Game& g);
bool player_combat_resource_is_low(const Game& g);

struct HealResult {
  int64_t healed = 0;
  int64_t overheal = 0;
  int64_t block = 0;  // block gained from the overheal
  bool operator==(const HealResult&) const = default;
};
// Healing inside a combat, with the overflow and buff rules; always reported to the tracker.
HealResult heal_player(Game& g, int64_t amount);

// Outside combat: HP up to max HP; HP down but never below 1. Both answer the HP change.
int64_t heal_player_outside_combat(Game& g, int64_t amount);
int64_t damage_player_outside_combat(Game& g, int64_t amount);

}  // namespace qv

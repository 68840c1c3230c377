#pragma once
// One enemy attack against the player, hit by hit, and the per-hit number its intent shows.

#include <cstdint>

#include "combat/resources.h"  // the ninja ambush constants
#include "platform/task.h"

namespace qv {

struct Game;

inline constexpr int64_t PARALYZE_ATTACK_REDUCTION = 3;  // per-hit damage removed per stack
inline constexpr double PLAYER_VULNERABLE_MULTIPLIER = 1.25;
inline constexpr int64_t REFLECTION_MIRROR_PREVENTION = 6;

struct EnemyAttackResult {
  int64_t dealt = 0;  // every hit counted whole, also past the HP left
  int64_t counter_amount = 0;
  int64_t counter_dealt = 0;
  int64_t trap_amount = 0;
  int64_t trap_dealt = 0;
  bool ambush_kill = false;  // the ambush felled the enemy before the first hit
};

// `damage` already holds the enemy's strength and the difficulty bonus.
EnemyAttackResult resolve_enemy_attack(Game& g, int64_t damage, int64_t hits, int64_t pierce = 0);

// The attack as the player sees it, each effect awaited in turn: the ambush's strike on the enemy,
// the enemy's strike on the player (a blocked hit when nothing got through), the counter's strike.
// Every effect requests its sound also without a display, so a run draws the same numbers headless.
Task<void> animate_enemy_attack(Game& g, EnemyAttackResult result);

// The per-hit damage the player would take before block from a step of `value`.
int64_t preview_enemy_attack_damage(const Game& g, int64_t value);

}  // namespace qv

/*
 * Resolves one enemy attack completely in the rules, then plays it back as a separate task.
 * resolve_enemy_attack runs traps, the strikes, counter and retaliation in that order, and returns
 * amounts that animate_enemy_attack turns into effects without changing HP or block. A kill by
 * traps skips both the strikes and the counter. The preview shares modified_hit with the real
 * attack, so a change to the modifiers reaches both.
 */
#include "combat/enemy_attack.h"

#include <algorithm>
#include <cmath>

#include "combat/buffs.h"
#include "combat/conditions.h"
#include "combat/damage.h"
#include "combat/difficulty.h"
#include "combat/enemy_party.h"
#include "combat/resources.h"
#include "content/enemy_keys.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"

namespace qv {

namespace {

int64_t ceil_times(int64_t value, double factor) {
  return static_cast<int64_t>(std::ceil(static_cast<double>(value) * factor));
}

// Paralysis, stance and vulnerability, in that order, with separate roundings up.
int64_t modified_hit(const Game& g, int64_t damage) {
  const CombatState& c = g.combat;
  if (c.enemy_paralyze > 0)
    damage = std::max<int64_t>(0, damage - PARALYZE_ATTACK_REDUCTION * c.enemy_paralyze);
  // Each factor rounds up by itself, which can give more than one combined rounding: factors of
  // 1.2 and 1.5 would turn 6 into 8 and then 12, while 6 × 1.8 = 10.8 would give 11.
  damage = ceil_times(damage, swordsman_incoming_multiplier(g));
  if (c.player_vulnerable > 0) damage = ceil_times(damage, PLAYER_VULNERABLE_MULTIPLIER);
  return damage;
}

}  // namespace

EnemyAttackResult resolve_enemy_attack(Game& g, int64_t damage, int64_t hits, int64_t pierce) {
  CombatState& c = g.combat;
  RunState& r = g.run;
  EnemyAttackResult result;

  if (is_character(g, "ninja") && r.player_hp > 0 && c.ninja_traps > 0) {
    // Spent before any strike lands. The amount actually spent drives the damage, the weakening of
    // each hit and later the animation.
    result.trap_amount = spend_ninja_traps(g, NINJA_AMBUSH_LIMIT);
    result.trap_dealt = damage_enemy(g, result.trap_amount * NINJA_AMBUSH_DAMAGE);
    add_battle_log(
        g, "伏击在攻击前触发 %d 层，造成 %d 点伤害，并使本次每段攻击降低 %d 点。",
        {result.trap_amount, result.trap_dealt, result.trap_amount * NINJA_AMBUSH_ATTACK_REDUCTION});
    if (active_buff_is(g, "ninja_tripwire_echo") && buff_combat_once(g, "tripwire_echo")) {
      c.enemy_vulnerable += 1;
      add_battle_log(g, "绊索回响使敌人获得 1 层易伤。");
    }
  }
  // Read from HP after the ambush; from here on it cancels the strikes, the counter and the
  // attack's own log line.
  result.ambush_kill = c.enemy_hp <= 0;

  if (c.enemy_paralyze > 0)
    add_battle_log(g, "麻痹使本次攻击每段降低 %d 点伤害。", {PARALYZE_ATTACK_REDUCTION * c.enemy_paralyze});
  // The trap reduction comes off after the multipliers, so neither stance nor vulnerability
  // changes its size. It applies to every hit of the attack.
  const int64_t per_hit = std::max<int64_t>(
      0, modified_hit(g, std::max<int64_t>(0, damage)) - result.trap_amount * NINJA_AMBUSH_ATTACK_REDUCTION);
  // Pierce cannot exceed the hit itself, which keeps the blockable part below from turning
  // negative.
  const int64_t pierced = std::min(per_hit, std::max<int64_t>(0, pierce));

  int64_t total = 0;
  int64_t mirror_prevented = 0;
  bool feather_burned = false;
  bool guarded = false;  // a fatal guard saved the player: the rest of the attack is prevented
  const int64_t strikes = result.ambush_kill ? 0 : std::max<int64_t>(0, hits);
  for (int64_t i = 0; i < strikes; ++i) {
    const int64_t blockable = per_hit - pierced;
    // Read anew for each strike, because register_buff_player_damage may grant block after the
    // previous one.
    const int64_t block = std::max<int64_t>(0, c.player_block);
    // Persistent block is a share of player_block, not an extra pool, and it is used last. A hit
    // of 10 with 3 pierce against 6 block, 2 of it persistent, takes 4 temporary and 2 persistent,
    // so 4 gets through.
    const int64_t persistent = std::clamp<int64_t>(c.player_persistent_block, 0, block);
    const int64_t from_temporary = std::min(blockable, block - persistent);
    const int64_t from_persistent = std::min(blockable - from_temporary, persistent);
    c.player_block = block - from_temporary - from_persistent;
    c.player_persistent_block = persistent - from_persistent;
    int64_t hit = per_hit - from_temporary - from_persistent;

    // Only damage that got past the block uses up the mirror, so a fully blocked strike leaves it
    // ready for the next.
    if (hit > 0 && c.reflection_mirror_ready && has_relic(g, "reflection_mirror")) {
      const int64_t prevented = std::min(hit, REFLECTION_MIRROR_PREVENTION);
      hit -= prevented;
      mirror_prevented += prevented;
      c.reflection_mirror_ready = false;
    }
    if (guarded) {
      hit = 0;
    } else if (!c.priest_faith_active && hit >= r.player_hp && r.player_hp > 0 &&
               trigger_buff_fatal_guard(g)) {
      // Computed after the guard, since the guard may have rewritten HP; the player is left at
      // exactly 1.
      hit = std::max<int64_t>(0, r.player_hp - 1);
      guarded = true;
    } else if (!c.priest_faith_active && hit >= r.player_hp && r.player_hp > 0 &&
               has_relic(g, "ash_feather")) {
      // Tried after the other guards, so the relic burns only when none of them fired. It is
      // removed from the run's relics, not just for this fight.
      hit = std::max<int64_t>(0, r.player_hp - 1);
      std::erase(r.relics, std::string("ash_feather"));
      feather_burned = true;
      guarded = true;
    }
    r.player_hp = std::max<int64_t>(0, r.player_hp - hit);
    total += hit;
    // Called per strike and after HP has dropped, so health thresholds see the new value and buffs
    // can answer in the middle of an attack.
    register_buff_player_damage(g, hit);
  }
  result.dealt = total;
  g.services->record_hp_lost(total);

  bool counter_fired = false;
  if (!result.ambush_kill && is_character(g, "swordsman") && r.player_hp > 0 && c.swordsman_counter > 0) {
    // Fires once after all strikes and spends the whole stack, including counter gained from buffs
    // during them.
    result.counter_amount = spend_swordsman_counter(g, c.swordsman_counter);
    result.counter_dealt = damage_enemy(g, result.counter_amount);
    counter_fired = true;
    g.services->record_counter_kill(result.counter_dealt > 0 && c.enemy_hp <= 0);
  }
  if (!result.ambush_kill && active_buff_is(g, "ninja_withdraw_counter") &&
      buff_combat_once(g, "withdraw_counter")) {
    // Adds to a bonus that may already be waiting instead of overwriting it.
    c.buff_combat_flags["next_attack_bonus"] = get_int(c.buff_combat_flags, "next_attack_bonus") + 5;
    add_battle_log(g, "退身反击准备就绪：下一次攻击额外造成 5 点伤害。");
  }
  if (counter_fired && active_buff_is(g, "swordsman_counter_flow") && buff_combat_once(g, "counter_flow")) {
    gain_swordsman_sword_intent(g, 2);
    add_battle_log(g, "反击回流获得 2 层剑意。");
  }

  // The host applies every other member's retaliation to the shared enemy; this is what ours would
  // deal before its block.
  const bool resolving_round = is_multiplayer(g) && g.multiplayer.multiplayer_resolving_enemy_round;
  if (resolving_round)
    g.multiplayer.multiplayer_round_retaliation_raw +=
        result.counter_amount + result.trap_amount * NINJA_AMBUSH_DAMAGE;

  if (mirror_prevented > 0) add_battle_log(g, "返照铜镜使伤害减少 %d 点。", {mirror_prevented});
  if (feather_burned) add_battle_log(g, "灰烬羽燃尽，使你保留 1 点生命。");
  if (!result.ambush_kill) add_battle_log(g, "%s 攻击，造成 %d 点伤害。", {active_enemy_name(g), total});
  if (counter_fired) add_battle_log(g, "反击造成 %d 点伤害。", {result.counter_dealt});

  const int64_t unblocked_strength = enemy_int(c.enemy, "on_unblocked_strength");
  // Granted once per attack however many strikes connected, and only if some damage reached HP.
  if (total > 0 && unblocked_strength > 0) {
    c.enemy_strength += unblocked_strength;
    if (resolving_round) g.multiplayer.multiplayer_round_unblocked_strength += unblocked_strength;
    add_battle_log(g, "%s命中生命后获得 %d 点锋锐。", {active_enemy_name(g), unblocked_strength});
  }
  return result;
}

// The result is taken by value because the task may run on after the caller's copy is gone. HP
// bars use the HP in g at that moment, not values stored per step.
Task<void> animate_enemy_attack(Game& g, EnemyAttackResult result) {
  Presentation& p = *g.presentation;
  // Tests the traps spent rather than the damage dealt, so the ambush is still shown when block
  // absorbed all of it; the damage effect needs a real loss.
  if (result.trap_amount > 0) {
    co_await play_combat_fx(g, "attack", FxTarget::player, FxTarget::enemy,
                            result.trap_amount * NINJA_AMBUSH_DAMAGE, 0.3);
    p.animate_hp_bar(g, FxTarget::enemy, g.combat.enemy_hp);
    if (result.trap_dealt > 0) {
      p.shake_art(g, FxTarget::enemy);
      co_await play_damage_fx(g, FxTarget::enemy, result.trap_dealt, "physical", 0.36);
    }
  }
  if (!result.ambush_kill) {
    co_await play_combat_fx(g, "attack", FxTarget::enemy, FxTarget::player, 0, 0.32);
    p.animate_hp_bar(g, FxTarget::player, g.run.player_hp);
    if (result.dealt > 0) {
      p.shake_art(g, FxTarget::player, 14.0);
      co_await play_damage_fx(g, FxTarget::player, result.dealt, "physical", 0.4);
    } else {
      // A fully blocked attack still shows a 0, so the player sees that it landed.
      co_await play_damage_fx(g, FxTarget::player, 0, "physical", 0.32);
    }
  }
  if (result.counter_amount > 0) {
    co_await play_combat_fx(g, "attack", FxTarget::player, FxTarget::enemy, result.counter_amount, 0.3);
    p.animate_hp_bar(g, FxTarget::enemy, g.combat.enemy_hp);
    if (result.counter_dealt > 0) {
      p.shake_art(g, FxTarget::enemy);
      co_await play_damage_fx(g, FxTarget::enemy, result.counter_dealt, "physical", 0.36);
    }
  }
}

int64_t preview_enemy_attack_damage(const Game& g, int64_t value) {
  const CombatState& c = g.combat;
  int64_t damage =
      modified_hit(g, std::max<int64_t>(0, value + c.enemy_strength + difficulty_enemy_damage_bonus(g)));
  // Counts the traps that would fire without spending them, under the same limit as the real
  // attack.
  if (is_character(g, "ninja") && c.ninja_traps > 0)
    damage = std::max<int64_t>(
        0, damage - std::min(c.ninja_traps, NINJA_AMBUSH_LIMIT) * NINJA_AMBUSH_ATTACK_REDUCTION);
  return damage;
}

}  // namespace qv

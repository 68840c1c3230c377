/*
 * Applies damage to the active enemy and direct life loss to the player, then fires what reacts to
 * it. Hits through block share one helper, which a flag tells whether the local player's buffs may
 * answer. On the player's side HP is lowered first and register_buff_player_damage is called
 * after, because its thresholds read the HP that is left. A fatal guard is asked before the HP is
 * lowered and can itself rewrite HP, so the caller must work out the loss again from the new
 * value.
 */
#include "combat/damage.h"

#include <algorithm>

#include "combat/block_heal.h"
#include "combat/buffs.h"
#include "combat/enemy_party.h"
#include "combat/resources.h"
#include "content/enemy_keys.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"

namespace qv {

namespace {

// `player_reactions`: the local player's own answer to a broken block ("swordsman_breaking_force")
// fires too.
int64_t hit_enemy_through_block(Game& g, int64_t amount, bool player_reactions) {
  CombatState& c = g.combat;
  const int64_t hit = std::max<int64_t>(0, amount);
  const int64_t block_before = c.enemy_block;
  // A hit of 10 into 4 block absorbs 4 and deals 6. Block of 0 absorbs nothing, and a negative
  // amount was already raised to 0.
  const int64_t absorbed = std::clamp<int64_t>(block_before, 0, hit);
  c.enemy_block -= absorbed;
  const int64_t dealt = hit - absorbed;
  c.enemy_hp = std::max<int64_t>(0, c.enemy_hp - dealt);
  // Testing the block from before the hit keeps the reactions from firing again on an enemy that
  // had none left to break.
  if (block_before > 0 && c.enemy_block == 0) {
    const int64_t strength = enemy_int(c.enemy, "on_block_broken_strength");
    if (strength > 0) {
      c.enemy_strength += strength;
      add_battle_log(g, "%s的护甲破碎，获得 %d 点锋锐。", {active_enemy_name(g), strength});
    }
    if (player_reactions && active_buff_is(g, "swordsman_breaking_force") &&
        buff_combat_once(g, "breaking_force")) {
      gain_swordsman_marks(g, 2);
      add_battle_log(g, "破势使敌人留下 2 层剑痕。");
    }
  }
  return dealt;
}

}  // namespace

int64_t damage_enemy(Game& g, int64_t amount) {
  return hit_enemy_through_block(g, amount, true);
}

int64_t damage_enemy_by_teammate(Game& g, int64_t amount) {
  return hit_enemy_through_block(g, amount, false);
}

int64_t damage_enemy_ignoring_block(Game& g, int64_t amount) {
  const int64_t dealt = std::max<int64_t>(0, amount);
  // Block is neither read nor changed, so none of the block-break reactions can fire from here.
  g.combat.enemy_hp = std::max<int64_t>(0, g.combat.enemy_hp - dealt);
  return dealt;
}

int64_t lose_player_direct_life(Game& g, int64_t amount, std::string_view reason) {
  CombatState& c = g.combat;
  int64_t requested = std::max<int64_t>(0, amount);
  const int64_t reduction = meta_talent_value(g, "reserve_page");
  if (g.shell.current_screen == ScreenId::combat && requested > 0 && reduction > 0 &&
      !get_bool(c.buff_combat_flags, "talent_first_hit_reduction")) {
    // Spent by the first positive loss, even a small one: with a reduction of 3, a loss of 2
    // becomes 0 and the next loss is taken in full.
    c.buff_combat_flags["talent_first_hit_reduction"] = true;
    requested = std::max<int64_t>(0, requested - reduction);
  }
  // Capped at the HP left, so the returned and recorded loss is what was really taken away, unlike
  // the damage_enemy answers.
  int64_t lost = std::min(std::max<int64_t>(0, g.run.player_hp), requested);
  if (!c.priest_faith_active && g.run.player_hp > 0 && lost >= g.run.player_hp &&
      trigger_buff_fatal_guard(g)) {
    // Uses the HP the guard left behind. When the risk hedge fires at 8 HP it keeps the 8, the
    // loss becomes 7 and the player ends at 1.
    lost = std::max<int64_t>(0, g.run.player_hp - 1);
  }
  g.run.player_hp -= lost;
  register_buff_player_damage(g, lost);
  g.services->record_hp_lost(lost);
  if (lost > 0) {
    add_battle_log(g, "%s使你失去 %d 点%s。", {localized(g, reason), lost, player_combat_resource_name(g)});
    g.presentation->animate_hp_bar(g, FxTarget::player, g.run.player_hp);
    spawn_damage_fx(g, FxTarget::player, lost, "direct");
  }
  return lost;
}

void register_buff_player_damage(Game& g, int64_t amount) {
  if (amount <= 0) return;
  CombatState& c = g.combat;
  g.presentation->controller_pulse(g, "damage");
  g.run.buff_current_turn_damage_taken += amount;

  // Measured against the combat resource cap, while the half-health buffs below use player_max_hp.
  // The flag is set even when the talent gives no energy, so the check passes once per combat.
  if (g.run.player_hp * 2 <= player_combat_resource_cap(g) &&
      !get_bool(c.buff_combat_flags, "talent_low_health_triggered")) {
    c.buff_combat_flags["talent_low_health_triggered"] = true;
    const int64_t energy = meta_talent_value(g, "unbroken_spine");
    if (energy > 0) gain_player_energy_capped(g, energy);
  }
  if (active_buff_is(g, "priest_pain_compassion") && buff_combat_once(g, "pain_compassion")) {
    gain_player_prayer(g, 3);
    gain_player_block(g, 3);
    add_battle_log(g, "痛中生怜获得 3 层祈祷和 3 点格挡。");
  }
  // Compares with the faith held on entry, not with half of a maximum: entering with 20, the first
  // loss that leaves 19 or less triggers it.
  if (active_buff_is(g, "priest_saints_last_words") && is_character(g, "priest") && c.priest_faith_active &&
      g.run.player_hp < c.priest_faith_entry_hp && buff_combat_once(g, "faith_below_entry")) {
    gain_player_prayer(g, 6);
    gain_player_block(g, 8);
    add_battle_log(g, "圣者遗言在信仰低于入场值时获得祈祷与格挡。");
  }
  if (active_buff_is(g, "swordsman_fearless") && buff_combat_once(g, "fearless")) {
    gain_player_block(g, 6);
    gain_swordsman_counter(g, 4);
    add_battle_log(g, "侠者无惧获得 6 点格挡和 4 层反击。");
  }
  // Half counts as low, and odd maximums need no rounding: of 71 HP, 35 qualifies (70 <= 71) and
  // 36 does not (72).
  const bool half_health = g.run.player_hp * 2 <= g.run.player_max_hp;
  if (active_buff_is(g, "ninja_shadow_clone") && half_health && buff_combat_once(g, "shadow_clone")) {
    add_buff_temporary_card(g, "shuriken");
    add_buff_temporary_card(g, "shuriken");
    gain_player_block(g, 6);
    add_battle_log(g, "影分身置入 2 张临时手里剑并获得 6 点格挡。");
  }
  if (active_buff_is(g, "swordsman_guard_the_blade") && half_health &&
      buff_combat_once(g, "guard_the_blade")) {
    gain_player_block(g, 8);
    gain_swordsman_counter(g, 4);
    add_battle_log(g, "护剑获得 8 点格挡和 4 层反击。");
  }
}

bool trigger_buff_fatal_guard(Game& g) {
  CombatState& c = g.combat;
  if (active_buff_is(g, "merchant_risk_hedge") && buff_run_once(g, "fatal_guard")) {
    // HP above 1 is kept as it is; the caller's limit of HP − 1 brings the player down to 1.
    g.run.player_hp = std::max<int64_t>(1, g.run.player_hp);
    c.merchant_money = 0;
    c.merchant_turn_volume = 0;
    c.merchant_trade_chain = 0;
    c.merchant_profit = 0;
    c.merchant_goods = 0;
    add_battle_log(g, "风险对冲使你保留 1 点生命，但清空金钱、利润与货物。");
    return true;
  }
  // Reached only when the hedge did not fire, so one fatal loss never uses up both guards.
  if (meta_talent_rank(g, "undying_ink") > 0 && !g.run.talent_fatal_guard_used) {
    g.run.talent_fatal_guard_used = true;
    // Replaces HP outright instead of raising it. With a talent value of 1 the player stands at 1,
    // and the caller's limit makes the pending loss 0.
    g.run.player_hp = std::max<int64_t>(1, meta_talent_value(g, "undying_ink"));
    add_battle_log(g, "不坠书脊使你保留 1 点生命。");
    return true;
  }
  return false;
}

}  // namespace qv

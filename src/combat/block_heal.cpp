/*
 * Applies block and healing to the combat state, with the relic and buff rules that change the
 * amounts. Negative requests count as 0, and the functions answer what really happened after
 * halving, caps and cancelling, which callers use in their log lines. Healing feeds block:
 * heal_player sends overheal through gain_player_block, so dampening and the paper armour act on
 * it too. Latches set by reset_relic_turn_state are spent by the gains that follow.
 */
#include "combat/block_heal.h"

#include <algorithm>

#include "combat/buffs.h"
#include "combat/enemy_party.h"
#include "combat/piles.h"
#include "combat/resources.h"
#include "content/enemy_keys.h"
#include "game/achievements.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"

namespace qv {

void reset_relic_turn_state(Game& g) {
  CombatState& c = g.combat;
  c.attack_cards_played_this_turn = 0;
  c.skill_cards_played_this_turn = 0;
  c.relic_cards_played_this_turn = 0;
  c.ninja_combo = 0;
  c.merchant_turn_volume = 0;
  c.merchant_last_cashflow_direction = 0;
  c.witch_command_on_instability_used = 0;
  // Emptying this object also forgets the "full_heal" mark of heal_player, so the absolution ring
  // can pay again.
  c.buff_turn_flags = Value::object();
  c.witch_familiar_auto_used = Value::object();
  c.witch_instability_draw_used = false;
  c.phoenix_pendant_primed = false;
  c.phoenix_pendant_used = false;
  // A latch is armed only if the relic is held at this moment, so a relic gained later in the turn
  // waits for the next reset.
  c.trifold_paper_armor_ready = has_relic(g, "trifold_paper_armor");
  c.remnant_bookmark_ready = has_relic(g, "remnant_bookmark");
  c.cicada_shell_ready = has_relic(g, "cicada_shell");
  c.reverse_writing_talisman_ready = has_relic(g, "reverse_writing_talisman");
  c.bottomless_inkpot_ready = has_relic(g, "bottomless_inkpot");
}

int64_t gain_player_block(Game& g, int64_t amount) {
  CombatState& c = g.combat;
  int64_t gained = std::max<int64_t>(0, amount);
  if (gained == 0) return 0;
  if (c.player_dampen_block_turns > 0) {
    // Halving rounds down and comes before the armour's bonus: 7 becomes 3, then 6 with the
    // armour. Adding first would give 5.
    gained = gained / 2;
    if (gained == 0) return 0;
  }
  if (c.trifold_paper_armor_ready && has_relic(g, "trifold_paper_armor")) {
    gained += 3;
    c.trifold_paper_armor_ready = false;
    add_battle_log(g, "三折纸甲额外获得 3 点格挡。");
  }
  c.player_block += gained;
  play_game_sfx(g, "defense");
  achievement_record_combat_state(g);
  return gained;
}

int64_t gain_enemy_block(Game& g, int64_t amount) {
  CombatState& c = g.combat;
  const int64_t gained = std::max<int64_t>(0, amount);
  if (gained == 0) return 0;
  if (c.cracked_bronze_bell_ready && has_relic(g, "cracked_bronze_bell")) {
    c.cracked_bronze_bell_ready = false;
    add_battle_log(g, "裂纹铜铃震碎了敌人的格挡。");
    return 0;
  }
  c.enemy_block += gained;
  // The strength is a flat amount for each gain, whatever its size. It sits after the bell's
  // return, so a cancelled gain gives none.
  const int64_t strength = enemy_int(c.enemy, "on_block_gain_strength");
  if (strength > 0) {
    c.enemy_strength += strength;
    add_battle_log(g, "%s借铸甲获得 %d 点锋锐。", {active_enemy_name(g), strength});
  }
  play_game_sfx(g, "defense", 0.92, 0.98);
  return gained;
}

std::string player_combat_resource_name(const Game& g) {
  return localized(g, g.combat.priest_faith_active ? "信仰" : "生命");
}

int64_t player_combat_resource_cap(const Game& g) {
  // In faith the cap is the HP held on entering it, with a floor of 1 so that the cap is never 0.
  // The current amount lives in run.player_hp in both cases.
  if (g.combat.priest_faith_active) return std::max<int64_t>(1, g.combat.priest_faith_entry_hp);
  return g.run.player_max_hp;
}

int64_t player_combat_resource_missing(const Game& g) {
  return std::max<int64_t>(0, player_combat_resource_cap(g) - g.run.player_hp);
}

bool player_combat_resource_is_low(const Game& g) {
  // Doubling the HP avoids a rounded half: with a cap of 25, 12 is low and 13 is not. Exactly half
  // counts as low.
  return g.run.player_hp * 2 <= player_combat_resource_cap(g);
}

HealResult heal_player(Game& g, int64_t amount) {
  CombatState& c = g.combat;
  HealResult r;
  const int64_t requested = std::max<int64_t>(0, amount);
  // With a cap of 50 and 45 HP, a heal of 12 restores 5 and leaves 7 as overheal.
  r.healed = std::min(requested, player_combat_resource_missing(g));
  g.run.player_hp += r.healed;
  if (r.healed > 0) {
    play_game_sfx(g, "heal");
    if (g.shell.current_screen == ScreenId::combat) {
      g.presentation->spawn_heal_fx(g, FxTarget::player, r.healed);
      g.presentation->flash_art(g, FxTarget::player, HEAL_FLASH_COLOR, 0.28);
    }
  }
  r.overheal = requested - r.healed;
  if (r.overheal > 0 && c.overflow_healing_to_block_active) {
    r.block = gain_player_block(g, r.overheal);
    add_battle_log(g, "余愈将 %d 点过量治疗转化为 %d 点格挡。", {r.overheal, r.block});
  }
  // This rule works on the full overheal, not on what the rule above left. With both active and no
  // other modifiers, 7 overheal gives 7 and then 3 block, and r.block adds up to 10.
  if (r.overheal > 0 && active_buff_is(g, "priest_afterglow_ring")) {
    const int64_t gain = gain_player_block(g, r.overheal / 2);
    r.block += gain;
    if (gain > 0) add_battle_log(g, "余愈圣环将过量治疗转化为 %d 点格挡。", {gain});
  }
  // buff_combat_once is asked last, so a heal that restored nothing does not reach it.
  if (r.healed > 0 && active_buff_is(g, "priest_mercy_pulse") && buff_combat_once(g, "heal_draw")) {
    if (draw_cards(g, 1) > 0) add_battle_log(g, "慈悲脉搏抽取 1 张牌。");
  }
  if (r.healed > 0 && active_buff_is(g, "priest_absolution_ring") &&
      g.run.player_hp >= player_combat_resource_cap(g) && !c.buff_turn_flags.contains("full_heal")) {
    // Marked before the energy test, so a full heal at the energy cap uses up the turn's chance
    // too.
    c.buff_turn_flags["full_heal"] = true;
    if (c.player_energy < player_energy_cap(g)) {
      c.player_energy += 1;
      add_battle_log(g, "大赦之环恢复 1 点精力。");
    }
  }
  g.services->record_healing(r.healed, r.block);
  return r;
}

int64_t heal_player_outside_combat(Game& g, int64_t amount) {
  const int64_t before = g.run.player_hp;
  // Uses max HP directly, not the faith cap. At 45 of 50 HP, 12 gives 50 and the answer is 5.
  g.run.player_hp = std::min(g.run.player_max_hp, before + std::max<int64_t>(0, amount));
  const int64_t gained = g.run.player_hp - before;
  if (gained > 0) play_game_sfx(g, "heal");
  return gained;
}

int64_t damage_player_outside_combat(Game& g, int64_t amount) {
  const int64_t before = g.run.player_hp;
  // At 5 HP, 9 damage leaves 1 and the answer is 4, the loss that took place.
  g.run.player_hp = std::max<int64_t>(1, before - std::max<int64_t>(0, amount));
  const int64_t lost = before - g.run.player_hp;
  if (lost > 0) play_game_sfx(g, "hit", 0.9, 0.96);
  return lost;
}

}  // namespace qv

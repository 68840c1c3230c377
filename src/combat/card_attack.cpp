/*
 * Turns a played card's damage keys into hits on the enemy, then applies what depends on those
 * hits. The first hit's bonus is gathered once, using up its one-time flags, and each hit then
 * works out its damage from the current combat state. The total dealt is left in the play's
 * attack_total, which the after-hits step reads for profit and healing, so that step must run
 * second. Amounts held before the play come from the play's snapshot, while statuses such as
 * weakness are read live.
 */
#include "combat/card_attack.h"

#include <algorithm>
#include <string>

#include "combat/block_heal.h"
#include "combat/buffs.h"
#include "combat/card_play_context.h"
#include "combat/conditions.h"
#include "combat/damage.h"
#include "combat/expansion_turns.h"
#include "combat/resources.h"
#include "content/card_keys.h"
#include "core/math_util.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"

namespace qv {

namespace {

// What a resource-scaled bonus reads: the amount held before the play, and whether the character
// has that resource at all (a character without "time" never hits a clock target).
bool held_before(const CardPlay& play, const char* id, int64_t& amount) {
  // The return value separates "holds none" from "has no such resource"; `amount` is left
  // untouched in the second case, so callers test the result before reading it.
  const Value& held = play.before.expansion_resources;
  if (!held.is_object() || !held.contains(id)) return false;
  amount = get_int(held, id, 0);
  return true;
}

// The sum over a per-resource table of the amount held before the play times the entry, held to
// the card's scaling cap.
int64_t resource_scaled_bonus(const CardPlay& play, const Value& per_resource) {
  // Holding 3 at 2 each and 1 at 4 gives 10; a cap of 8 brings that down to 8. Entries that are
  // not numbers are skipped.
  int64_t sum = 0;
  for (const auto& [id, per] : per_resource.items()) {
    if (!per.is_number()) continue;
    sum += get_int(play.before.expansion_resources, id, 0) * get_int(per_resource, id, 0);
  }
  return std::min(sum, card_int(play.card, "resource_scaling_cap"));
}

// The bonus added to the first hit only, taken once before the hits.
struct FirstHit {
  int64_t bonus = 0;
  // Feeds the block bypass of the whole attack, so every hit ignores block although the 12 damage
  // goes to the first alone.
  bool heavenfall = false;
};

// Uses up flags and latches while it reads them, so it must run once per attack and before the hit
// loop. A card without damage never gets here and so leaves the pending bonuses for a later one.
FirstHit first_hit_bonus(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  FirstHit out;
  out.bonus = play.broken_wolf_bonus;
  if (play.latches.opening_attack_bonus > 0) {
    out.bonus += play.latches.opening_attack_bonus;
    add_battle_log(g, "锐毫使首次攻击额外造成 %d 点伤害。", {play.latches.opening_attack_bonus});
  }
  out.bonus += play.talent_damage;
  // Tests for exactly 3, so a fourth attack in the turn gets nothing.
  if (c.attack_cards_played_this_turn == 3 && meta_talent_rank(g, "linked_critique") > 0) {
    const int64_t v = meta_talent_value(g, "linked_critique");
    out.bonus += v;
    add_battle_log(g, "连批使第三张攻击额外造成 %d 点伤害。", {v});
  }
  // The whole pending amount goes into this attack. The entry is set to 0 instead of being
  // removed, so later attacks add 0 until something raises it again.
  if (c.buff_combat_flags.contains("next_attack_bonus")) {
    out.bonus += get_int(c.buff_combat_flags, "next_attack_bonus", 0);
    c.buff_combat_flags["next_attack_bonus"] = 0;
  }
  if (active_buff_is(g, "ninja_silent_toxin") && c.enemy_poison > 0 &&
      !get_bool(c.buff_turn_flags, "silent_toxin")) {
    c.buff_turn_flags["silent_toxin"] = true;
    out.bonus += 3;
    add_battle_log(g, "无声淬毒额外造成 3 点伤害。");
  }
  if (active_buff_is(g, "swordsman_wound_chase") && c.swordsman_marks >= 3 &&
      !get_bool(c.buff_turn_flags, "wound_chase")) {
    c.buff_turn_flags["wound_chase"] = true;
    out.bonus += 4;
    add_battle_log(g, "伤痕追击额外造成 4 点伤害。");
  }
  // The 30% test stays in integers: with 50 max HP, 15 HP passes (1500 <= 1500) and 16 does not.
  // The latch is asked last, so it is taken only when the enemy is already low enough.
  if (active_buff_is(g, "swordsman_heavenfall") && c.enemy_hp * 100 <= get_int(c.enemy, "max_hp", 0) * 30 &&
      buff_combat_once(g, "heavenfall")) {
    out.bonus += 12;
    out.heavenfall = true;
    add_battle_log(g, "天外一剑额外造成 12 点伤害并无视格挡。");
  }
  if (has_relic(g, "sharp_nib") && c.first_attack_ready) {
    out.bonus += 4;
    c.first_attack_ready = false;
  }
  // These two are only logged here; first_hit_additions adds their amounts, so adding them to the
  // bonus as well would count them twice.
  if (play.latches.blood_ink_bonus > 0) add_battle_log(g, "血墨契使攻击额外造成 3 点伤害。");
  if (play.latches.phoenix_pendant_bonus > 0) add_battle_log(g, "鸾凤佩使攻击额外造成 5 点伤害。");
  return out;
}

// The additions of hit 0 after the first-hit bonus, in their order.
int64_t first_hit_additions(Game& g, const CardPlay& play) {
  const CombatState& c = g.combat;
  const Value& card = play.card;
  int64_t add = card_int(play.cond, "damage");
  add += play.latches.blood_ink_bonus;
  add += play.latches.phoenix_pendant_bonus;
  add += play.instability_spent * card_int(card, "damage_per_instability_spent");
  // Reads the live value, so a point removed by the conditional draw just before the attack no
  // longer counts.
  add += c.witch_instability * card_int(card, "damage_per_current_instability");
  // A familiar must already be present; the card's own summon is resolved after the attack and
  // cannot earn this.
  if (!c.witch_familiar.empty()) add += card_int(card, "damage_if_familiar_dismissed");
  add += resource_scaled_bonus(play, card_record(card, "damage_per_resource"));
  add += play.resource_spent * card_int(card, "damage_per_resource_spent");
  int64_t held = 0;
  if (has_key(card, "clock_target") && held_before(play, "time", held) &&
      held == card_int(card, "clock_target"))
    add += card_int(card, "clock_bonus_damage");
  // Holding exactly 0 torch earns the bonus, but only for a character who has that resource at
  // all.
  if (held_before(play, "torch", held) && held == 0) add += card_int(card, "dark_bonus_damage");
  if (card_int(card, "promote_pawns") > 0 && held_before(play, "pawn", held) && held > 0)
    add += card_int(card, "promotion_damage");
  // A threshold of 0 switches the rule off; otherwise holding exactly the threshold is enough.
  const int64_t threshold = card_int(card, "precision_threshold");
  if (threshold > 0 && held_before(play, "aim", held) && held >= threshold) {
    const int64_t precision = card_int(card, "precision_damage");
    add += precision;
    add_battle_log(g, "鹰眼狙击达到瞄准阈值，额外造成 %d 点伤害。", {precision});
  }
  add += expansion_astrology_bonus(g, card, "damage");
  return add;
}

// Strength, the discard bonus, the first-hit additions and the combo, then the multipliers in
// their order. All in doubles, rounded as the rules round.
int64_t hit_damage(Game& g, const CardPlay& play, int64_t hit, const FirstHit& first) {
  const CombatState& c = g.combat;
  const Value& card = play.card;
  int64_t base = card_int(card, "damage");
  if (has_key(card, "missing_hp_damage_ratio")) {
    // Missing life replaces the card's printed damage: 25 missing at a ratio of 50 gives 12.5,
    // floored to 12, then held to the card's cap. The max with 0 covers life above the cap.
    const double missing =
        static_cast<double>(std::max<int64_t>(0, player_combat_resource_cap(g) - g.run.player_hp));
    const double ratio = static_cast<double>(card_int(card, "missing_hp_damage_ratio"));
    base = std::min(card_int(card, "missing_hp_damage_cap"), floor_int(missing * ratio / 100.0));
  }
  int64_t damage = base + c.player_strength;
  // Integer division, applied to every hit: 14 discarded cards add 2.
  if (has_key(card, "discard_bonus")) damage += static_cast<int64_t>(c.discard_pile.size()) / 5;
  if (hit == 0) damage += first.bonus + first_hit_additions(g, play);
  if (play.combo_active) damage += card_int(card, "combo_damage_bonus");
  double d = static_cast<double>(damage);
  // A positive hit stays at 1 or more after the stance multiplier; the test on d keeps a hit of 0
  // from being lifted to 1.
  if (is_character(g, "swordsman") && d > 0) {
    d = static_cast<double>(std::max<int64_t>(1, round_half_away(d * swordsman_attack_multiplier(g))));
  }
  // Each step rounds before the next, so the order changes results: 5 damage weakened is 3, then
  // vulnerable makes it 5, whereas the reverse order would give 6.
  if (c.player_weak > 0) d = static_cast<double>(floor_int(d * 0.75));
  if (c.enemy_vulnerable > 0) d = static_cast<double>(ceil_int(d * 1.5));
  if (c.combat_context == "boss") {
    const int64_t burst = meta_talent_value(g, "ink_burst");
    if (burst > 0) d = static_cast<double>(round_half_away(d * (1.0 + static_cast<double>(burst) / 100.0)));
  }
  return static_cast<int64_t>(d);
}

}  // namespace

Task<void> resolve_card_attack(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  const Value& card = play.card;
  if (!has_key(card, "damage")) co_return;

  // The floor of 1 applies to the card's own hits before anything is added: 2 hits plus 3 resource
  // spent at 1 each make 5.
  int64_t hits = std::max<int64_t>(1, card_int(card, "hits"));
  hits += play.resource_spent * card_int(card, "hits_per_resource_spent");
  if (play.combo_active) hits += card_int(card, "combo_hits_bonus");
  // The condition's hits add; absent they are none (not the one hit of a card's own default).
  if (has_key(play.cond, "hits")) hits += card_int(play.cond, "hits");
  play.hits = hits;

  const FirstHit first = first_hit_bonus(g, play);
  // Decided once for all hits. Poison is taken from before the play, so poison this card applies
  // itself cannot open the bypass.
  const bool bypass = card_flag(card, "ignore_block") || card_flag(play.cond, "ignore_block") ||
                      (card_flag(card, "ignore_block_if_poisoned") && play.before.enemy_poison > 0) ||
                      first.heavenfall;

  // Hits go on after the enemy reaches 0 HP: each is still drawn and counted.
  for (int64_t i = 0; i < hits; ++i) {
    // Worked out again for each hit, since strength, weakness and vulnerability are live and only
    // hit 0 takes the first-hit bonus.
    const int64_t damage = hit_damage(g, play, i, first);
    const int64_t block_before = c.enemy_block;
    // The strike is drawn before its damage lands.
    co_await play_combat_fx(g, "attack", FxTarget::player, FxTarget::enemy, damage, 0.3);
    int64_t dealt = bypass ? damage_enemy_ignoring_block(g, damage) : damage_enemy(g, damage);
    // Fires only when the first hit takes existing block to 0. The extra damage joins `dealt`, so
    // it is drawn as one number with the hit and counts in attack_total.
    if (i == 0 && block_before > 0 && c.enemy_block == 0 && c.talent_break_ready) {
      c.talent_break_ready = false;
      const int64_t extra = damage_enemy_ignoring_block(g, meta_talent_value(g, "ink_break"));
      dealt += extra;
      add_battle_log(g, "断墨在击破格挡后额外造成 %d 点伤害。", {extra});
    }
    play.attack_total += dealt;
    g.presentation->animate_hp_bar(g, FxTarget::enemy, c.enemy_hp);
    if (dealt > 0) {
      g.presentation->shake_art(g, FxTarget::enemy);
      co_await play_damage_fx(g, FxTarget::enemy, dealt);
    } else if (block_before > 0) {
      // A fully blocked hit shows a 0; a hit that deals nothing to an enemy without block shows no
      // number.
      co_await play_damage_fx(g, FxTarget::enemy, 0);
    }
  }

  // Applied after the loop, so this attack's own hits gain nothing from the new vulnerability.
  if (play.latches.cinnabar) {
    const int64_t stacks = meta_talent_value(g, "cinnabar_signature");
    if (stacks > 0) {
      c.enemy_vulnerable += stacks;
      add_battle_log(g, "朱刃给予敌人 1 层易伤。");
    }
  }
  add_battle_log(g, "%s 造成 %d 点伤害。", {localized(g, get_string(card, "name")), play.attack_total});
}

Task<void> resolve_card_after_hits(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  // These 8 damage stay out of attack_total, so they cannot by themselves set off the profit or
  // the healing below.
  if (play.ink_vein_trigger) {
    const int64_t dealt = damage_enemy(g, 8);
    add_battle_log(g, "墨脉戒造成 %d 点伤害。", {dealt});
    g.presentation->animate_hp_bar(g, FxTarget::enemy, c.enemy_hp);
    co_await play_combat_fx(g, "attack", FxTarget::player, FxTarget::enemy, 8, 0.28);
    if (dealt > 0) co_await play_damage_fx(g, FxTarget::enemy, dealt, "physical", 0.32);
  }
  // The damage test comes before the latch, so an attack that deals nothing leaves the
  // once-per-combat profit available.
  if (active_buff_is(g, "merchant_bootstrapped") && play.attack_total > 0 &&
      buff_combat_once(g, "bootstrapped")) {
    gain_merchant_profit(g, 2);
    add_battle_log(g, "无本经营获得 2 点利润。");
  }
  // A flat amount given once per card, however much damage was dealt.
  const int64_t heal = card_int(play.card, "heal_on_damage");
  if (heal > 0 && play.attack_total > 0) {
    const HealResult r = heal_player(g, heal);
    add_battle_log(g, "回复 %d 点%s。", {r.healed, player_combat_resource_name(g)});
  }
}

}  // namespace qv

/*
 * Gives the player the block and healing of a played card and takes its life costs. Block is
 * summed from the card and its met condition, scaled by stance, then topped up by relics, and part
 * of it may be recorded as lasting over turns. Healing can also turn into block or extra draws,
 * which are added to the play's conditional_draw. That count is assigned by the conditional
 * spends, so healing must run after them.
 */
#include "combat/card_block_heal.h"

#include <algorithm>

#include "combat/block_heal.h"
#include "combat/card_play_context.h"
#include "combat/conditions.h"
#include "combat/damage.h"
#include "combat/expansion_turns.h"
#include "combat/statuses.h"
#include "content/card_keys.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"

namespace qv {

namespace {

// A resource the character lacks reads as 0 here, which suits sums; rules that ask for an exact
// amount also need has_held_before.
int64_t held_before(const CardPlay& play, const char* id) {
  return get_int(play.before.expansion_resources, id, 0);
}
bool has_held_before(const CardPlay& play, const char* id) {
  const Value& held = play.before.expansion_resources;
  return held.is_object() && held.contains(id);
}

// `block_per_resource`: a table of resource id -> block per unit held before the play, or one
// number applied to everything held before; held to the card's scaling cap.
int64_t block_per_resource_bonus(const CardPlay& play) {
  const Value* per = play.card.is_object() && play.card.contains("block_per_resource")
                         ? &play.card["block_per_resource"]
                         : nullptr;
  if (!per) return 0;
  const Value& held = play.before.expansion_resources;
  int64_t sum = 0;
  if (per->is_object()) {
    for (const auto& [id, v] : per->items())
      if (v.is_number()) sum += get_int(held, id, 0) * get_int(*per, id, 0);
  } else if (per->is_number()) {
    // The single-number form counts every resource alike: holding 2 of one and 3 of another at 1
    // each gives 5, before the cap.
    const int64_t each = card_int(play.card, "block_per_resource");
    if (held.is_object())
      for (const auto& [id, v] : held.items())
        if (v.is_number()) sum += get_int(held, id, 0) * each;
  }
  return std::min(sum, card_int(play.card, "resource_scaling_cap"));
}

// The block terms of the card, in their order, before the stance and the relics.
int64_t summed_block(const Game& g, const CardPlay& play) {
  const Value& card = play.card;
  int64_t sum = card_int(card, "block");
  sum += card_int(play.cond, "block");
  // Here the condition's lasting block counts as ordinary block gained now; resolve_card_block
  // then records the same amount as persistent.
  sum += card_int(play.cond, "persistent_block");
  if (is_character(g, "ninja") && play.combo_active) sum += card_int(card, "combo_block_bonus");
  sum += play.instability_spent * card_int(card, "block_per_instability_spent");
  sum += enemy_element_debuff_type_count(g) * card_int(card, "block_per_enemy_element");
  // Block falls as instability rises: 12 losing 2 per point gives 6 at 3 instability, and a
  // minimum of 4 takes over from 4 instability on.
  if (has_key(card, "inverse_instability_block")) {
    sum += std::max(card_int(card, "minimum_block"),
                    card_int(card, "inverse_instability_block") -
                        g.combat.witch_instability * card_int(card, "block_lost_per_instability"));
  }
  sum += block_per_resource_bonus(play);
  sum += play.resource_spent * card_int(card, "block_per_resource_spent");
  if (has_key(card, "clock_target") && has_held_before(play, "time") &&
      held_before(play, "time") == card_int(card, "clock_target"))
    sum += card_int(card, "clock_bonus_block");
  sum += held_before(play, "pawn") * card_int(card, "formation_block_per_pawn");
  // Without the first test, characters who have no torch would read as 0 and get the bonus.
  if (has_held_before(play, "torch") && held_before(play, "torch") == 0)
    sum += card_int(card, "dark_bonus_block");
  sum += expansion_astrology_bonus(g, card, "block");
  return sum;
}

void log_heal(Game& g, const char* format, int64_t healed) {
  add_battle_log(g, format, {healed, player_combat_resource_name(g)});
}

}  // namespace

Task<void> resolve_card_block(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  int64_t sum = summed_block(g, play);
  // Scaling comes before the relic extras, so their 4 and 3 points are added in full whatever the
  // stance.
  if (is_character(g, "swordsman") && sum > 0) sum = scale_swordsman_card_block(g, sum);
  if (play.latches.cicada_shell) {
    sum += 4;
    add_battle_log(g, "空蝉壳额外提供 4 点格挡。");
  }
  // The flag is used up by the first skill card even if that card has no block of its own, in
  // which case the 3 points are its block.
  if (play.type == "技能" && c.first_skill_ready) {
    sum += 3;
    c.first_skill_ready = false;
  }
  if (sum > 0) {
    const int64_t gained = gain_player_block(g, sum);
    add_battle_log(g, "获得 %d 点格挡。", {gained});
    co_await play_combat_fx(g, "shield", FxTarget::player, FxTarget::player, gained, 0.42);
  }

  // The persistent share is part of the block just gained; turn starts count it down.
  const int64_t persistent_turns = card_int(play.card, "persistent_block");
  // On the card this key is a number of turns and the amount is the card's printed block, without
  // the bonuses summed above.
  if (persistent_turns > 0) {
    c.player_persistent_block += scale_swordsman_card_block(g, card_int(play.card, "block"));
    c.player_persistent_block_turns = std::max(c.player_persistent_block_turns, persistent_turns);
  }
  const int64_t cond_persistent = card_int(play.cond, "persistent_block");
  // In the condition's effects the same key is the amount, and the duration is at least 2 turns.
  // All persistent block shares one counter: 5 for 3 turns joined by 4 for 2 turns becomes 9 for 3
  // turns.
  if (cond_persistent > 0) {
    c.player_persistent_block += scale_swordsman_card_block(g, cond_persistent);
    c.player_persistent_block_turns = std::max<int64_t>(c.player_persistent_block_turns, 2);
  }
}

Task<void> resolve_card_healing(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  const Value& card = play.card;

  // Runs before the full-life test below, so this heal can itself fill the player and turn the
  // main heal into a draw.
  const int64_t low_heal = card_int(card, "low_hp_heal");
  if (low_heal > 0 && player_combat_resource_is_low(g))
    log_heal(g, "回复 %d 点%s。", heal_player(g, low_heal).healed);

  if (has_key(card, "heal")) {
    // Drawing replaces the heal only when the card has draw_if_full; otherwise a full player still
    // goes through the heal branch.
    if (g.run.player_hp >= player_combat_resource_cap(g) && has_key(card, "draw_if_full")) {
      const int64_t draw = card_int(card, "draw_if_full");
      play.conditional_draw += draw;
      add_battle_log(g, "%s已满，改为抽取 %d 张牌。", {player_combat_resource_name(g), draw});
    } else {
      const int64_t healed = heal_player(g, card_int(card, "heal")).healed;
      log_heal(g, "回复 %d 点%s。", healed);
      // Both riders depend on life actually restored, not on the printed heal. Restoring 4 at 2
      // block each gives 8 before stance scaling.
      if (healed > 0 && has_key(card, "draw_if_healed"))
        play.conditional_draw += card_int(card, "draw_if_healed");
      if (healed > 0 && has_key(card, "block_per_healed")) {
        const int64_t gained =
            gain_player_block(g, scale_swordsman_card_block(g, healed * card_int(card, "block_per_healed")));
        add_battle_log(g, "实际治疗转化为 %d 点格挡。", {gained});
        co_await play_combat_fx(g, "shield", FxTarget::player, FxTarget::player, gained, 0.36);
      }
    }
  }

  const int64_t resource_heal = play.resource_spent * card_int(card, "heal_per_resource_spent");
  if (resource_heal > 0) log_heal(g, "资源转化回复 %d 点%s。", heal_player(g, resource_heal).healed);

  const int64_t regeneration = card_int(card, "regeneration");
  if (regeneration > 0) {
    c.player_regeneration += regeneration;
    add_battle_log(g, "获得 %d 层再生。", {regeneration});
  }
  // Independent of the card's own heal, so it also runs when that heal was replaced by a draw.
  if (has_key(play.cond, "heal"))
    log_heal(g, "回复 %d 点%s。", heal_player(g, card_int(play.cond, "heal")).healed);
  const int64_t cond_regeneration = card_int(play.cond, "regeneration");
  if (cond_regeneration > 0) {
    c.player_regeneration += cond_regeneration;
    add_battle_log(g, "获得 %d 层再生。", {cond_regeneration});
  }
  // Raised last, so the heals above have already been resolved when this card sets it.
  if (card_flag(card, "overflow_healing_to_block")) {
    c.overflow_healing_to_block_active = true;
    add_battle_log(g, "余愈护环使过量治疗转化为格挡。");
  }
}

Task<void> apply_card_lose_hp(Game& g, CardPlay& play) {
  const int64_t value = card_int(play.card, "lose_hp");
  if (value <= 0) co_return;
  // A card's own life cost: no reserve page and no fatal guard. Only the priest may pay her last
  // point of faith (and then loses at the end of the play).
  const int64_t payable = is_character(g, "priest") ? g.run.player_hp : g.run.player_hp - 1;
  // With 3 life and a cost of 5, the priest pays 3 and anyone else 2. The max with 0 keeps a
  // player already at 0 life from gaining a point, as payable would be -1.
  const int64_t lost = std::max<int64_t>(0, std::min(value, payable));
  g.run.player_hp -= lost;
  // Life is subtracted directly above, so the buff tracking and the lost-life record have to be
  // told here.
  register_buff_player_damage(g, lost);
  g.services->record_hp_lost(lost);
  add_battle_log(g, "失去 %d 点%s。", {lost, player_combat_resource_name(g)});
  g.presentation->animate_hp_bar(g, FxTarget::player, g.run.player_hp);
  co_await play_damage_fx(g, FxTarget::player, lost, "direct", 0.34);
}

// Unlike lose_hp, this cost goes through the shared direct-life loss, and the amount that call
// reports decides whether anything is logged.
Task<void> apply_card_faith_loss(Game& g, CardPlay& play) {
  const int64_t value = card_int(play.card, "faith_loss");
  if (value <= 0 || !is_character(g, "priest")) co_return;
  const int64_t lost = lose_player_direct_life(g, value, "信仰献祭");
  if (lost > 0) add_battle_log(g, "献祭 %d 点信仰。", {lost});
}

}  // namespace qv

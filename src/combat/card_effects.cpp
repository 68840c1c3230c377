/*
 * Carries a played card from its costs, through its condition, to its effects, using the play
 * record as shared memory. The spends write down what was really paid, the condition check stores
 * the effects it unlocked, and the stages read both, so they must run in that order. The stages
 * are awaited one after another, and summons and draws form a separate step for after the card has
 * changed piles. The record also keeps values from before the play, because the spends alter the
 * live combat state.
 */
#include "combat/card_effects.h"

#include <algorithm>
#include <string>

#include "combat/buffs.h"
#include "combat/card_attack.h"
#include "combat/card_block_heal.h"
#include "combat/card_play_context.h"
#include "combat/card_resources.h"
#include "combat/card_statuses.h"
#include "combat/expansion_resources.h"
#include "combat/familiars.h"
#include "combat/resources.h"
#include "content/card_keys.h"
#include "game/battle_log.h"
#include "game/game.h"

namespace qv {
namespace {

// The smaller of what is held and what the card asks, never below 0.
int64_t held_up_to(int64_t held, int64_t asked) {
  // Holding 2 when 5 are asked gives 2; a negative amount on either side gives 0, so a spend can
  // never add to the stock.
  return std::max<int64_t>(0, std::min(held, asked));
}

void raise_next_card_cost_reduction(Game& g, int64_t value) {
  Value& flags = g.combat.buff_combat_flags;
  // Keeps the larger reduction instead of adding them up: a pending 1 and a new 2 leave 2.
  flags["next_card_cost_reduction"] = std::max(get_int(flags, "next_card_cost_reduction", 0), value);
}

}  // namespace

void apply_card_spends(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  const Value& card = play.card;

  // Penance and sword marks spend for whoever holds them: only the priest holds penance and only
  // the swordsman marks, so these keys act exactly for the characters whose cards carry them.
  if (has_key(card, "spend_penance_max")) {
    play.penance_spent = spend_priest_penance(g, card_int(card, "spend_penance_max"));
    if (play.penance_spent > 0) add_battle_log(g, "消耗 %d 层忏悔。", {play.penance_spent});
  }
  // Looks at the penance still held after the spend above.
  if (active_buff_is(g, "priest_absolution_spark") && c.priest_penance > 0 &&
      buff_combat_once(g, "absolution_spark")) {
    Value& flags = c.buff_combat_flags;
    // Adds to any bonus still waiting. The next card with damage to resolve takes the whole amount
    // on its first hit, and that can be this very card, since spends come before the attack.
    flags["next_attack_bonus"] = get_int(flags, "next_attack_bonus", 0) + 6;
    add_battle_log(g, "赎罪火种使下一次攻击额外造成 6 点伤害。");
  }

  // Money and goods. The merchant pays all of a money cost or nothing (the play was refused when
  // the money was short).
  play.money_spent += spend_merchant_money(g, merchant_card_money_cost(g, card), false);
  // Spending all goods takes priority over a maximum when a card carries both keys.
  if (card_flag(card, "spend_all_goods")) {
    play.goods_spent = std::max<int64_t>(0, c.merchant_goods);
  } else if (has_key(card, "spend_goods_max")) {
    play.goods_spent = held_up_to(c.merchant_goods, card_int(card, "spend_goods_max"));
  }
  c.merchant_goods -= play.goods_spent;
  if (play.goods_spent > 0) add_battle_log(g, "消耗 %d 件货物。", {play.goods_spent});
  const bool merchant = is_character(g, "merchant");
  // Both gains are booked first and logged afterwards, so the log reads expense, fixed gain, then
  // sale.
  int64_t fixed_gain = 0;
  if (merchant && has_key(card, "merchant_money_gain")) {
    fixed_gain = gain_merchant_money(g, card_int(card, "merchant_money_gain"));
  }
  int64_t liquidation = 0;
  if (merchant && play.goods_spent > 0) {
    liquidation = gain_merchant_money(g, play.goods_spent * MERCHANT_GOODS_LIQUIDATION_VALUE);
  }
  if (play.money_spent > 0) add_battle_log(g, "交易支出 %d 点金钱。", {play.money_spent});
  if (fixed_gain > 0) add_battle_log(g, "获得 %d 点金钱。", {fixed_gain});
  if (liquidation > 0) add_battle_log(g, "货物售出回款 %d 点金钱。", {liquidation});
  // Only the goods spent so far count here; the conditional spends come after.
  if (play.goods_spent >= 3 && active_buff_is(g, "merchant_goods_insurance") &&
      buff_combat_once(g, "goods_insurance")) {
    gain_player_energy_capped(g, 1);
    add_battle_log(g, "货物保险恢复 1 点精力。");
  }

  // debt_repaid holds what the repayment call reports, which is what the log shows, not the amount
  // the card asked for.
  if (card_flag(card, "repay_all_debt")) {
    play.debt_repaid = repay_merchant_debt(g, c.merchant_debt);
  } else if (has_key(card, "repay_debt_max")) {
    play.debt_repaid = repay_merchant_debt(g, card_int(card, "repay_debt_max"));
  }
  if (play.debt_repaid > 0) add_battle_log(g, "偿还 %d 层债务。", {play.debt_repaid});

  // Uses the sword intent from before the play, so changes made during the play do not affect the
  // test.
  if (play.before.sword_intent >= 3 && active_buff_is(g, "swordsman_sword_aura") &&
      buff_combat_once(g, "sword_aura")) {
    c.buff_combat_flags["next_card_cost_reduction"] = 1;
    add_battle_log(g, "剑气外放使下一张牌费用降低 1。");
  }
  if (has_key(card, "spend_sword_mark_max")) {
    play.sword_marks_spent = spend_swordsman_marks(g, card_int(card, "spend_sword_mark_max"));
    if (play.sword_marks_spent > 0) add_battle_log(g, "消耗 %d 层剑痕。", {play.sword_marks_spent});
  }

  const std::string resource = card_string(card, "spend_resource");
  if (!resource.empty()) {
    // Spending all asks for the amount held right now. The result in resource_spent later scales
    // hits, damage, block and healing, so it must be set before those stages.
    const int64_t asked = card_flag(card, "spend_all_resource") ? expansion_resource_value(g, resource)
                                                                : card_int(card, "spend_resource_max");
    play.resource_spent = spend_expansion_resource(g, resource, asked);
    if (play.resource_spent > 0) {
      add_battle_log(g, "消耗 %d 层%s。",
                     {play.resource_spent, localized(g, expansion_resource_name(g, resource))});
    }
  }
}

// Records the instability removed in instability_spent, which the attack and block stages multiply
// by their per-point keys, so it has to run before them.
void apply_card_stabilization(Game& g, CardPlay& play) {
  const Value& card = play.card;
  if (card_flag(card, "stabilize_all")) {
    play.instability_spent = stabilize_witch_instability(g, g.combat.witch_instability);
  } else if (has_key(card, "stabilize")) {
    play.instability_spent = stabilize_witch_instability(g, card_int(card, "stabilize"));
  }
  // The reduction needs at least one point actually removed; playing the card at 0 instability
  // earns nothing.
  if (play.instability_spent > 0 && has_key(card, "cost_reduction_if_stabilized")) {
    const int64_t reduction = card_int(card, "cost_reduction_if_stabilized");
    raise_next_card_cost_reduction(g, reduction);
    add_battle_log(g, "安定咒使下一张牌费用降低 %d 点。", {reduction});
  }
}

// Mixes two moments on purpose of the rules: most entries come from the snapshot taken before the
// play, while profit and prayer are read live. Penance is rebuilt by adding back what this card
// spent, so 2 left after spending 3 counts as 5.
CardConditionContext card_condition_context(const Game& g, const CardPlay& play) {
  const CombatState& c = g.combat;
  const CardPlayBefore& b = play.before;
  // Without a numeric maximum the enemy's life before the play stands in for it, held to at least
  // 1 so that the maximum is never 0.
  const int64_t max_hp = has_key(c.enemy, "max_hp") && c.enemy["max_hp"].is_number()
                             ? get_int(c.enemy, "max_hp")
                             : std::max<int64_t>(1, b.enemy_hp);
  return Value{{"enemy_hp", b.enemy_hp},
               {"enemy_max_hp", max_hp},
               {"poison", b.enemy_poison},
               {"money", b.money},
               {"turn_volume", b.turn_volume},
               {"trade_chain", b.trade_chain},
               {"goods", b.goods},
               {"profit", c.merchant_profit},
               {"debt", b.debt},
               {"credit", b.credit},
               {"intent", b.sword_intent},
               {"counter", b.counter},
               {"marks", b.sword_marks},
               {"stance", b.stance},
               {"traps", b.traps},
               {"faith", b.faith},
               {"faith_cap", b.faith_cap},
               {"prayer", c.player_prayer},
               {"penance", c.priest_penance + play.penance_spent}};
}

void check_card_condition(Game& g, CardPlay& play) {
  // A card without a condition is never met; most cards have none, so skip building the context.
  play.condition_met = !card_string(play.card, "condition").empty() &&
                       card_archetype_condition_met(g, play.card, card_condition_context(g, play));
  // An unmet condition leaves an empty object, so later stages can read keys from `cond` without
  // testing condition_met again.
  play.cond = play.condition_met ? card_record(play.card, "condition_effects") : Value::object();
}

void apply_card_conditional_spends(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  const Value& cond = play.cond;
  if (has_key(cond, "spend_goods")) {
    const int64_t spent = held_up_to(c.merchant_goods, card_int(cond, "spend_goods"));
    c.merchant_goods -= spent;
    // Added to the goods already spent, so later readers of goods_spent see the total of both
    // spends.
    play.goods_spent += spent;
    if (spent > 0) {
      gain_merchant_money(g, spent * MERCHANT_GOODS_LIQUIDATION_VALUE);
      add_battle_log(g, "消耗 %d 件货物。", {spent});
    }
  }
  if (has_key(cond, "spend_trap")) {
    const int64_t spent = spend_ninja_traps(g, card_int(cond, "spend_trap"));
    play.traps_spent += spent;
    add_battle_log(g, "拆除 %d 层陷阱。", {spent});
  }
  if (card_flag(cond, "clear_enemy_block")) {
    const int64_t removed = c.enemy_block;
    c.enemy_block = 0;
    add_battle_log(g, "清除敌人 %d 点格挡。", {removed});
  }
  // Assigned, not added, so this must run before healing, which raises the same count.
  play.conditional_draw = card_int(cond, "draw");
  if (card_flag(play.card, "conditional_instability_draw")) {
    // One point of instability buys 2 draws; with none held the card draws 1. With a condition
    // draw of 1 the totals are 3 and 2. The point is not added to instability_spent, so it feeds
    // no per-point bonus.
    if (c.witch_instability > 0) {
      stabilize_witch_instability(g, 1);
      play.conditional_draw += 2;
    } else {
      play.conditional_draw += 1;
    }
  }
}

// The order carries meaning: enemy block is cleared before the hits land, and attack_total is
// complete before the after-hits step reads it.
Task<void> resolve_card_effect_stages(Game& g, CardPlay& play) {
  apply_card_conditional_spends(g, play);
  co_await resolve_card_attack(g, play);
  co_await resolve_card_after_hits(g, play);
  co_await resolve_card_block(g, play);
  co_await resolve_card_healing(g, play);
  co_await resolve_card_resource_gains(g, play);
  co_await resolve_card_expansion_mechanics(g, play);
  co_await resolve_card_riders(g, play);
  co_await resolve_card_enemy_statuses(g, play);
  co_await resolve_card_after_card(g, play);
}

// Kept apart from the stages above so that the caller can move the played card between the two
// steps; the summon is finished before the draws begin.
Task<void> resolve_card_after_pile_move(Game& g, CardPlay& play) {
  co_await resolve_card_summon(g, play);
  co_await resolve_card_draws(g, play);
}

}  // namespace qv

/*
 * Carries one card from the request to the end of its play. `play_card` passes an unauthorised
 * request on to the queue or the host; an authorised one is checked for input lock, index and
 * price, then becomes a `CardPlay` that the later steps read and fill. `run_card_play` takes the
 * snapshot, pays, updates the counters, takes the card out of the hand, runs the effect stages,
 * files the card and writes the record. The order is binding, because the latches are read from
 * flags that the counting steps then use up. `combat_animating` stays true from just after the
 * snapshot until a finishing function clears it, and `play_card` refuses requests in that time.
 */
#include "combat/card_play.h"

#include <algorithm>
#include <string>

#include "combat/block_heal.h"
#include "combat/buffs.h"
#include "combat/card_effects.h"
#include "combat/card_play_context.h"
#include "combat/card_rules.h"
#include "combat/combat_outcome.h"
#include "combat/combat_page.h"
#include "combat/enemy_party.h"
#include "combat/enemy_rules.h"
#include "combat/expansion_resources.h"
#include "combat/expansion_turns.h"
#include "combat/familiars.h"
#include "combat/followup.h"
#include "combat/piles.h"
#include "combat/resources.h"
#include "combat/statuses.h"
#include "content/card_keys.h"
#include "game/achievements.h"
#include "game/battle_log.h"
#include "game/card_play_queue.h"
#include "game/coop_hooks.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"
#include "platform/animations.h"

namespace qv {
namespace {

// A `combo_threshold` of 999 or more is kept out of the early trigger in `count_ninja_combo`, so
// such a card does not use up the night rhythm.
constexpr int64_t NO_COMBO = 999;

// A refused request changes nothing; in co-op it gives back the host's lock.
void refuse_play(Game& g) {
  // The lock is given back only while the action flag is set, so a refusal in single player does
  // nothing at all.
  if (is_multiplayer(g) && g.multiplayer.multiplayer_card_action_active) {
    coop_card_hooks().finish_multiplayer_card_action(g);
  }
}

// The three prices must be covered together. Exact energy is enough: a cost of 2 with 2 energy
// passes.
bool can_pay(const Game& g, const Value& card, int64_t cost) {
  return cost <= g.combat.player_energy && can_pay_expansion_resource_cost(g, card) &&
         can_pay_merchant_money_cost(g, card);
}

int64_t type_count(const Value& counts, const char* type) {
  return get_int(counts, type, 0);
}

}  // namespace

// Must run before `pay_card_costs`, `clear_taxes` and `count_card_type`: these change the energy,
// stance and resources copied here and reset the ready flags behind the latches.
void take_card_play_snapshot(const Game& g, CardPlay& play) {
  const CombatState& c = g.combat;
  CardPlayBefore& b = play.before;
  b.enemy_hp = c.enemy_hp;
  b.enemy_poison = c.enemy_poison;
  b.enemy_debuff_total = enemy_debuff_total(g);
  b.money = c.merchant_money;
  b.turn_volume = c.merchant_turn_volume;
  b.trade_chain = c.merchant_trade_chain;
  b.goods = c.merchant_goods;
  b.debt = c.merchant_debt;
  b.credit = c.merchant_credit_rating;
  b.sword_intent = c.swordsman_sword_intent;
  b.counter = c.swordsman_counter;
  b.sword_marks = c.swordsman_marks;
  b.stance = c.swordsman_stance;
  b.traps = c.ninja_traps;
  const bool faith = is_character(g, "priest") && c.priest_faith_active;
  b.faith = faith ? g.run.player_hp : 0;
  b.faith_cap = faith ? player_combat_resource_cap(g) : 0;
  b.expansion_resources = c.expansion_resources;

  const bool attack = play.type == "攻击";
  CardPlayLatches& l = play.latches;
  // Tests the cost worked out for this play. The ready flag itself is cleared later, in
  // `clear_taxes`, from this latch.
  l.cicada_shell = has_relic(g, "cicada_shell") && c.cicada_shell_ready && play.cost == 0;
  l.blood_ink_bonus = attack && has_relic(g, "blood_ink_pact") && player_combat_resource_is_low(g) ? 3 : 0;
  // Needs a skill played earlier to have primed the pendant. The 5 is granted on one attack, after
  // which `count_card_type` marks the pendant as used.
  l.phoenix_pendant_bonus =
      attack && has_relic(g, "phoenix_pendant") && c.phoenix_pendant_primed && !c.phoenix_pendant_used ? 5
                                                                                                       : 0;
  // The two talents add up. If `sharp_brush` were worth 3 and `swift_stroke` 2, an attack meeting
  // both tests would get 5. The attack counter does not include this card yet, so 0 means that it
  // is the first attack of the turn.
  if (attack) {
    if (c.talent_first_attack_ready) l.opening_attack_bonus += meta_talent_value(g, "sharp_brush");
    if (c.enemy_turn == 0 && c.attack_cards_played_this_turn == 0) {
      l.opening_attack_bonus += meta_talent_value(g, "swift_stroke");
    }
  }
  l.cinnabar = attack && c.talent_cinnabar_ready;
  l.witch_free_skill = is_character(g, "witch") && c.witch_free_skill_ready && play.type == "技能";
}

// Subtracts without testing, so the caller must have passed `can_pay` first; otherwise the energy
// could fall below zero.
void pay_card_costs(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  const Value& card = play.card;
  c.player_energy -= play.cost;
  if (play.cost > 0) g.presentation->pulse_combat_energy(g);
  // A card with both keys gets the named stance and does not cycle.
  if (has_key(card, "set_stance")) {
    set_swordsman_stance(g, card_string(card, "set_stance"));
  } else if (card_flag(card, "cycle_stance")) {
    cycle_swordsman_stance(g);
  }
  pay_expansion_resource_amounts(g, card_record(card, "resource_cost"));
  pay_expansion_resource_amounts(g, card_record(card, "resource_spend_fixed"));
  if (card_flag(card, "firearm_shot")) gain_expansion_resource(g, "shell", 1);
  // The clock moves by the energy charged: a card paid with 2 advances it by 2, a free one by 0.
  advance_clock(g, play.cost);
}

namespace {

// Uses up the one-time price effects. It follows the payment and reads the latches instead of
// testing the relic and character again.
void clear_taxes(Game& g, const CardPlay& play) {
  CombatState& c = g.combat;
  if (play.type == "技能" && c.player_skill_tax > 0) c.player_skill_tax = 0;
  // The smear tax wears off by one per card of whatever type, 2 to 1 to 0, while the skill tax
  // above goes at once with the first skill.
  c.player_smear_tax = std::max<int64_t>(0, c.player_smear_tax - 1);
  // Glare goes only with a play that finds the turn's card counter still at 0, so this test has to
  // come before that counter moves.
  if (c.player_cards_played_this_turn == 0 && c.player_glare > 0) c.player_glare = 0;
  if (play.latches.cicada_shell) c.cicada_shell_ready = false;
  if (play.latches.witch_free_skill) {
    c.witch_free_skill_ready = false;
    add_battle_log(g, "女巫魔法使本场战斗的第一张技能牌免费。");
  }
}

// Counters are raised before they are tested, so the numbers below include this card: 1 is the
// first attack of the turn and 3 the third. Bonuses for later stages are left in `play`, while the
// masterstroke block is given at once.
void count_card_type(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  if (play.type == "攻击") {
    c.attack_cards_played_this_turn += 1;
    c.talent_first_attack_ready = false;
    c.talent_first_attack_cost_ready = false;
    c.talent_cinnabar_ready = false;
    // Goes by the latch, so the pendant is spent exactly when this play was granted its bonus.
    if (play.latches.phoenix_pendant_bonus > 0) {
      c.phoenix_pendant_primed = false;
      c.phoenix_pendant_used = true;
    }
    if (meta_talent_rank(g, "masterstroke") > 0 && c.attack_cards_played_this_turn == 1) {
      gain_player_block(g, meta_talent_value(g, "masterstroke"));
    }
    // Equality, not a minimum: the fourth attack of the turn gets nothing.
    if (has_relic(g, "broken_wolf_brush") && c.attack_cards_played_this_turn == 3) {
      play.broken_wolf_bonus = 6;
      add_battle_log(g, "断锋狼毫额外造成 6 点伤害。");
    }
    if (c.ember_sealing_wax_ready && has_relic(g, "ember_sealing_wax")) {
      c.ember_sealing_wax_ready = false;
      play.ember_trigger = true;
    }
  } else if (play.type == "技能") {
    c.skill_cards_played_this_turn += 1;
    play.verdigris_trigger = has_relic(g, "verdigris_seal_paste") && c.skill_cards_played_this_turn == 2;
    // A skill primes the pendant for a later attack. Once the pendant has been used, further
    // skills no longer prime it.
    if (has_relic(g, "phoenix_pendant") && !c.phoenix_pendant_used) c.phoenix_pendant_primed = true;
  }
  // These two counters move for every card type, so they stand outside the branches. The bell
  // answers the third card of the turn; the ring answers whenever its count is a multiple of 5, as
  // at 5, 10 and 15.
  c.relic_cards_played_this_turn += 1;
  c.ink_vein_card_count += 1;
  play.jade_bell_trigger = has_relic(g, "shattered_jade_bell") && c.relic_cards_played_this_turn == 3;
  play.ink_vein_trigger = has_relic(g, "ink_vein_ring") && c.ink_vein_card_count % 5 == 0;
}

// The combo counts this card before the comparison, so a threshold of 3 is met by the card that
// brings the combo to 3. For other characters `combo_active` stays false.
void count_ninja_combo(Game& g, CardPlay& play) {
  if (!is_character(g, "ninja")) return;
  CombatState& c = g.combat;
  c.ninja_combo += 1;
  const int64_t threshold = card_int(play.card, "combo_threshold");
  bool early = false;
  // The buff lowers the threshold by one: a card asking for 4 already triggers at 3. The floor of
  // 2 keeps the first card of a combo from using the buff, even with a threshold of 1 or 2.
  if (active_buff_is(g, "ninja_night_rhythm") && !c.buff_combat_flags.contains("night_rhythm") &&
      threshold < NO_COMBO && c.ninja_combo >= std::max<int64_t>(2, threshold - 1)) {
    c.buff_combat_flags["night_rhythm"] = true;
    add_battle_log(g, "夜行节拍使本次连击提前触发。");
    early = true;
  }
  play.combo_active = c.ninja_combo >= threshold || early;
}

// Buffs that act as the card is played, each once per combat.
void apply_play_time_buffs(Game& g, const CardPlay& play) {
  // `buff_combat_once` stands last in each test, so it is asked only when the rest holds. Asked
  // earlier, the single use could go to a play that does not qualify.
  const CombatState& c = g.combat;
  if (active_buff_is(g, "ninja_combo_breath") && c.player_cards_played_this_turn == 3 &&
      buff_combat_once(g, "combo_breath")) {
    gain_player_energy_capped(g, 1);
    add_battle_log(g, "连击呼吸恢复 1 点精力。");
  }
  if (active_buff_is(g, "swordsman_sword_training") && play.type == "防御" &&
      buff_combat_once(g, "sword_training")) {
    gain_swordsman_sword_intent(g, 1);
    add_battle_log(g, "练剑获得 1 层剑意。");
  }
  if (active_buff_is(g, "swordsman_seamless_chain") &&
      type_count(c.player_card_types_this_turn, "攻击") > 0 &&
      type_count(c.player_card_types_this_turn, "防御") > 0 && buff_combat_once(g, "seamless_chain")) {
    // The played card is still in the hand and counts towards its limit.
    draw_cards(g, 1);
    add_battle_log(g, "无隙连环抽取 1 张牌。");
  }
}

// The card's pile, then the exhaust relics and familiar, then the summon and the draws.
Task<void> move_card_to_pile(Game& g, CardPlay& play) {
  // The talent draws come while the card is in neither the hand nor a pile, so it cannot be drawn
  // back by its own play.
  CombatState& c = g.combat;
  if (play.talent_draw > 0) {
    const int64_t drawn = draw_cards(g, play.talent_draw);
    if (drawn > 0) add_battle_log(g, "天赋首次触发，抽取 %d 张牌。", {drawn});
    play.drawn += drawn;
  }
  // The piles receive `play.entry`, the card as it was held, and not the effective record in
  // `play.card`. Whatever is not "exhaust" goes to the discard pile.
  if (card_pile_kind(play.card) == "exhaust") {
    c.exhaust_pile.push_back(play.entry);
    play.drawn += trigger_card_exhausted_relic(g);
    play.drawn += co_await trigger_witch_familiar_auto(g, "exhaust");
  } else {
    c.discard_pile.push_back(play.entry);
  }
  co_await resolve_card_after_pile_move(g, play);
}

// Null and an empty value both count as no choice.
bool no_choice_pending(const Game& g) {
  const Value& choice = g.combat.pending_combat_choice;
  return choice.is_null() || choice.empty();
}

// The draw flight after a play. Its sound requests run also without a display (so a windowed and a
// headless run draw the same numbers); only the frame before it belongs to a shown page.
Task<void> play_draw_animation(Game& g, int64_t drawn) {
  if (animations_available()) co_await g.presentation->next_frame(g);
  co_await animate_draw_cards(g, drawn);
}

// Makes no check for victory or defeat. The host's lock is given back only when no follow-up
// choice is open; with one open, this function leaves the lock held.
Task<void> finish_coop_play(Game& g, const CardPlay& play) {
  g.combat.combat_animating = false;
  render_combat(g);
  if (play.drawn > 0) co_await play_draw_animation(g, play.drawn);
  co_await begin_card_followup_choice(g, play.card);
  if (no_choice_pending(g)) coop_card_hooks().finish_multiplayer_card_action(g);
}

// The order of the checks decides ties. A priest in faith at 0 HP loses even if the enemy fell
// too; for others the enemy's fall is tested first, so a card that brings both sides to 0 wins.
// Each exit clears `combat_animating`, without which later plays would be refused.
Task<void> finish_single_player_play(Game& g, const CardPlay& play) {
  CombatState& c = g.combat;
  if (g.run.player_hp <= 0 && c.priest_faith_active) {
    c.combat_animating = false;
    render_ending(g, false);
    co_return;
  }
  if (combat_enemy_defeated(g)) {
    c.combat_animating = false;
    combat_victory(g);
    co_return;
  }
  if (g.run.player_hp <= 0) {
    c.combat_animating = false;
    render_ending(g, false);
    co_return;
  }
  // The flag stays set during this flight, so no other card can be played until the drawn cards
  // have landed.
  if (play.drawn > 0) {
    if (animations_available()) render_combat(g);
    co_await play_draw_animation(g, play.drawn);
  }
  c.combat_animating = false;
  render_combat(g);
  co_await begin_card_followup_choice(g, play.card);
}

// One authorised play that has passed its guards.
Task<void> run_card_play(Game& g, CardPlay& play) {
  // `play` lives in the frame of `play_card`, which waits for this task, so the reference holds
  // across every `co_await`.
  CombatState& c = g.combat;
  MultiplayerState& m = g.multiplayer;
  // True only when the pending feedback belongs to the request now being played. The play then
  // skips the sound and finishes that feedback instead of starting its own flight.
  play.coop_feedback = is_multiplayer(g) && m.multiplayer_pending_card_feedback &&
                       m.multiplayer_pending_card_feedback_request == m.multiplayer_current_action_request;
  g.presentation->controller_pulse(g, "card");
  // The reduction ends with this card. `play_card` has already fixed `play.cost`, so clearing it
  // here does not raise the price.
  if (get_int(c.buff_combat_flags, "next_card_cost_reduction", 0) > 0) {
    c.buff_combat_flags["next_card_cost_reduction"] = 0;
  }
  take_card_play_snapshot(g, play);

  c.combat_animating = true;
  g.presentation->lock_combat_input(g);
  g.presentation->show_drag_target(g, false);
  if (!play.coop_feedback) play_card_sfx(g, "play");

  pay_card_costs(g, play);
  clear_taxes(g, play);
  count_card_type(g, play);
  count_ninja_combo(g, play);
  g.run.cards_played += 1;

  handle_enemy_card_played(g, play.type);
  const TalentCardBonus talent = trigger_expansion_talent_card(g, play.type);
  play.talent_damage = talent.damage;
  play.talent_draw = talent.draw;
  apply_play_time_buffs(g, play);

  // Erases by the index from the request, so a step placed above this line must not remove or
  // reorder cards up to that position.
  c.hand.erase(c.hand.begin() + play.index);
  // Cancelled or completed, the flight never stops the play.
  if (play.coop_feedback) {
    co_await coop_card_hooks().finish_multiplayer_card_feedback(g, play.card_node, play.card);
  } else {
    co_await g.presentation->animate_card_to_target(g, play.card_node, play.card);
  }
  if (play.type == "技能") {
    play.drawn += co_await trigger_witch_familiar_auto(g, "skill");
  } else if (play.type == "防御") {
    play.drawn += co_await trigger_witch_familiar_auto(g, "defense");
  }

  // The condition is tested against what was spent, so the spends come first. The effect stages
  // read `play.cond`, so the check comes before them.
  apply_card_spends(g, play);
  apply_card_stabilization(g, play);
  check_card_condition(g, play);
  co_await resolve_card_effect_stages(g, play);

  co_await g.presentation->animate_card_to_pile(g, play.card_node, play.card);
  co_await move_card_to_pile(g, play);

  // Built after the effects and the draws so that it holds their results, and before the finishing
  // step, because building it also resolves the enemy party's fall.
  g.services->record_card_played(card_played_record(g, play));

  if (is_multiplayer(g)) {
    co_await finish_coop_play(g, play);
  } else {
    co_await finish_single_player_play(g, play);
  }
}

}  // namespace

Value card_played_record(Game& g, const CardPlay& play) {
  const CombatState& c = g.combat;
  // `rfind` with position 0 tests a prefix, so any met condition whose name begins with "combo"
  // counts.
  const bool combo_condition =
      play.condition_met && card_string(play.card, "condition").rfind("combo", 0) == 0;
  Value r = Value::object();
  // The net loss of HP, floored at 0: from 30 to 18 gives 12, and an enemy that ends higher gives
  // 0. It must be read before "enemy_defeated" below, which can change the target and with it
  // `enemy_hp`.
  r["damage"] = std::max<int64_t>(0, play.before.enemy_hp - c.enemy_hp);
  r["hits"] = play.hits;
  r["cards_this_turn"] = c.player_cards_played_this_turn;
  r["combo_triggered"] = play.combo_active || combo_condition;
  r["converted_debuffs"] = play.converted_debuffs;
  r["converted_stain"] = play.converted_debuffs;
  r["prayer_spent"] = 0;
  r["penance_spent"] = play.penance_spent;
  r["prayer"] = c.player_prayer;
  r["penance"] = c.priest_penance;
  r["poison_spent"] = 0;
  r["poison"] = c.enemy_poison;
  r["poison_before"] = play.before.enemy_poison;
  r["poison_triggered"] = play.poison_triggered;
  r["trap_spent"] = play.traps_spent;
  r["profit_spent"] = 0;
  r["money_spent"] = play.money_spent;
  // The spending is added back so that it does not hide income: 10 before, 5 spent and 12 now
  // means 7 earned.
  r["money_earned"] = std::max<int64_t>(0, c.merchant_money - play.before.money + play.money_spent);
  r["turn_volume"] = c.merchant_turn_volume;
  r["goods_spent"] = play.goods_spent;
  r["debt_repaid"] = play.debt_repaid;
  r["sword_intent_spent"] = 0;
  r["sword_marks_spent"] = play.sword_marks_spent;
  r["sword_intent"] = c.swordsman_sword_intent;
  r["sword_marks"] = c.swordsman_marks;
  // Resolves the party's fall here: a revive, a burst, spawns and the next target.
  r["enemy_defeated"] = combat_enemy_defeated(g);
  r["resources"] = achievement_combat_resources(g);
  return r;
}

// An unauthorised call only hands the request over and ends. The checks belong to the authorised
// call, which reads the hand as it is by then.
Task<void> play_card(Game& g, int64_t index, NodeHandle card_node, bool authorised) {
  CombatState& c = g.combat;
  if (!authorised) {
    if (is_multiplayer(g)) {
      // The card and its cost have not been worked out at this point, so an empty record and 0 are
      // sent.
      coop_card_hooks().request_multiplayer_card_play(g, index, card_node, Value::object(), 0);
    } else if (CardPlayQueue* queue = singleplayer_card_queue()) {
      co_await queue->enqueue(g, index, card_node);
    } else {
      // No queue above the rules: the request plays at once against the active enemy.
      co_await play_card(g, index, card_node, true);
    }
    co_return;
  }
  // The index is tested before the hand is read, which also makes the cast to `size_t` below
  // valid.
  if (c.combat_animating || index < 0 || index >= static_cast<int64_t>(c.hand.size())) {
    refuse_play(g);
    co_return;
  }
  CardPlay play;
  play.index = index;
  play.card_node = card_node;
  // Each value rests on the one before: the entry gives the effective record, and the record gives
  // the type and cost.
  play.entry = c.hand[static_cast<size_t>(index)];
  play.card = combat_card_value(g, play.entry);
  play.type = get_string(play.card, "type");
  play.cost = card_play_cost(g, play.card);
  if (!can_pay(g, play.card, play.cost)) {
    refuse_play(g);
    co_return;
  }
  // Authorised but without the host's lock: the request goes out once more, now with the card and
  // cost, and nothing has been changed yet.
  if (is_multiplayer(g) && !g.multiplayer.multiplayer_card_action_active) {
    coop_card_hooks().request_multiplayer_card_play(g, index, card_node, play.card, play.cost);
    co_return;
  }
  co_await run_card_play(g, play);
}

}  // namespace qv

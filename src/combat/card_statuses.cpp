/*
 * Applies a played card's effects on the enemy's statuses, then the rules that follow the card and
 * any familiar it summons. Each row reads its amount from the card or from the fulfilled condition
 * in `play.cond`, changes the combat state and waits for its drawing before the next row starts.
 * Later rows therefore see the stacks left by earlier ones, and moving a row changes results.
 * `play` carries the shared tallies: the state before the play, what was spent or converted, and
 * the cards drawn or still owed.
 */
#include "combat/card_statuses.h"

#include <algorithm>
#include <string>

#include "combat/card_play_context.h"
#include "combat/card_resources.h"
#include "combat/damage.h"
#include "combat/enemy_rules.h"
#include "combat/familiars.h"
#include "combat/resources.h"
#include "combat/statuses.h"
#include "combat/turn_cycle.h"
#include "content/card_keys.h"
#include "core/math_util.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/presentation.h"

namespace qv {

namespace {

// A status drawing, from the player to the enemy, waited for.
Task<WaitResult> status_fx(Game& g, std::string kind, int64_t value, double duration) {
  // Not a coroutine itself: it hands on the task of play_combat_fx, and the caller awaits it.
  return play_combat_fx(g, std::move(kind), FxTarget::player, FxTarget::enemy, value, duration);
}

// Vulnerable has no application of its own: the stacks are added directly.
Task<void> give_vulnerable(Game& g, int64_t amount) {
  if (amount <= 0) co_return;
  g.combat.enemy_vulnerable += amount;
  add_battle_log(g, "敌人获得 %d 层易伤。", {amount});
  co_await status_fx(g, "vulnerable", amount, 0.4);
}

// The card's paralyze rows write their own line with the card's value, not the stacks applied: a
// first-paralysis bonus shows in the enemy's badge, not in the log.
Task<void> give_paralyze(Game& g, int64_t amount, std::string_view line) {
  if (amount <= 0) co_return;
  apply_enemy_paralyze(g, amount, false);
  add_battle_log(g, line, {amount});
  co_await status_fx(g, "paralyze", amount, 0.42);
}

// The stacks land before the drawing starts. The drawing uses the status that apply_enemy_poison
// answers, not a fixed "poison".
Task<void> give_poison(Game& g, int64_t amount, double duration) {
  if (amount <= 0) co_return;
  StatusId applied = apply_enemy_poison(g, amount);
  co_await status_fx(g, std::move(applied), amount, duration);
}

// Turns all burn into one hit of burn times `multiplier`, half as much again on a vulnerable enemy
// and rounded up: 3 burn at multiplier 1 gives 4.5, so 5. The burn is cleared before the first
// wait, so nothing that runs meanwhile sees the consumed stacks.
Task<void> detonate_burn(Game& g, int64_t multiplier) {
  CombatState& c = g.combat;
  const int64_t consumed = c.enemy_burn;
  c.enemy_burn = 0;
  int64_t damage = consumed * multiplier;
  if (c.enemy_vulnerable > 0) damage = ceil_int(static_cast<double>(damage) * 1.5);
  // The blast is drawn before it lands; strength, weakness and stance play no part.
  co_await status_fx(g, "attack", damage, 0.3);
  // Read before the hit, so that a blast dealing nothing against block still shows a 0, while one
  // dealing nothing without block shows no number.
  const int64_t block_before = c.enemy_block;
  const int64_t dealt = damage_enemy(g, damage);
  g.presentation->animate_hp_bar(g, FxTarget::enemy, c.enemy_hp);
  if (dealt > 0) {
    g.presentation->shake_art(g, FxTarget::enemy);
    co_await play_damage_fx(g, FxTarget::enemy, dealt, "burn");
  } else if (block_before > 0) {
    co_await play_damage_fx(g, FxTarget::enemy, 0);
  }
  add_battle_log(g, "火爆清除 %d 层灼烧，造成 %d 点伤害。", {consumed, dealt});
}

// The status rows run in one fixed order, split in four parts. First: vulnerable, the burn family,
// paralyze, freeze.
Task<void> resolve_element_rows(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  const Value& card = play.card;

  co_await give_vulnerable(g, card_int(card, "vulnerable"));
  co_await give_vulnerable(g, card_int(play.cond, "vulnerable"));

  // After the vulnerable rows and before the burn rows: vulnerable from this card already
  // strengthens the blast, while burn from this card is not consumed by it.
  if (const int64_t multiplier = card_int(card, "detonate_burn_multiplier"); multiplier > 0)
    co_await detonate_burn(g, multiplier);

  if (card_flag(card, "clear_enemy_block")) {
    const int64_t removed = c.enemy_block;
    c.enemy_block = 0;
    add_battle_log(g, "捕风瓶清除 %d 点格挡。", {removed});
    // Read only inside the block-clearing branch, so `burn_if_present` does nothing on a card
    // without `clear_enemy_block`. It also needs burn already on the enemy at this point.
    const int64_t extra = card_int(card, "burn_if_present");
    if (c.enemy_burn > 0 && extra > 0) {
      StatusId applied = apply_enemy_burn(g, extra);
      co_await status_fx(g, std::move(applied), extra, 0.44);
    }
  }

  if (const int64_t burn = card_int(card, "burn"); burn > 0) {
    StatusId applied = apply_enemy_burn(g, burn);
    co_await status_fx(g, std::move(applied), burn, 0.46);
  }
  if (play.ember_trigger) {
    StatusId applied = apply_enemy_burn(g, 2);
    co_await status_fx(g, std::move(applied), 2, 0.4);
  }
  // Placed after the other burn rows, so burn that this card has just added is doubled too.
  if (card_flag(card, "double_burn") && c.enemy_burn > 0) {
    c.enemy_burn *= 2;
    add_battle_log(g, "敌人的灼烧翻倍至 %d 层。", {c.enemy_burn});
    co_await status_fx(g, "burn", c.enemy_burn, 0.46);
  }

  co_await give_paralyze(g, card_int(card, "paralyze"), "敌人获得 %d 层麻痹。");
  co_await give_paralyze(g, card_int(play.cond, "paralyze"), "敌人获得 %d 层麻痹。");
  if (const int64_t per = card_int(card, "paralyze_per_sword_mark_spent");
      per > 0 && play.sword_marks_spent > 0)
    co_await give_paralyze(g, play.sword_marks_spent * per, "剑痕给予敌人 %d 层麻痹。");
  // Gives no paralyze now. It raises a running count that adds up over plays, so amounts of 1 and
  // 2 leave 3, and the log shows that total.
  if (const int64_t each_turn = card_int(card, "paralyze_each_turn"); each_turn > 0) {
    c.witch_damnation_count += each_turn;
    add_battle_log(g, "天谴将在每回合开始时给予敌人 %d 层麻痹。", {c.witch_damnation_count});
  }

  if (const int64_t freeze = card_int(card, "freeze"); freeze > 0) {
    apply_enemy_freeze(g, freeze, false);
    add_battle_log(g, "敌人获得 %d 层冻结。", {freeze});
    co_await status_fx(g, "freeze", freeze, 0.46);
  }
}

// Then poison, stain and their transformations, the venom coating.
Task<void> resolve_poison_and_stain_rows(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  const Value& card = play.card;

  co_await give_poison(g, card_int(card, "poison"), 0.44);

  if (const int64_t stain = card_int(card, "stain"); stain > 0) {
    // A missing or zero repeat count still applies the stain once. A stain of 2 with 3 repeats is
    // three separate applications of 2, not one of 6.
    const int64_t repeats = std::max<int64_t>(1, card_int(card, "stain_repeats"));
    for (int64_t i = 0; i < repeats; ++i) {
      StatusId applied = apply_enemy_stain(g, stain);
      co_await status_fx(g, std::move(applied), stain, 0.44);
    }
  }
  // Includes the stain applied just above. The drawing shows only the added part: going from 4 to
  // 8 draws 4.
  if (card_flag(card, "double_stain") && c.enemy_stain > 0) {
    const int64_t before = c.enemy_stain;
    c.enemy_stain *= 2;
    add_battle_log(g, "敌人的药渍从 %d 层增加至 %d 层。", {before, c.enemy_stain});
    co_await status_fx(g, "stain", c.enemy_stain - before, 0.46);
  }
  if (const int64_t catalyze = card_int(card, "catalyze_stain"); catalyze > 0) {
    // The drawing uses the amount the helper reports as used, which may differ from the amount
    // asked for, and is skipped at 0.
    const int64_t used = catalyze_enemy_stain(g, catalyze);
    if (used > 0) co_await status_fx(g, "stain", used, 0.42);
  }
  if (card_flag(card, "witch_oversaturate")) {
    c.witch_oversaturate_active = true;
    add_battle_log(g, "过饱和使药渍催化时额外再催化 1 层。");
  }
  // Runs after this card's burn, paralyze, freeze and poison rows, so the helper finds their
  // stacks on the enemy. The amount is kept in `play` even when it is 0.
  if (card_flag(card, "convert_debuffs_to_stain")) {
    ConvertedDebuffs converted = convert_enemy_debuffs_to_stain(g);
    play.converted_debuffs = converted.amount;
    if (converted.amount > 0) co_await status_fx(g, std::move(converted.status), converted.amount, 0.5);
  }

  // Comes after the conversion to stain, so the condition's poison is not part of what was
  // converted.
  co_await give_poison(g, card_int(play.cond, "poison"), 0.44);
  // Tested against the poison before the play: this card's own poison does not count.
  if (play.before.enemy_poison > 0) co_await give_poison(g, card_int(card, "poison_if_enemy_poisoned"), 0.4);
  // Unlike the row above, this works on the current poison, with what this card has added so far
  // included.
  if (card_flag(card, "double_poison") && c.enemy_poison > 0) {
    const int64_t before = c.enemy_poison;
    c.enemy_poison *= 2;
    add_battle_log(g, "敌人的毒素从 %d 层增加至 %d 层。", {before, c.enemy_poison});
    co_await status_fx(g, "poison", c.enemy_poison - before, 0.46);
  }

  // Raised before the coating below is applied, so an attack that grants 2 on top of 1 already
  // poisons with 3. The coating is not used up by the attack.
  if (const int64_t venom = card_int(card, "venom_blade"); venom > 0) {
    c.ninja_venom_blade += venom;
    add_battle_log(g, "淬毒提升至 %d 层。", {c.ninja_venom_blade});
    co_await play_combat_fx(g, "buff", FxTarget::player, FxTarget::player, venom, 0.36);
  }
  if (is_character(g, "ninja") && play.type == "攻击" && c.ninja_venom_blade > 0)
    co_await give_poison(g, c.ninja_venom_blade, 0.34);
}

// Then the operations that draw for themselves, and the instability-scaled statuses.
Task<void> resolve_compound_rows(Game& g, CardPlay& play) {
  const Value& card = play.card;

  // These draws are only owed: they join `conditional_draw` for the later draw step, whereas the
  // familiar commands after the card add to `drawn` directly.
  if (card_flag(card, "static_rune_cycle")) {
    play.conditional_draw += co_await resolve_static_rune(g, card_int(card, "static_rune_paralyze"),
                                                          card_int(card, "static_rune_draw"));
  }
  if (const int64_t v = card_int(card, "distill_poison_max"); v > 0) co_await distill_enemy_poison(g, v);
  if (const int64_t v = card_int(card, "fourfold_potion_burst"); v > 0)
    co_await apply_fourfold_potion_burst(g, v);
  if (const int64_t v = card_int(card, "mirror_strongest_element"); v > 0)
    co_await mirror_strongest_enemy_element(g, v);
  if (const int64_t v = card_int(card, "random_negative"); v > 0)
    co_await apply_random_negative_effects(g, v);

  // Scaled by what this play spent, not by the pool that remains: 3 spent at 2 per point gives 6
  // stacks.
  if (play.instability_spent > 0) {
    if (const int64_t per = card_int(card, "burn_per_instability_spent"); per > 0) {
      const int64_t amount = play.instability_spent * per;
      StatusId applied = apply_enemy_burn(g, amount);
      co_await status_fx(g, std::move(applied), amount, 0.42);
    }
    if (const int64_t per = card_int(card, "stain_per_instability_spent"); per > 0) {
      const int64_t amount = play.instability_spent * per;
      StatusId applied = apply_enemy_stain(g, amount);
      co_await status_fx(g, std::move(applied), amount, 0.42);
    }
  }
}

// Last, the condition's ticks, traps, combo and trade resets.
Task<void> resolve_condition_rows(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  const Value& cond = play.cond;

  // Follows the doubling and the coating, so the extra tick works on the poison they left behind.
  if (card_flag(cond, "trigger_poison") && c.enemy_poison > 0) {
    play.poison_triggered = true;
    co_await tick_enemy_poison(g);
  }
  if (const int64_t max_traps = card_int(cond, "trigger_traps_max"); max_traps > 0 && c.ninja_traps > 0) {
    const int64_t triggered = spend_ninja_traps(g, max_traps);
    // Damage is based on the traps really spent, since the card's maximum can exceed the traps
    // laid.
    play.traps_spent += triggered;
    const int64_t dealt = damage_enemy(g, triggered * NINJA_AMBUSH_DAMAGE);
    g.presentation->animate_hp_bar(g, FxTarget::enemy, c.enemy_hp);
    add_battle_log(g, "提前起爆 %d 层伏击，造成 %d 点伤害。", {triggered, dealt});
    co_await status_fx(g, "attack", dealt, 0.4);
    if (dealt > 0) co_await play_damage_fx(g, FxTarget::enemy, dealt, "physical", 0.32);
  }
  // Removes whatever the trigger row left, without damage. Both rows add to `traps_spent`, so
  // traps that went off and traps merely cleared are counted together.
  if (card_flag(cond, "clear_traps")) play.traps_spent += spend_ninja_traps(g, c.ninja_traps);
  // A floor, not an assignment: with a minimum of 3, a combo of 2 becomes 3 and a combo of 5
  // stays. If the reset below is also set, it wins and leaves 0.
  if (has_key(cond, "set_combo_min"))
    c.ninja_combo = std::max(c.ninja_combo, card_int(cond, "set_combo_min"));
  if (card_flag(cond, "reset_combo")) {
    c.ninja_combo = 0;
    add_battle_log(g, "连击收招，计数归零。");
  }
  // The chain and the last cashflow direction are cleared together, so no direction from the old
  // chain is left to compare with.
  if (card_flag(cond, "reset_trade_chain")) {
    c.merchant_trade_chain = 0;
    c.merchant_last_cashflow_direction = 0;
  }
  if (card_flag(cond, "reset_turn_volume")) c.merchant_turn_volume = 0;
}

}  // namespace

// Each part is awaited to its end before the next begins, because the transformations and the
// condition's ticks depend on the stacks applied earlier.
Task<void> resolve_card_enemy_statuses(Game& g, CardPlay& play) {
  co_await resolve_element_rows(g, play);
  co_await resolve_poison_and_stain_rows(g, play);
  co_await resolve_compound_rows(g, play);
  co_await resolve_condition_rows(g, play);
}

Task<void> resolve_card_after_card(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  const Value& card = play.card;

  handle_enemy_after_card(g, play.before.enemy_debuff_total, play.attack_total);
  // Compares net totals after the enemy's own rules have run. A card that adds 3 stacks and
  // removes 3 leaves the total equal and does not set the familiar off.
  if (enemy_debuff_total(g) > play.before.enemy_debuff_total)
    play.drawn += co_await trigger_witch_familiar_auto(g, "debuff");

  if (const int64_t v = card_int(card, "gain_instability"); v > 0) co_await gain_witch_instability(g, v);
  // A card that opens a hand choice commands after the pick instead.
  const bool commands_after_choice =
      has_key(card, "choose_hand_exhaust") || card_flag(card, "choose_hand_retain");
  if (const int64_t v = card_int(card, "command_familiar"); v > 0 && !commands_after_choice)
    play.drawn += co_await command_witch_familiar(g, v);
  // Needs a familiar at this very moment and is independent of the row above, so a card holding
  // both keys can command twice.
  if (const int64_t v = card_int(card, "command_if_familiar"); v > 0 && !c.witch_familiar.empty())
    play.drawn += co_await command_witch_familiar(g, v);
  // The choir's own defeat check may switch the active enemy; every later row acts on that one.
  if (const int64_t v = card_int(card, "familiar_choir_repeats"); v > 0)
    play.drawn += co_await activate_witch_familiar_choir(g, v);
  if (const int64_t v = card_int(card, "familiar_command_tutor"); v > 0)
    play.drawn += tutor_familiar_command_cards(g, v);
  if (card_flag(card, "refresh_familiar_auto")) refresh_current_familiar_auto(g);
  // Last of the familiar rows, so the commands and the choir above run before the familiar is
  // dismissed.
  if (card_flag(card, "dismiss_familiar")) dismiss_current_witch_familiar(g);

  // Comes after the debuff comparison above, so these 2 poison do not set off the familiar's
  // "debuff" event for this card.
  if (play.verdigris_trigger) co_await give_poison(g, 2, 0.4);

  apply_card_shuriken(g, play);
  // Must precede the short loan, which looks for 0 energy: energy gained from this card counts
  // before that test.
  co_await apply_card_energy(g, play);
  apply_card_short_loan(g, play);
}

// An empty id means no summon. Nothing is awaited here; the co_return makes the function a
// coroutine like the other steps.
Task<void> resolve_card_summon(Game& g, CardPlay& play) {
  const std::string id = card_string(play.card, "summon_familiar");
  if (!id.empty()) summon_witch_familiar(g, id);
  co_return;
}

}  // namespace qv

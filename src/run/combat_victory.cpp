/*
 * Pays out a won or escaped fight in a single pass and then hands control to the reward page or
 * the ending. Two early exits come first: an escape from a boss returns to the fight, and a dead
 * player under priest faith gets the defeat ending. After that the order matters, because the
 * victory record reads HP, deck size and elite bonuses before heals and rewards change them. Gold
 * is gathered in local variables and paid once, at the end of either route.
 */
#include "run/combat_victory.h"

#include <algorithm>
#include <cmath>

#include "combat/buffs.h"
#include "combat/combat_page.h"
#include "combat/enemy_party.h"
#include "combat/expansion_turns.h"
#include "combat/merchant_settlement.h"
#include "game/achievements.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/services.h"
#include "game/tower_map.h"
#include "profile/discovery.h"
#include "profile/ink_drops.h"
#include "profile/unlocks.h"
#include "run/relic_grant.h"
#include "shell/difficulty_scaling.h"

namespace qv {

namespace {

// Gives add_gold the plain function form that settle_merchant_combat takes as its payer.
int64_t pay_with_add_gold(Game& g, int64_t amount) {
  return add_gold(g, amount);
}

// A post-combat heal: straight onto HP (no heal sound), at most the missing HP.
int64_t heal_after_combat(Game& g, int64_t amount) {
  // The inner max keeps the upper bound at 0 or more, since std::clamp needs its low bound not
  // above its high one. At 75 of 80 HP an amount of 8 heals 5.
  const int64_t healed =
      std::clamp<int64_t>(amount, 0, std::max<int64_t>(0, g.run.player_max_hp - g.run.player_hp));
  g.run.player_hp += healed;
  return healed;
}

// The result goes into last_reward_gold. For the merchant it is what the settlement returns, for
// anyone else the requested amount.
int64_t pay_gold(Game& g, int64_t amount) {
  if (is_character(g, "merchant")) return settle_merchant_combat(g, amount, pay_with_add_gold);
  add_gold(g, amount);
  return amount;
}

}  // namespace

// Built on the first call and kept until the program ends; it holds no fields, so games can share
// it.
RunOutcomes& run_outcomes() {
  static RunOutcomes outcomes;
  return outcomes;
}

void run_combat_victory(Game& g, bool escaped) {
  RunState& run = g.run;
  CombatState& combat = g.combat;
  const std::string context = combat.combat_context;
  // A boss can't be escaped: the animation flag is cleared and the combat page drawn again, with
  // nothing paid, counted or recorded.
  if (escaped && context == "boss") {
    combat.combat_animating = false;
    render_combat(g);
    return;
  }
  // Must come before the faith is resolved: with HP at 0 or below the won fight still ends the run
  // as a defeat.
  if (combat.priest_faith_active && run.player_hp <= 0) {
    render_ending(g, false);
    return;
  }
  resolve_priest_faith_after_combat(g);

  run.last_reward_escaped = escaped;
  // Zeroed up front because only a real victory fills it; an escape leaves 0 for the reward page.
  run.last_reward_ink_drops = 0;
  int64_t dividend_gold = 0;
  int64_t agency_gold = 0;
  if (!escaped) {
    dividend_gold = difficulty_gold_amount(g, merchant_dividend_value(g));
    if (dividend_gold > 0) add_battle_log(g, "分红契约结算 %d 墨币。", {dividend_gold});
    // Half the profit becomes gold, rounded down, and twice that is taken away, so an odd coin
    // stays: a profit of 7 pays 3 and leaves 1.
    if (active_buff_is(g, "merchant_exclusive_agency") && combat.merchant_profit > 0) {
      agency_gold = combat.merchant_profit / 2;
      combat.merchant_profit -= agency_gold * 2;
      add_battle_log(g, "塔内独家代理将利润转化为 %d 墨币。", {agency_gold});
    }
  }

  const bool elite = context == "elite";
  achievement_record_combat_state(g);
  // Recorded before the relic heals and before the elite bonus fields are reset below; moved
  // later, remaining_hp would include those heals and both elite flags would read false.
  g.services->record_combat_victory(Value{
      {"context", context},
      {"escaped", escaped},
      {"first_turn", combat.enemy_turn == 0},
      {"remaining_hp", run.player_hp},
      {"deck_size", static_cast<int64_t>(run.deck.size())},
      {"dividend_ink", dividend_gold},
      {"bounty_completed", !escaped && elite && run.next_elite_bonus_relics > 0},
      {"trial_elite_completed", !escaped && elite && run.event_elite_bonus_reward},
  });

  // An escape skips this whole block: no win counted, no ink drops, no relic or talent heal.
  if (!escaped) {
    run.battles_won += 1;
    run.last_reward_ink_drops = add_ink_drops(g, combat_ink_drop_reward(g, context));
    record_character_combat_victory(g, context, run.current_row);
    if (elite) {
      run.elites_won += 1;
      if (has_relic(g, "redemption_voucher") && run.player_hp < run.player_max_hp) {
        add_battle_log(g, "赎墨券回复 %d 点生命。", {heal_after_combat(g, 8)});
      }
    }
    // Tested against the HP the voucher may just have raised: an elite won at 70 of 80 heals 8,
    // then only the 2 still missing.
    if (has_relic(g, "medicine_gourd") && run.player_hp < run.player_max_hp) {
      add_battle_log(g, "药师葫芦回复 %d 点生命。", {heal_after_combat(g, 3)});
    }
    // Strictly below a quarter, in whole numbers and after the relic heals: with a maximum of 80,
    // 19 HP qualifies (76 < 80) and 20 does not.
    if (meta_talent_rank(g, "remaining_ink") >= 1 && run.player_hp * 4 < run.player_max_hp) {
      const int64_t healed = heal_after_combat(g, meta_talent_value(g, "remaining_ink"));
      if (healed > 0) add_battle_log(g, "余墨在战斗结束后回复 %d 点生命。", {healed});
    }
  }

  // The final boss pays only the dividend and agency gold and offers no cards. A boss on a lower
  // row falls through to the normal reward.
  if (context == "boss" && run.current_row >= TowerMapView(run.tower_map).row_count()) {
    const int64_t reward = pay_gold(g, dividend_gold + agency_gold);
    run.last_reward_gold = reward;
    render_ending(g, true);
    return;
  }

  // The coin is added before the bonus, the escape cut comes after it and rounds down: a bonus
  // result of 33 becomes 16 on an escape.
  int64_t gold = elite ? 35 : g.shell.rng.randi_range(18, 25);
  if (has_relic(g, "lucky_coin")) gold += 10;
  gold = gold_reward_with_bonus(g, gold);
  if (escaped)
    gold = static_cast<int64_t>(std::floor(static_cast<double>(gold) * NINJA_ESCAPE_GOLD_MULTIPLIER));
  // Joined last, so the reward bonus does not apply to the contract gold.
  gold += dividend_gold + agency_gold;

  run.earned_relic.clear();
  run.earned_bonus_relics.clear();
  if (elite && !escaped) {
    run.earned_relic = grant_random_relic(g);
    int64_t bonus = run.next_elite_bonus_relics;
    // The event's elite adds one relic and bonus gold on a base of 50 to the relics already
    // promised: with one promised, two extra relics are tried.
    if (run.event_elite_bonus_reward) {
      bonus += 1;
      gold += gold_reward_with_bonus(g, 50);
    }
    for (int64_t i = 0; i < bonus; ++i) {
      std::string id = grant_random_relic(g);
      if (!id.empty()) run.earned_bonus_relics.push_back(std::move(id));
    }
    // Spent by this victory. An escaped elite skips the block, so both promises stay for the next
    // elite won.
    run.next_elite_bonus_relics = 0;
    run.event_elite_bonus_reward = false;
  }

  const int64_t count = escaped ? NINJA_ESCAPE_REWARD_CARD_COUNT
                                : difficulty_reward_card_count(g, has_relic(g, "gilded_map") ? 4 : 3);
  run.reward_cards = pick_unique_cards(g, count);

  // Paid before the page is drawn and saved, so the solo save includes the gold, relics and card
  // offer.
  run.last_reward_gold = pay_gold(g, gold);
  g.hooks.render_reward(g);
  if (!is_multiplayer(g)) g.hooks.save_run_game(g);
}

}  // namespace qv

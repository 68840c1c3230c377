/*
 * Answers whether a card's route condition holds, and scales numbers by the swordsman's stance.
 * Conditions compare two moments: the context holds values taken before the play, while g.combat
 * holds them as they are now. Picking the wrong side for a new kind makes a card react to its own
 * effects, or fail to. Nothing here changes the game state.
 */
#include "combat/conditions.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "combat/resources.h"
#include "core/math_util.h"
#include "game/game.h"

namespace qv {

namespace {

int64_t ctx_int(const Value& context, std::string_view key) {
  return get_int(context, key, key == "enemy_max_hp" ? 1 : 0);
}

std::string ctx_stance(const Value& context) {
  return get_string(context, "stance", "normal");
}

const SwordsmanStance& stance_row(const Game& g) {
  // A stance name with no row falls back to the first row, so the callers can use the result
  // without a null check.
  const SwordsmanStance* row = find_swordsman_stance(g.combat.swordsman_stance);
  return row ? *row : SWORDSMAN_STANCES[0];
}

}  // namespace

bool card_archetype_condition_met(const Game& g, const Value& card, const CardConditionContext& context) {
  const std::string kind = get_string(card, "condition");
  if (kind.empty()) return false;
  const CombatState& c = g.combat;
  const int64_t value = get_int(card, "condition_value", 0);
  auto at = [&](std::string_view key) { return ctx_int(context, key); };

  // Doubling avoids integer division: with a cap of 15, faith 7 is low (14 <= 15) and 8 is high
  // (16 > 15). The two kinds are exact opposites, so one of them holds at any time.
  if (kind == "faith_low") return at("faith") * 2 <= at("faith_cap");
  if (kind == "faith_high") return at("faith") * 2 > at("faith_cap");
  if (kind == "faith_full") return at("faith") >= at("faith_cap");
  if (kind == "missing_faith_at_least") return at("faith_cap") - at("faith") >= value;
  if (kind == "prayer_at_least") return at("prayer") >= value;
  if (kind == "penance_at_least") return at("penance") >= value;
  if (kind == "combo_exact") return is_character(g, "ninja") && c.ninja_combo == value;
  if (kind == "combo_at_least") return is_character(g, "ninja") && c.ninja_combo >= value;
  if (kind == "enemy_poisoned") return at("poison") > 0;
  if (kind == "poison_at_least") return at("poison") >= value;
  if (kind == "traps_at_least") return at("traps") >= value;
  // The live chain against the one before the play: met only when the chain has grown since the
  // context was taken.
  if (kind == "cashflow_reversed") return c.merchant_trade_chain > at("trade_chain");
  if (kind == "trade_chain_at_least") return c.merchant_trade_chain >= value;
  if (kind == "turn_volume_at_least") return c.merchant_turn_volume >= value;
  if (kind == "money_low") return at("money") < value;
  if (kind == "goods_at_least") return at("goods") >= value;
  if (kind == "debt_at_least") return at("debt") >= value;
  if (kind == "credit_at_least") return at("credit") >= value;
  if (kind == "goods_empty") return at("goods") <= 1;
  if (kind == "goods_steady") return at("goods") >= 2 && at("goods") <= 4;
  if (kind == "goods_overstock") return at("goods") >= 5;
  // Reads the live goods, so goods gained by this play count; "goods_overstock" looks at the
  // amount before it.
  if (kind == "goods_overstock_after") return is_character(g, "merchant") && c.merchant_goods >= 5;
  if (kind == "stance_changed") return ctx_stance(context) != c.swordsman_stance;
  // Here condition_value is a stance name, so it is read again as text instead of using the
  // integer above.
  if (kind == "stance_was") return ctx_stance(context) == get_string(card, "condition_value");
  if (kind == "marks_at_least") return at("marks") >= value;
  if (kind == "counter_at_least") return at("counter") >= value;
  if (kind == "intent_at_least") return at("intent") >= value;
  if (kind == "damaged_last_turn") return g.run.buff_last_turn_damage_taken > 0;
  // At or below 30 percent, without rounding: 24 of 80 HP is met (2400 <= 2400), 25 is not.
  if (kind == "enemy_low") return at("enemy_hp") * 100 <= at("enemy_max_hp") * 30;
  return false;
}

double swordsman_attack_multiplier(const Game& g) {
  return is_character(g, "swordsman") ? stance_row(g).attack_multiplier : 1.0;
}

double swordsman_block_multiplier(const Game& g) {
  return is_character(g, "swordsman") ? stance_row(g).block_multiplier : 1.0;
}

double swordsman_incoming_multiplier(const Game& g) {
  return is_character(g, "swordsman") ? stance_row(g).incoming_multiplier : 1.0;
}

int64_t scale_swordsman_card_block(const Game& g, int64_t amount) {
  if (!is_character(g, "swordsman") || amount <= 0) return std::max<int64_t>(0, amount);
  // The lower bound of 1 means a weak stance cannot round a small positive block away to nothing.
  return std::max<int64_t>(1, round_half_away(static_cast<double>(amount) * swordsman_block_multiplier(g)));
}

}  // namespace qv

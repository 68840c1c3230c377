/*
 * Changes the combat resources stored in g.combat. Most gains go through gain_capped and most
 * spends through spend_held, so callers get back the amount really applied, and buff hooks and
 * money transfers work from that amount, not from the request. Merchant goods, profit and debt
 * also move money, which passes through merchant_record_cashflow to keep the turn volume and trade
 * chain in step. Stance text is first reduced to an id by map_stance_synonym, then checked against
 * the stance table. Gains normally end by recording the combat state for achievements.
 */
#include "combat/resources.h"

#include <algorithm>

#include "combat/block_heal.h"
#include "combat/buffs.h"
#include "combat/piles.h"
#include "game/achievements.h"
#include "game/battle_log.h"
#include "game/game.h"

namespace qv {

namespace {

// A gain never takes away what is held: a store restored above a cap it no longer has keeps its
// amount and gains nothing.
int64_t gain_capped(int64_t& field, int64_t amount, int64_t cap) {
  // With cap 10, holding 9 and gaining 3 gives 10 and returns 1. Holding 12 gives a capped value
  // of 10, but the max keeps 12 and returns 0.
  const int64_t old = field;
  const int64_t capped =
      std::clamp<int64_t>(old + std::max<int64_t>(0, amount), 0, std::max<int64_t>(0, cap));
  field = std::max(old, capped);
  return field - old;
}

// Takes what is there instead of refusing: spending 5 from 3 empties the field and returns 3.
// Callers that need the full price must compare the result. A negative field is left as it is and
// returns 0.
int64_t spend_held(int64_t& field, int64_t amount) {
  const int64_t spent = std::min(std::max<int64_t>(0, field), std::max<int64_t>(0, amount));
  field -= spent;
  return spent;
}

bool is_merchant(const Game& g) {
  return is_character(g, "merchant");
}

}  // namespace

// The pointer refers to the constant table, so it stays valid and must not be freed.
const SwordsmanStance* find_swordsman_stance(std::string_view id) {
  for (const auto& s : SWORDSMAN_STANCES)
    if (s.id == id) return &s;
  return nullptr;
}

// --- priest -----------------------------------------------------------------------------------------

int64_t gain_player_prayer(Game& g, int64_t amount) {
  // Read before gain_capped changes the field, because the rhythm check below needs to see the
  // threshold being crossed.
  const int64_t before = g.combat.player_prayer;
  const int64_t gained = gain_capped(g.combat.player_prayer, amount, PRAYER_MAX);
  if (gained > 0) {
    // contains looks for the key, not its value, so storing false would not re-arm the beads; the
    // key has to be removed.
    if (active_buff_is(g, "priest_prayer_beads") && !g.combat.buff_turn_flags.contains("prayer_beads")) {
      g.combat.buff_turn_flags["prayer_beads"] = true;
      gain_player_block(g, 2);
      add_battle_log(g, "祈祷珠串使你获得 2 点格挡。");
    }
    // Fires on reaching 5 from below: 3 to 6 qualifies, 5 to 7 does not. buff_combat_once stands
    // last so that a gain which fails the other tests never reaches it.
    if (active_buff_is(g, "priest_sacred_rhythm") && before < 5 && g.combat.player_prayer >= 5 &&
        buff_combat_once(g, "sacred_rhythm")) {
      const HealResult healed = heal_player(g, 4);
      draw_cards(g, 1);
      add_battle_log(g, "神圣节律回复 %d 点%s并抽 1 张牌。", {healed.healed, player_combat_resource_name(g)});
    }
  }
  achievement_record_combat_state(g);
  return gained;
}

int64_t spend_player_prayer(Game& g, int64_t amount) {
  return spend_held(g.combat.player_prayer, amount);
}

int64_t gain_priest_penance(Game& g, int64_t amount) {
  const int64_t gained = gain_capped(g.combat.priest_penance, amount, PENANCE_MAX);
  achievement_record_combat_state(g);
  return gained;
}

int64_t spend_priest_penance(Game& g, int64_t amount) {
  const int64_t spent = spend_held(g.combat.priest_penance, amount);
  // Tests the amount really spent, so asking for penance while holding none does not trigger the
  // spark.
  if (spent >= 1 && active_buff_is(g, "priest_absolution_spark") && buff_combat_once(g, "absolution_spark")) {
    Value& flags = g.combat.buff_combat_flags;
    // Adds to a bonus already waiting instead of replacing it: a pending 6 becomes 12.
    flags["next_attack_bonus"] = get_int(flags, "next_attack_bonus", 0) + 6;
    add_battle_log(g, "赎罪火种使下一次攻击额外造成 6 点伤害。");
  }
  return spent;
}

// --- ninja ------------------------------------------------------------------------------------------

int64_t gain_ninja_traps(Game& g, int64_t amount) {
  // The cap is asked for at each gain instead of using TRAP_MAX directly, so a cap that drops
  // leaves held traps in place and only blocks further gains.
  const int64_t gained = gain_capped(g.combat.ninja_traps, amount, active_trap_max(g));
  achievement_record_combat_state(g);
  return gained;
}

int64_t spend_ninja_traps(Game& g, int64_t amount) {
  return spend_held(g.combat.ninja_traps, amount);
}

// --- merchant ---------------------------------------------------------------------------------------

void begin_merchant_money(Game& g) {
  CombatState& c = g.combat;
  // Other characters keep their gold; only leftover merchant values are cleared.
  if (!is_merchant(g)) {
    c.merchant_money = 0;
    c.merchant_credit_rating = 0;
    c.merchant_turn_volume = 0;
    c.merchant_trade_chain = 0;
    c.merchant_last_cashflow_direction = 0;
    return;
  }
  // All the gold moves into combat money, and run.gold stays 0 until something pays it back, as
  // settle_merchant_combat does through its pay callback. The field is set directly, not through
  // gain_merchant_money, so the opening funds count neither as turn volume nor as a trade
  // direction.
  c.merchant_money = std::max<int64_t>(0, g.run.gold);
  g.run.gold = 0;
  c.merchant_turn_volume = 0;
  c.merchant_trade_chain = 0;
  c.merchant_last_cashflow_direction = 0;
  if (c.merchant_money > 0) add_battle_log(g, "入场资金将 %d 墨币转为商人金钱。", {c.merchant_money});
  achievement_record_combat_state(g);
}

void merchant_record_cashflow(Game& g, int64_t amount, int direction) {
  if (!is_merchant(g) || amount <= 0) return;
  CombatState& c = g.combat;
  c.merchant_turn_volume += amount;
  // The chain counts changes of direction: income, spending, spending, income adds 2. Direction 0
  // means no flow yet, so the first one never counts.
  if (c.merchant_last_cashflow_direction != 0 && c.merchant_last_cashflow_direction != direction) {
    c.merchant_trade_chain += 1;
  }
  c.merchant_last_cashflow_direction = direction;
  achievement_record_combat_state(g);
}

int64_t gain_merchant_money(Game& g, int64_t amount) {
  if (!is_merchant(g)) return 0;
  const int64_t gained = std::max<int64_t>(0, amount);
  if (gained == 0) return 0;
  g.combat.merchant_money += gained;
  merchant_record_cashflow(g, gained, +1);
  return gained;
}

int64_t spend_merchant_money(Game& g, int64_t amount, bool allow_partial) {
  if (!is_merchant(g)) return 0;
  const int64_t requested = std::max<int64_t>(0, amount);
  const int64_t money = std::max<int64_t>(0, g.combat.merchant_money);
  int64_t spent = 0;
  // With 30 money and 50 requested, a partial spend takes 30, while an all-or-nothing spend takes
  // 0 and records no cashflow.
  if (allow_partial) {
    spent = std::min(money, requested);
  } else {
    spent = money >= requested ? requested : 0;
  }
  if (spent == 0) return 0;
  g.combat.merchant_money -= spent;
  merchant_record_cashflow(g, spent, -1);
  return spent;
}

int64_t gain_merchant_profit(Game& g, int64_t amount) {
  const int64_t gained = gain_capped(g.combat.merchant_profit, amount, MERCHANT_PROFIT_MAX);
  // Pays for the stacks that fitted under the cap: at 98 profit a gain of 5 adds 1 stack and 10
  // money. The profit itself is kept, not exchanged.
  if (is_merchant(g) && gained > 0) gain_merchant_money(g, gained * MERCHANT_PROFIT_VALUE);
  achievement_record_combat_state(g);
  return gained;
}

int64_t gain_merchant_goods(Game& g, int64_t amount) {
  int64_t requested = std::max<int64_t>(0, amount);
  const bool merchant = is_merchant(g);
  // The merchant buys goods, so the request is first cut to what the money covers: 23 money allows
  // 23 / 5 = 4. Other characters receive goods without paying.
  if (merchant) {
    requested =
        std::min(requested, std::max<int64_t>(0, g.combat.merchant_money) / MERCHANT_GOODS_LIQUIDATION_VALUE);
  }
  const int64_t gained = gain_capped(g.combat.merchant_goods, requested, active_merchant_goods_max(g));
  if (merchant && gained > 0) {
    // The charge follows the goods that fitted under the cap. It cannot exceed the money held,
    // because of the cut above, so the all-or-nothing spend goes through in full.
    const int64_t paid = spend_merchant_money(g, gained * MERCHANT_GOODS_LIQUIDATION_VALUE, false);
    add_battle_log(g, "进货支出 %d 点金钱。", {paid});
  }
  achievement_record_combat_state(g);
  return gained;
}

int64_t gain_merchant_debt(Game& g, int64_t amount) {
  const int64_t gained = std::max<int64_t>(0, amount);
  // Debt has no upper cap here. For the merchant each stack is a loan that brings in 20 money,
  // which counts as cashflow; for others only the debt grows.
  g.combat.merchant_debt += gained;
  if (is_merchant(g) && gained > 0) gain_merchant_money(g, gained * MERCHANT_MONEY_PER_DEBT);
  achievement_record_combat_state(g);
  return gained;
}

int64_t repay_merchant_debt(Game& g, int64_t amount) {
  int64_t repaid = std::min(std::max<int64_t>(0, g.combat.merchant_debt), std::max<int64_t>(0, amount));
  if (is_merchant(g)) {
    // The merchant repays only stacks the money fully covers: 50 money pays for 2. For anyone else
    // the debt drops without a cost.
    repaid = std::min(repaid, std::max<int64_t>(0, g.combat.merchant_money) / MERCHANT_MONEY_PER_DEBT);
    if (repaid > 0) spend_merchant_money(g, repaid * MERCHANT_MONEY_PER_DEBT, false);
  }
  g.combat.merchant_debt -= repaid;
  return repaid;
}

int64_t gain_merchant_credit(Game& g, int64_t amount) {
  if (!is_merchant(g)) return 0;
  const int64_t gained = gain_capped(g.combat.merchant_credit_rating, amount, MERCHANT_CREDIT_MAX);
  achievement_record_combat_state(g);
  return gained;
}

// --- swordsman --------------------------------------------------------------------------------------

int64_t gain_swordsman_sword_intent(Game& g, int64_t amount) {
  const int64_t gained = gain_capped(g.combat.swordsman_sword_intent, amount, active_sword_intent_max(g));
  achievement_record_combat_state(g);
  return gained;
}

int64_t spend_swordsman_sword_intent(Game& g, int64_t amount) {
  return spend_held(g.combat.swordsman_sword_intent, amount);
}

int64_t gain_swordsman_counter(Game& g, int64_t amount) {
  const int64_t gained = gain_capped(g.combat.swordsman_counter, amount, SWORDSMAN_COUNTER_MAX);
  achievement_record_combat_state(g);
  return gained;
}

int64_t spend_swordsman_counter(Game& g, int64_t amount) {
  return spend_held(g.combat.swordsman_counter, amount);
}

int64_t gain_swordsman_marks(Game& g, int64_t amount) {
  const int64_t gained = gain_capped(g.combat.swordsman_marks, amount, SWORD_MARK_MAX);
  achievement_record_combat_state(g);
  return gained;
}

int64_t spend_swordsman_marks(Game& g, int64_t amount) {
  return spend_held(g.combat.swordsman_marks, amount);
}

// --- stances ----------------------------------------------------------------------------------------

namespace {

// Trims ASCII blanks, lower-cases ASCII letters, then maps the synonyms. Chinese synonyms compare after
// the trim; lower-casing leaves their bytes alone.
std::string map_stance_synonym(std::string_view value) {
  // For example, " Block " is trimmed, becomes "block" and maps to "guard". Text made only of
  // blanks names no stance.
  const size_t begin = value.find_first_not_of(" \t\r\n\f\v");
  if (begin == std::string_view::npos) return "";
  const size_t end = value.find_last_not_of(" \t\r\n\f\v");
  std::string s(value.substr(begin, end - begin + 1));
  for (char& ch : s) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  struct Synonym {
    std::string_view written, stance;
  };
  static constexpr Synonym SYNONYMS[] = {
      {"attack", "assault"},   {"offense", "assault"}, {"offensive", "assault"}, {"进攻", "assault"},
      {"进攻态势", "assault"}, {"defense", "guard"},   {"defensive", "guard"},   {"block", "guard"},
      {"格挡", "guard"},       {"格挡态势", "guard"},  {"alert", "vigil"},       {"warning", "vigil"},
      {"警戒", "vigil"},       {"警戒态势", "vigil"},  {"neutral", "normal"},    {"普通", "normal"},
      {"普通态势", "normal"},
  };
  for (const auto& syn : SYNONYMS)
    if (s == syn.written) return std::string(syn.stance);
  // Text without a synonym comes back as it is. It may already be an id such as "vigil" or be
  // unknown, so callers must check it against the stance table.
  return s;
}

const SwordsmanStance& current_stance_row(const Game& g) {
  const SwordsmanStance* row = find_swordsman_stance(g.combat.swordsman_stance);
  // An unknown stored id falls back to the "normal" row, so the reference is always valid.
  return row ? *row : SWORDSMAN_STANCES[0];
}

}  // namespace

int64_t swordsman_stance_index(const Game& g) {
  const SwordsmanStance* row = find_swordsman_stance(g.combat.swordsman_stance);
  return row ? row->badge_index : 0;
}

std::string swordsman_stance_name(const Game& g) {
  return localized(g, current_stance_row(g).name);
}

std::string swordsman_stance_description(const Game& g) {
  // The percentages in these texts repeat the multipliers of SWORDSMAN_STANCES by hand, for
  // example 2.0 as 200%, so a change to the table needs the same change here.
  const std::string_view id = g.combat.swordsman_stance;
  if (id == "assault") return localized(g, "攻击伤害 200%；卡牌格挡 50%；承受敌方伤害 125%。");
  if (id == "guard") return localized(g, "攻击伤害 25%；卡牌格挡 150%；承受敌方伤害 75%。");
  if (id == "vigil") return localized(g, "攻击与卡牌格挡 75%；每回合额外抽 1 张牌并获得 1 点能量。");
  return localized(g, "没有额外效果。");
}

std::string normalize_swordsman_stance_id(std::string_view value) {
  std::string mapped = map_stance_synonym(value);
  return find_swordsman_stance(mapped) ? mapped : std::string("normal");
}

bool set_swordsman_stance(Game& g, std::string_view next_stance) {
  if (!is_character(g, "swordsman")) return false;
  const std::string mapped = map_stance_synonym(next_stance);
  if (!find_swordsman_stance(mapped)) return false;
  // Choosing the current stance again counts as success but writes no log line and records
  // nothing.
  if (g.combat.swordsman_stance == mapped) return true;
  g.combat.swordsman_stance = mapped;
  // Must follow the assignment, since swordsman_stance_name reads the stance now stored.
  add_battle_log(g, "切换至%s。", {swordsman_stance_name(g)});
  achievement_record_combat_state(g);
  return true;
}

bool cycle_swordsman_stance(Game& g) {
  const std::string_view current = g.combat.swordsman_stance;
  std::string_view next = "assault";
  // The tests compare the old stance, not next, so one call moves exactly one step.
  if (current == "assault") next = "guard";
  if (current == "guard") next = "vigil";
  if (current == "vigil") next = "assault";
  return set_swordsman_stance(g, next);
}

int64_t player_energy_cap(const Game& g) {
  return is_character(g, "swordsman") && g.combat.swordsman_stance == "vigil" ? 4 : 3;
}

int64_t gain_player_energy_capped(Game& g, int64_t amount) {
  const int64_t old = g.combat.player_energy;
  // Energy can already be above the cap, since a reshuffle in draw_cards adds 1 without checking
  // it. At 4 with cap 3 the max keeps 4 and returns 0; at 2 a gain of 3 gives 3 and returns 1.
  const int64_t raised = std::min(player_energy_cap(g), old + std::max<int64_t>(0, amount));
  g.combat.player_energy = std::max(old, raised);
  return g.combat.player_energy - old;
}

}  // namespace qv

/*
 * Turns the resource keys of a played card into gains, conversions, per-turn passives, energy and
 * draws. Plain gains run through tables of `GainRow`, while the character mechanics have a
 * function for each character. The public functions are stages that share one `CardPlay`: they
 * read what earlier steps spent or latched and work on the live combat state. Draw bonuses are not
 * drawn on the spot but collected in `play.conditional_draw`, which `resolve_card_draws` pays out,
 * so the riders have to run before it.
 */
#include "combat/card_resources.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "combat/buffs.h"
#include "combat/card_block_heal.h"
#include "combat/card_play_context.h"
#include "combat/expansion_resources.h"
#include "combat/expansion_turns.h"
#include "combat/piles.h"
#include "combat/resources.h"
#include "content/card_entry.h"
#include "content/card_keys.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/presentation.h"

namespace qv {
namespace {

using Gain = int64_t (*)(Game&, int64_t);

// One kind of gain: the key looked up in a record, the function that applies it and returns the
// amount gained, and a log text with one `%d` for that amount.
struct GainRow {
  std::string_view key;
  Gain gain;
  std::string_view format;
};

// Rows needed both for the card itself and for its met condition are named here; a row used in a
// single table is written out in that table.
constexpr GainRow PRAYER_ROW{"prayer", gain_player_prayer, "获得 %d 层祈祷。"};
constexpr GainRow PENANCE_ROW{"penance", gain_priest_penance, "获得 %d 层忏悔。"};
constexpr GainRow TRAP_ROW{"trap", gain_ninja_traps, "布置 %d 层陷阱。"};
constexpr GainRow CREDIT_ROW{"credit", gain_merchant_credit, "信用评级提升 %d 级。"};
constexpr GainRow SWORD_INTENT_ROW{"sword_intent", gain_swordsman_sword_intent, "获得 %d 层剑意。"};
constexpr GainRow COUNTER_ROW{"counter", gain_swordsman_counter, "获得 %d 层反击。"};
constexpr GainRow SWORD_MARK_ROW{"sword_mark", gain_swordsman_marks, "留下 %d 层剑痕。"};

// The card's own gains after the two life costs.
constexpr GainRow CARD_GAINS_AFTER_LIFE[] = {
    {"goods", gain_merchant_goods, "获得 %d 件货物。"},
    {"debt", gain_merchant_debt, "获得 %d 层债务。"},
    CREDIT_ROW,
    SWORD_INTENT_ROW,
    COUNTER_ROW,
    SWORD_MARK_ROW,
};

// The met condition's gains.
constexpr GainRow CONDITION_GAINS[] = {
    PRAYER_ROW, PENANCE_ROW,      TRAP_ROW,    {"profit", gain_merchant_profit, "成交获得 %d 点利润。"},
    CREDIT_ROW, SWORD_INTENT_ROW, COUNTER_ROW, SWORD_MARK_ROW,
};

// A present key gains and is logged with what was gained, 0 included, so the player sees a capped gain.
void apply_gain_row(Game& g, const Value& rec, const GainRow& row) {
  if (!has_key(rec, row.key)) return;
  add_battle_log(g, row.format, {row.gain(g, card_int(rec, row.key))});
}

// Reads the snapshot, so gains and spends of this play do not change the answer. A resource that
// is not in it counts as 0.
int64_t held_before(const CardPlay& play, std::string_view id) {
  return get_int(play.before.expansion_resources, id, 0);
}

// Stays silent when nothing was gained, unlike `apply_gain_row`, which also logs a 0.
void gain_logged_resource(Game& g, std::string_view id, int64_t amount) {
  const int64_t gained = gain_expansion_resource(g, id, amount);
  if (gained > 0) {
    add_battle_log(g, "获得 %d 层%s。", {gained, localized(g, expansion_resource_name(g, id))});
  }
}

// Runs for every character. The gains come before the conversion, so what the card has just given
// can be converted by the same card.
void resolve_resource_gain_and_convert(Game& g, const Value& card) {
  const Value& gains = card_record(card, "resource_gain");
  for (const auto& [id, amount] : gains.items()) gain_logged_resource(g, id, get_int(gains, id, 0));

  const Value& convert = card_record(card, "resource_convert");
  if (!convert.empty()) {
    const std::string from = get_string(convert, "from");
    const std::string to = get_string(convert, "to");
    // The amount reported as spent is what gets converted, one for one. When nothing was spent,
    // there is neither a gain nor a log line.
    const int64_t converted = spend_expansion_resource(g, from, get_int(convert, "max", 0));
    if (converted > 0) {
      gain_expansion_resource(g, to, converted);
      add_battle_log(g, "转化了 %d 层角色资源。", {converted});
    }
  }

  // Added to the per-turn gains the same way the starting talent's are recorded.
  const Value& each_turn = card_record(card, "resource_each_turn");
  CombatState& c = g.combat;
  // Amounts of 0 or less and ids without a configuration are skipped, so no entry is made for
  // them. Repeated plays add up: two cards giving 1 make 2 per turn.
  for (const auto& [id, amount] : each_turn.items()) {
    const int64_t n = get_int(each_turn, id, 0);
    if (n <= 0 || expansion_resource_config(g, id).empty()) continue;
    c.expansion_resource_each_turn[id] = get_int(c.expansion_resource_each_turn, id, 0) + n;
  }

  // With a torch, one is spent for 2 treasure; without one, the card brings a curse and darkness
  // and no treasure. The torch count is read after the gains above, so a torch given by this card
  // can light its own exploration.
  if (card_flag(card, "explore") && is_character(g, "tomb_raider")) {
    if (expansion_resource_value(g, "torch") > 0) {
      spend_expansion_resource(g, "torch", 1);
      gain_expansion_resource(g, "treasure", 2);
      add_battle_log(g, "探索发现了 2 件墓藏。");
    } else {
      gain_expansion_resource(g, "curse", 1);
      gain_expansion_resource(g, "dark", 1);
      add_battle_log(g, "黑暗探索带回了 1 层诅咒。");
    }
  }
}

// Reloading turns shells into bullets one for one, by the number actually spent. The fuse deals
// nothing now: its damage is scheduled with a count of 1 turn.
void resolve_musketeer(Game& g, const Value& card) {
  const int64_t reload = card_int(card, "reload_shells");
  if (reload > 0) gain_expansion_resource(g, "bullet", spend_expansion_resource(g, "shell", reload));
  const int64_t fuse = card_int(card, "powder_fuse");
  if (fuse > 0) schedule_expansion_effect(g, Value{{"turns", 1}, {"damage", fuse}});
}

// The card's own effect is scheduled before the acceleration, so `accelerate_schedule` on the same
// card finds it already in the schedule.
void resolve_clockmaker(Game& g, const Value& card) {
  const Value& scheduled = card_record(card, "schedule_effect");
  if (!scheduled.empty()) schedule_expansion_effect(g, scheduled);
  const int64_t accelerate = card_int(card, "accelerate_schedule");
  if (accelerate > 0) resolve_expansion_schedule(g, accelerate);
  // Tested against 0 and not for being positive, so a card may also turn the clock back.
  const int64_t shift = card_int(card, "clock_shift");
  if (shift != 0) shift_clock(g, shift);
  if (card_flag(card, "chime_now")) {
    // Straight to the next twelve, so the clock always chimes once.
    const int64_t to_chime = CLOCK_TICKS - expansion_resource_value(g, "time");
    advance_clock(g, to_chime > 0 ? to_chime : CLOCK_TICKS);
  }
}

// Pawns become pieces one for one. This comes before the check, so pawns given as a consolation
// below are not promoted by the same card.
void resolve_chessmaster(Game& g, const Value& card) {
  const int64_t promote = card_int(card, "promote_pawns");
  if (promote > 0) gain_expansion_resource(g, "piece", spend_expansion_resource(g, "pawn", promote));
  // The check counter rises only if the card matches the enemy's intent; otherwise the card gives
  // its fallback pawns instead.
  if (card_int(card, "chess_check") > 0) {
    if (expansion_card_matches_intent(g, card)) {
      gain_expansion_resource(g, "check", card_int(card, "chess_check"));
    } else {
      gain_expansion_resource(g, "pawn", card_int(card, "chess_fallback_pawn"));
    }
  }
}

void resolve_tomb_raider(Game& g, const Value& card) {
  CombatState& c = g.combat;
  const std::string mode = card_string(card, "explore_mode");
  const int64_t treasure = card_int(card, "explore_treasure");
  // A safe exploration needs a torch and does nothing without one. A reckless one burns whatever
  // torches are held, even none, and pays its treasure together with one curse and one darkness.
  if (mode == "safe") {
    if (expansion_resource_value(g, "torch") > 0) {
      spend_expansion_resource(g, "torch", 1);
      gain_expansion_resource(g, "treasure", treasure);
    }
  } else if (mode == "reckless") {
    spend_expansion_resource(g, "torch", expansion_resource_value(g, "torch"));
    gain_expansion_resource(g, "treasure", treasure);
    gain_expansion_resource(g, "curse", 1);
    gain_expansion_resource(g, "dark", 1);
  }
  // Putting the torch out leaves at least 1 darkness: 0 becomes 1, while 3 stays 3.
  if (card_flag(card, "extinguish_torch")) {
    spend_expansion_resource(g, "torch", expansion_resource_value(g, "torch"));
    c.expansion_resources["dark"] = std::max<int64_t>(1, expansion_resource_value(g, "dark"));
  }
  // Comes last, so on a card that also puts the torch out the relighting wins and the darkness
  // ends at 0.
  const int64_t relight = card_int(card, "relight_torch");
  if (relight > 0) {
    gain_expansion_resource(g, "torch", relight);
    c.expansion_resources["dark"] = 0;
  }
}

void resolve_astrologer(Game& g, const Value& card) {
  CombatState& c = g.combat;
  // The remainder is taken twice because in C++ it keeps the sign of a negative number. With 4
  // phases, going back 1 from phase 0 gives -1, then 3 after adding 4, which is a valid index; the
  // second remainder brings sums of 4 or more back into range.
  const int64_t phases = static_cast<int64_t>(ASTROLOGY_PHASES.size());
  const int64_t shift = card_int(card, "astrology_shift");
  if (shift != 0)
    c.expansion_astrology_phase = ((c.expansion_astrology_phase + shift) % phases + phases) % phases;
  const std::string phase = card_string(card, "astrology_set_phase");
  // Applied after the shift, so a named phase overrides it.
  if (!phase.empty()) c.expansion_astrology_phase = astrology_phase_index(phase);
  const int64_t lock = card_int(card, "astrology_lock");
  // Locks do not add up; the longer one stays. A lock of 1 played onto a lock of 2 leaves 2.
  if (lock > 0) c.expansion_astrology_lock = std::max(c.expansion_astrology_lock, lock);
  const std::string forecast = card_string(card, "astrology_forecast");
  if (!forecast.empty()) c.expansion_astrology_forecast = forecast;
}

// The merchant's and the per-turn passives a card sets up for the rest of the combat.
void resolve_lasting_passives(Game& g, const CardPlay& play) {
  // The passives below add to what earlier cards set up, and their log lines give the new total,
  // not the step. The dividend is the exception.
  CombatState& c = g.combat;
  const Value& card = play.card;
  // Pays for goods spent earlier in this play: 3 goods at a rate of 4 ask for 12 profit, and the
  // log shows what was really gained.
  const int64_t profit_rate = card_int(card, "profit_per_goods_spent");
  if (profit_rate > 0 && play.goods_spent > 0) {
    add_battle_log(g, "清仓获得 %d 点利润。", {gain_merchant_profit(g, play.goods_spent * profit_rate)});
  }
  if (const int64_t v = card_int(card, "merchant_interest"); v > 0) {
    c.merchant_interest += v;
    add_battle_log(g, "每回合利息提升至 %d 点。", {c.merchant_interest});
  }
  if (const int64_t v = card_int(card, "merchant_supply"); v > 0) {
    c.merchant_supply += v;
    add_battle_log(g, "每回合供应提升至 %d 件。", {c.merchant_supply});
  }
  // The latest card sets the rate, even a lower one, while the cap can only rise.
  if (has_key(card, "merchant_dividend_rate")) {
    c.merchant_dividend_rate = card_int(card, "merchant_dividend_rate");
    c.merchant_dividend_cap = std::max(c.merchant_dividend_cap, card_int(card, "merchant_dividend_cap"));
    add_battle_log(g, "分红契约将在胜利时结算剩余利润。");
  }
  if (const int64_t v = card_int(card, "prayer_each_turn"); v > 0) {
    c.prayer_each_turn += v;
    add_battle_log(g, "晨祷将在每回合开始时给予 %d 层祈祷。", {c.prayer_each_turn});
  }
  if (const int64_t v = card_int(card, "penance_each_turn"); v > 0) {
    c.priest_penance_each_turn += v;
    add_battle_log(g, "每回合将获得 %d 层忏悔。", {c.priest_penance_each_turn});
  }
  if (const int64_t v = card_int(card, "trap_each_turn"); v > 0) {
    c.ninja_traps_each_turn += v;
    add_battle_log(g, "每回合将布置 %d 层陷阱。", {c.ninja_traps_each_turn});
  }
  if (const int64_t v = card_int(card, "sword_mark_each_turn"); v > 0) {
    c.swordsman_marks_each_turn += v;
    add_battle_log(g, "每回合将留下 %d 层剑痕。", {c.swordsman_marks_each_turn});
  }
}

void resolve_draw_and_energy_riders(Game& g, CardPlay& play) {
  CombatState& c = g.combat;
  const Value& card = play.card;

  // Tests the prayer held at this moment, not the snapshot. When it is enough, prayer is spent,
  // the energy comes at once and the draw is put off until `resolve_card_draws`; when it is not,
  // the card gives its fallback prayer instead.
  if (has_key(card, "prayer_threshold")) {
    if (c.player_prayer >= card_int(card, "prayer_threshold")) {
      const int64_t spent = spend_player_prayer(g, card_int(card, "prayer_spend"));
      const int64_t draw = card_int(card, "conditional_draw");
      play.conditional_draw += draw;
      const int64_t energy = gain_player_energy_capped(g, card_int(card, "conditional_energy"));
      add_battle_log(g, "祈愿回响消耗 %d 层祈祷，抽取 %d 张牌并恢复 %d 点精力。", {spent, draw, energy});
    } else {
      add_battle_log(g, "祈愿回响获得 %d 层祈祷。",
                     {gain_player_prayer(g, card_int(card, "fallback_prayer"))});
    }
  }

  // `combo_active` was settled in `count_ninja_combo`, including an early trigger by the night
  // rhythm.
  if (play.combo_active) {
    play.conditional_draw += card_int(card, "combo_draw");
    const int64_t energy = gain_player_energy_capped(g, card_int(card, "combo_energy"));
    if (energy > 0) add_battle_log(g, "连击恢复 %d 点精力。", {energy});
  }

  // Each spent amount is multiplied by the card's rate for it: 2 goods at 1 and 3 penance at 1
  // make 5 draws, to which the astrology bonus is added.
  int64_t extra = play.goods_spent * card_int(card, "draw_per_goods_spent") +
                  play.penance_spent * card_int(card, "draw_per_penance_spent") +
                  play.resource_spent * card_int(card, "draw_per_resource_spent") +
                  expansion_astrology_bonus(g, card, "draw");
  // Only a character who carries torches can have gone without one.
  if (play.before.expansion_resources.contains("torch") && held_before(play, "torch") == 0) {
    extra += card_int(card, "dark_bonus_draw");
  }
  // Compares the time from before the payment. `pay_card_costs` has since moved the clock by the
  // cost, so the live value would miss the target the player saw.
  if (has_key(card, "clock_target") && held_before(play, "time") == card_int(card, "clock_target")) {
    extra += card_int(card, "clock_bonus_draw");
  }
  play.conditional_draw += extra;

  // A flat amount: spending 1 or 5 of the resource gives the same energy, and spending none gives
  // nothing.
  const int64_t resource_energy = card_int(card, "energy_if_resource_spent");
  if (resource_energy > 0 && play.resource_spent > 0) {
    const int64_t energy = gain_player_energy_capped(g, resource_energy);
    if (energy > 0) add_battle_log(g, "角色资源恢复 %d 点精力。", {energy});
  }

  if (play.jade_bell_trigger) {
    play.conditional_draw += 1;
    add_battle_log(g, "碎玉铃使你抽取 1 张牌。");
  }

  // Judged by the goods held before the play, so goods sold or gained by this card do not count.
  // Below the threshold the card restocks goods instead of drawing.
  if (has_key(card, "goods_threshold")) {
    if (play.before.goods >= card_int(card, "goods_threshold")) {
      play.conditional_draw += card_int(card, "goods_conditional_draw");
    } else {
      add_battle_log(g, "盘点补充 %d 件货物。", {gain_merchant_goods(g, card_int(card, "fallback_goods"))});
    }
  }
}

// The witch's lasting card effects; what the fields do later belongs to the familiar and instability rules.
void resolve_witch_lasting_effects(Game& g, const Value& card) {
  // The counters add up with each play, so a second copy strengthens the first.
  CombatState& c = g.combat;
  if (has_key(card, "witch_codex")) {
    c.witch_codex_count += card_int(card, "witch_codex");
    add_battle_log(g, "巫师法典将在每回合给予一张可免费打出的技能牌。");
  }
  if (has_key(card, "familiar_auto_bonus")) {
    c.witch_familiar_auto_bonus += card_int(card, "familiar_auto_bonus");
    add_battle_log(g, "使魔契约加深了。");
  }
  // The highest multiplier stays, so playing the same card twice does not multiply the effect
  // again.
  if (has_key(card, "familiar_command_multiplier")) {
    c.witch_command_multiplier =
        std::max(c.witch_command_multiplier, card_int(card, "familiar_command_multiplier"));
    add_battle_log(g, "祖母的银铃使指使效果触发两次。");
  }
  if (has_key(card, "instability_draw_each_turn")) {
    c.witch_instability_draw_each_turn += card_int(card, "instability_draw_each_turn");
    add_battle_log(g, "事故记录开始记录失控。");
  }
  if (card_flag(card, "instability_waiver")) {
    c.witch_instability_waiver = true;
    add_battle_log(g, "见习免责条款降低了失控伤害。");
  }
  if (has_key(card, "command_on_instability_limit")) {
    c.witch_command_on_instability_limit += card_int(card, "command_on_instability_limit");
    add_battle_log(g, "焦黑的契约开始响应失控。");
  }
  if (has_key(card, "forbidden_page")) {
    c.witch_forbidden_page_count += card_int(card, "forbidden_page");
    add_battle_log(g, "禁书第十三页开始响应失控爆发。");
  }
}

// Takes any record, so the card and its met condition share it. The log shows the energy really
// gained, which the cap may bring down to 0.
void gain_logged_energy(Game& g, const Value& rec) {
  if (!has_key(rec, "energy")) return;
  add_battle_log(g, "恢复 %d 点精力。", {gain_player_energy_capped(g, card_int(rec, "energy"))});
}

}  // namespace

// Prayer, penance and traps are gained before the two life costs, the other gains after them.
// `play.cond` is empty when the condition was not met, so the last loop then does nothing. A key
// present in both records gains twice and is logged twice.
Task<void> resolve_card_resource_gains(Game& g, CardPlay& play) {
  apply_gain_row(g, play.card, PRAYER_ROW);
  apply_gain_row(g, play.card, PENANCE_ROW);
  apply_gain_row(g, play.card, TRAP_ROW);
  co_await apply_card_lose_hp(g, play);
  co_await apply_card_faith_loss(g, play);
  for (const GainRow& row : CARD_GAINS_AFTER_LIFE) apply_gain_row(g, play.card, row);
  for (const GainRow& row : CONDITION_GAINS) apply_gain_row(g, play.cond, row);
}

// The general gains run first, so resources they give, such as shells or pawns, are already there
// for the character's own step.
Task<void> resolve_card_expansion_mechanics(Game& g, CardPlay& play) {
  const Value& card = play.card;
  resolve_resource_gain_and_convert(g, card);
  if (is_character(g, "musketeer")) resolve_musketeer(g, card);
  if (is_character(g, "clockmaker")) resolve_clockmaker(g, card);
  if (is_character(g, "chessmaster")) resolve_chessmaster(g, card);
  if (is_character(g, "tomb_raider")) resolve_tomb_raider(g, card);
  if (is_character(g, "astrologer")) resolve_astrologer(g, card);
  record_expansion_music_note(g, card);
  co_return;
}

Task<void> resolve_card_riders(Game& g, CardPlay& play) {
  resolve_lasting_passives(g, play);
  resolve_draw_and_energy_riders(g, play);
  if (has_key(play.card, "strength")) {
    // The presence of the key decides, not its value, so a strength of 0 is still logged and
    // shown.
    const int64_t strength = card_int(play.card, "strength");
    g.combat.player_strength += strength;
    add_battle_log(g, "锋锐提升 %d 点。", {strength});
    co_await play_combat_fx(g, "buff", FxTarget::player, FxTarget::player, strength, 0.36);
  }
  resolve_witch_lasting_effects(g, play.card);
}

void apply_card_shuriken(Game& g, CardPlay& play) {
  if (!has_key(play.card, "generate_shuriken")) return;
  CombatState& c = g.combat;
  const int64_t copies = card_int(play.card, "generate_shuriken");
  int64_t added = 0;
  // Stops when the hand is full: with room for 2 and 3 copies asked for, 2 are added and the log
  // says 2.
  for (int64_t i = 0; i < copies && c.hand.size() < HAND_LIMIT; ++i) {
    CardEntry shuriken = make_card_entry("shuriken");
    // Marks this single entry as temporary; other shuriken in the deck are not touched.
    shuriken["temporary"] = true;
    c.hand.push_back(std::move(shuriken));
    ++added;
  }
  if (added > 0) add_battle_log(g, "影分身生成 %d 张临时手里剑。", {added});
}

Task<void> apply_card_energy(Game& g, CardPlay& play) {
  gain_logged_energy(g, play.card);
  gain_logged_energy(g, play.cond);
  const int64_t per_pair = card_int(play.card, "energy_per_instability_pair");
  // Whole pairs count and an odd point gives nothing: 5 instability spent at 2 energy per pair
  // makes 2 pairs and 4 energy.
  if (per_pair > 0 && play.instability_spent >= 2) {
    // Not capped, unlike the other energy a card gives.
    const int64_t energy = play.instability_spent / 2 * per_pair;
    g.combat.player_energy += energy;
    add_battle_log(g, "完美的错误恢复 %d 点精力。", {energy});
  }
  co_return;
}

void apply_card_short_loan(Game& g, CardPlay&) {
  // Looks at the energy left at this moment, so energy the play has already given back can make
  // the loan needless. The once-per-combat test comes after this one, so the loan is not used up
  // while energy remains.
  if (!active_buff_is(g, "merchant_short_loan") || g.combat.player_energy > 0) return;
  if (!buff_combat_once(g, "short_loan")) return;
  // Set, not added, so the player ends with exactly 1 energy.
  g.combat.player_energy = 1;
  gain_merchant_debt(g, 2);
  add_battle_log(g, "短期贷款恢复 1 点精力并增加 2 层债务。");
}

Task<void> resolve_card_draws(Game& g, CardPlay& play) {
  // The card's own draw comes before the collected ones. Both add the number really drawn to
  // `play.drawn`, from which the end of the play sizes its draw animation.
  if (has_key(play.card, "draw")) play.drawn += draw_cards(g, card_int(play.card, "draw"));
  if (play.conditional_draw > 0) play.drawn += draw_cards(g, play.conditional_draw);
  co_return;
}

}  // namespace qv

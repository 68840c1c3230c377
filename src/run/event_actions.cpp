/*
 * Runs event options from a table: each key maps to a guard, an optional card pick and up to three
 * steps. apply_event_action checks the guard, runs the steps in order and finishes the node,
 * unless a step hands the event to a page or fight that takes over. The remaining functions are
 * the effects themselves, working directly on the run's gold, HP and deck, and are also open to
 * other callers. Random picks of cards to upgrade use the shared shuffle, while card draws and
 * gambles use the shell's generator.
 */
#include "run/event_actions.h"

#include <algorithm>
#include <vector>

#include "combat/block_heal.h"
#include "combat/combat_start.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "core/rng.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"
#include "platform/task.h"
#include "profile/achievement_glue.h"
#include "profile/discovery.h"
#include "profile/unlocks.h"
#include "run/event_card_choice.h"
#include "run/event_offer.h"
#include "run/event_relic_trade.h"
#include "run/event_table.h"
#include "run/finish_node.h"
#include "run/relic_grant.h"
#include "shell/difficulty_scaling.h"

namespace qv {

namespace {

// The effect steps an action runs in order after its guard; the node finishes after the last one
// unless a step hands the event over to a page or a fight.
enum class Op {
  // Must stay the default of Step, so that the unfilled places in a row's step array end the
  // action.
  end,
  lose_hp,         // amount
  heal,            // amount
  heal_full,       // by the maximum
  max_hp,          // adjust_event_max_hp(amount)
  max_hp_healed,   // adjust_event_max_hp(amount, true)
  event_gold,      // event gold of amount, then "coins"
  relic,           // grant_random_relic
  random_upgrade,  // amount cards
  add_rare,
  add_common,
  elite_bonus_relic,
  crane_rest,
  gamble_gold,  // won: event gold of amount
  gamble_hp,    // won: max HP + amount healed; lost: amount HP
  upgrade_basics,
  pick,         // hands over to the pick page
  relic_trade,  // hands over to the trade page
  rare_offer,   // hands over to the offer page
  elite_fight,  // hands over to the fight
};

// One effect and its size; amount stays 0 for effects that take none.
struct Step {
  Op op = Op::end;
  int64_t amount = 0;
};

// A row may name fewer than three steps; the rest default to Op::end, where the loop stops.
struct ActionDef {
  std::string_view key;
  EventActionInfo info;
  Step steps[3];
};

using enum EventGuard;

// Steps run left to right, and the order counts: "clinic_full" cuts the maximum by 6 before
// healing. A cost can sit in two places. "caravan_duplicate" pays its 60 coins before the pick
// opens, while "forge_upgrade" only checks for 60 and passes "spend_gold" with 60 to the pick. For
// such has_gold rows the guard's gold and the deferred amount must agree, or the check covers a
// different price than the pick is told to take.
const ActionDef ACTIONS[] = {
    {"leak_upgrade", {confirmed}, {{Op::lose_hp, 8}, {Op::random_upgrade, 2}}},
    {"leak_remove",
     {has_gold, 40, {"remove", "修补书架", "选择要移除的牌", 1, {}, "spend_gold", 40}},
     {{Op::pick}}},
    {"forge_upgrade",
     {has_gold, 60, {"upgrade", "重铸笔锋", "选择要升级的牌", 1, {}, "spend_gold", 60}},
     {{Op::pick}}},
    {"forge_rewrite",
     {none, 0, {"remove_basic", "投入旧稿", "选择 2 张基础牌移除", 2, "rare"}},
     {{Op::pick}}},
    {"tea_heal", {pays, 35}, {{Op::heal, 20}}},
    {"tea_max", {pays, 70}, {{Op::max_hp_healed, 5}}},
    {"cash_gold", {none}, {{Op::event_gold, 100}, {Op::max_hp, -6}}},
    {"cash_relic", {pays, 50}, {{Op::relic}}},
    {"stele_attack",
     {none, 0, {"upgrade_attack", "改写攻势", "选择 1 张攻击牌升级", 1, {}, "lose_max_hp", 4}},
     {{Op::pick}}},
    {"stele_guard",
     {none, 0, {"upgrade_non_attack", "改写守势", "选择 1 张防御或技能牌升级", 1, {}, "lose_hp", 10}},
     {{Op::pick}}},
    {"nest_skill", {none, 0, {"remove_skill", "清理虫巢", "选择 1 张技能牌移除", 1, "heal12"}}, {{Op::pick}}},
    {"nest_relic", {none}, {{Op::lose_hp, 15}, {Op::relic}}},
    {"rain_gold", {none}, {{Op::lose_hp, 9}, {Op::event_gold, 80}}},
    {"rain_heal", {pays, 30}, {{Op::heal, 12}}},
    {"messenger_bonus", {none}, {{Op::elite_bonus_relic}}},
    {"messenger_rare", {none}, {{Op::lose_hp, 8}, {Op::add_rare}}},
    {"messenger_remove", {none, 0, {"remove", "烧掉蜡封", "选择 1 张牌移除"}}, {{Op::pick}}},
    {"tomb_relic", {none}, {{Op::max_hp, -5}, {Op::relic}}},
    {"tomb_remove", {none, 0, {"remove", "刻下名字", "选择 1 张牌移除", 1, "heal12"}}, {{Op::pick}}},
    {"gamble_gold", {pays, 50}, {{Op::gamble_gold, 120}}},
    {"gamble_hp", {none}, {{Op::gamble_hp, 10}}},
    {"clinic_full", {none}, {{Op::max_hp, -6}, {Op::heal_full}}},
    {"clinic_heal", {pays, 45}, {{Op::heal, 18}}},
    {"caravan_duplicate", {pays, 60, {"duplicate", "购买镜像", "选择 1 张牌复制"}}, {{Op::pick}}},
    {"caravan_transform", {pays, 30, {"transform", "以旧换新", "选择 1 张牌变形"}}, {{Op::pick}}},
    {"caravan_sell", {none, 0, {"sell", "出售手稿", "选择 1 张牌出售"}}, {{Op::pick}}},
    {"spring_max", {none}, {{Op::lose_hp, 18}, {Op::max_hp, 7}}},
    {"spring_upgrade", {pays, 40}, {{Op::random_upgrade, 2}}},
    {"display_relic", {none}, {{Op::lose_hp, 15}, {Op::relic}}},
    {"display_rare", {pays, 80}, {{Op::add_rare}}},
    {"crane_rest", {none}, {{Op::crane_rest}}},
    {"crane_common", {none}, {{Op::add_common}}},
    {"ledger_redeem",
     {has_gold, 90, {"remove", "赎回一页", "先选择 1 张牌移除", 1, "upgrade_one", "spend_gold", 90}},
     {{Op::pick}}},
    {"ledger_relic", {none}, {{Op::relic_trade}}},
    {"auction_choose", {pays, 70}, {{Op::rare_offer}}},
    {"auction_random", {pays, 35}, {{Op::add_rare}}},
    {"trial_remove",
     {none, 0, {"remove_highest", "删去重句", "选择 1 张费用最高的牌", 1, "max_hp_plus8"}},
     {{Op::pick}}},
    {"trial_heal", {pays, 60}, {{Op::heal_full}}},
    {"trial_elite", {none}, {{Op::elite_fight}}},
    {"letter_basics", {confirmed}, {{Op::max_hp, -5}, {Op::upgrade_basics}}},
    {"letter_replace", {none, 0, {"replace_basic", "改写开篇", "选择 2 张基础牌替换", 2}}, {{Op::pick}}},
    {"letter_heal", {none}, {{Op::heal, 8}}},
    {"last_duplicate",
     {none, 0, {"duplicate_upgraded", "复写终句", "选择 1 张牌复制并升级", 1, {}, "lose_hp", 10}},
     {{Op::pick}}},
    {"last_remove",
     {none, 0, {"remove", "撕去两段", "选择 2 张牌移除", 2, "relic", "lose_max_hp", 8}},
     {{Op::pick}}},
};

// A linear search; the result points into the static table, so it stays valid for the whole
// program.
const ActionDef* find_action(std::string_view key) {
  for (const ActionDef& def : ACTIONS) {
    if (def.key == key) return &def;
  }
  return nullptr;
}

// Optional keys are written only when the rule has them, so a pick without a follow-up or deferred
// cost, such as "messenger_remove", gets an empty object.
void start_pick(Game& g, const EventPickRule& pick) {
  Value payload = Value::object();
  if (!pick.after.empty()) payload["after"] = std::string(pick.after);
  if (!pick.deferred_effect.empty()) {
    payload["deferred_effect"] = std::string(pick.deferred_effect);
    payload["deferred_amount"] = pick.deferred_amount;
  }
  start_event_card_choice(g, pick.mode, pick.title, pick.subtitle, pick.picks, payload);
}

// Runs one step; false when the step handed the event over (no finish after it).
bool run_step(Game& g, const ActionDef& def, const Step& step) {
  RunState& run = g.run;
  switch (step.op) {
    case Op::end:
      return true;
    case Op::lose_hp:
      damage_player_outside_combat(g, step.amount);
      return true;
    case Op::heal:
      heal_player_outside_combat(g, step.amount);
      return true;
    case Op::heal_full:
      // The full maximum is passed because it covers any missing amount.
      heal_player_outside_combat(g, run.player_max_hp);
      return true;
    case Op::max_hp:
      adjust_event_max_hp(g, step.amount);
      return true;
    case Op::max_hp_healed:
      adjust_event_max_hp(g, step.amount, true);
      return true;
    case Op::event_gold:
      add_event_gold(g, step.amount);
      play_game_sfx(g, "coins");
      return true;
    case Op::relic:
      grant_random_relic(g);
      return true;
    case Op::random_upgrade:
      random_upgrade_event_cards(g, step.amount);
      return true;
    case Op::add_rare:
      add_random_event_rare(g);
      return true;
    case Op::add_common:
      add_random_event_card(g, "普通");
      return true;
    case Op::elite_bonus_relic:
      // Adds up over several events; the next elite won grants them all and resets the count.
      run.next_elite_bonus_relics += 1;
      return true;
    case Op::crane_rest:
      run.next_combat_becomes_rest = true;
      return true;
    case Op::gamble_gold:
      // The stake was already taken by the guard, so a loss costs nothing more and shows nothing.
      // A win adds event gold on a base of 120.
      if (g.shell.rng.randf() < 0.5) {
        add_event_gold(g, step.amount);
        play_game_sfx(g, "coins");
        g.services->record_event_outcome("gamble_won");
      }
      return true;
    case Op::gamble_hp:
      // The same amount serves both results: at 10, a win raises the maximum by 10 and heals, a
      // loss deals 10 damage.
      if (g.shell.rng.randf() < 0.5) {
        adjust_event_max_hp(g, step.amount, true);
        g.services->record_event_outcome("gamble_won");
      } else {
        damage_player_outside_combat(g, step.amount);
      }
      return true;
    case Op::upgrade_basics: {
      int64_t changed = 0;
      // Iterates by reference so the upgrade lands in the deck itself; cards already upgraded are
      // skipped and not counted.
      for (Value& entry : run.deck) {
        if (!is_basic_card_entry(entry) || get_bool(entry, "upgraded")) continue;
        entry["upgraded"] = true;
        ++changed;
      }
      // One sound and one report for the whole batch, and neither when no basic card was left to
      // upgrade.
      if (changed > 0) {
        play_game_sfx(g, "upgrade");
        g.services->record_card_upgrade();
      }
      return true;
    }
    case Op::pick:
      // The pick comes from the row's info, not from the step, so a row with Op::pick must also
      // fill its pick rule.
      start_pick(g, def.info.pick);
      return false;
    case Op::relic_trade:
      render_event_relic_choice(g);
      return false;
    case Op::rare_offer:
      start_event_card_offer(g);
      return false;
    case Op::elite_fight:
      // Set before the fight starts; a won elite reads it for one more relic and extra gold, then
      // clears it.
      run.event_elite_bonus_reward = true;
      // The event page dies in the fight's teardown; the scheduler keeps the fight.
      spawn(start_combat(g, "elite"));
      return false;
  }
  // Reached only with a value outside the enum, which counts as a step that hands nothing over.
  return true;
}

}  // namespace

// The pointer refers to the static table and must not be freed; callers can read a price or pick
// without running the action.
const EventActionInfo* event_action_info(std::string_view key) {
  const ActionDef* def = find_action(key);
  return def ? &def->info : nullptr;
}

int64_t event_action_key_count() {
  return static_cast<int64_t>(std::size(ACTIONS));
}

// An index below 0 or past the end gives an empty view instead of reading outside the table.
std::string_view event_action_key(int64_t i) {
  return i >= 0 && i < event_action_key_count() ? ACTIONS[i].key : std::string_view();
}

// True means the action was accepted, not that the node is finished. "tea_heal" with 34 coins
// returns false; with 35 it takes them all, heals 20 and finishes the node.
bool apply_event_action(Game& g, std::string_view key) {
  const ActionDef* def = find_action(key);
  if (!def) return false;
  const EventActionInfo& info = def->info;
  if (info.guard == EventGuard::has_gold && g.run.gold < info.gold) return false;
  // The guard itself takes the coins, so a refusal comes before any step, and the steps must not
  // charge the price again.
  if (info.guard == EventGuard::pays && !spend_event_gold(g, info.gold)) return false;
  for (const Step& step : def->steps) {
    if (step.op == Op::end) break;
    // The page or fight that took over now owns the rest of the event; finishing the node here as
    // well would end it too early.
    if (!run_step(g, *def, step)) return true;
  }
  finish_node(g);
  return true;
}

// The check comes before the subtraction, so a price of 0 or more can't push the purse below 0. A
// price equal to the purse is accepted and leaves 0.
bool spend_event_gold(Game& g, int64_t amount) {
  // A negative stored purse refuses every payment, so it never falls further.
  if (g.run.gold < amount || g.run.gold < 0) return false;
  g.run.gold -= amount;
  play_game_sfx(g, "coins");
  return true;
}

void adjust_event_max_hp(Game& g, int64_t amount, bool heal_with_gain) {
  RunState& run = g.run;
  const int64_t before = run.player_max_hp;
  // The floor can soften a loss: a maximum of 28 with -6 becomes 25, not 22.
  run.player_max_hp = std::max<int64_t>(25, run.player_max_hp + amount);
  // Heals by the change that really happened, measured after the floor: 80 to 90 heals 10.
  if (heal_with_gain && run.player_max_hp > before) heal_player_outside_combat(g, run.player_max_hp - before);
  // Brings HP down with a reduced maximum, 80 of 80 with -6 becoming 74 of 74, and never below 1,
  // so the change itself can't kill.
  run.player_hp = std::clamp<int64_t>(run.player_hp, 1, run.player_max_hp);
}

int64_t random_upgrade_event_cards(Game& g, int64_t amount) {
  // Holds deck positions, not copies, so the upgrades below reach the real entries.
  std::vector<size_t> open;
  for (size_t i = 0; i < g.run.deck.size(); ++i) {
    if (!get_bool(g.run.deck[i], "upgraded")) open.push_back(i);
  }
  // Shuffling and taking the first n picks distinct cards, so no card is upgraded twice.
  shuffle_rng().shuffle(open);
  // Limits the request to what exists: asking for 2 with one card open upgrades 1, and a negative
  // amount upgrades none.
  const auto n = static_cast<size_t>(std::clamp<int64_t>(amount, 0, static_cast<int64_t>(open.size())));
  for (size_t k = 0; k < n; ++k) g.run.deck[open[k]]["upgraded"] = true;
  if (n > 0) {
    play_game_sfx(g, "upgrade");
    g.services->record_card_upgrade();
    achievement_record_run_state(g);
  }
  return static_cast<int64_t>(n);
}

// The pool depends on the run's character and archetype, and rarity is compared as the exact text
// stored in the card's data.
std::string add_random_event_card(Game& g, std::string_view rarity) {
  const std::vector<std::string> pool =
      GameData::card_pool(g.run.selected_character, g.run.selected_archetype_id);
  std::vector<std::string> matching;
  for (const std::string& id : pool) {
    if (get_string(GameData::card_value(make_card_entry(id)), "rarity") == rarity) matching.push_back(id);
  }
  // With no card of that rarity the whole pool is used, so the caller may get a card of another
  // rarity.
  const std::vector<std::string>& from = matching.empty() ? pool : matching;
  // Has to come before the draw, because an empty list would ask for the range 0 to -1.
  if (from.empty()) return "";
  // The range includes both ends, hence the size minus 1.
  const std::string id =
      from[static_cast<size_t>(g.shell.rng.randi_range(0, static_cast<int64_t>(from.size()) - 1))];
  g.run.deck.push_back(make_card_entry(id));
  discover_character_card(g, id);
  return id;
}

// Falls back in two stages: an empty rare pool leads to the cards marked "稀有" in the general pool,
// then to any card there. The result may therefore be a common card, or "" when both pools are
// empty.
std::string add_random_event_rare(Game& g) {
  const std::vector<std::string> pool =
      GameData::rare_card_pool(g.run.selected_character, g.run.selected_archetype_id);
  if (pool.empty()) return add_random_event_card(g, "稀有");
  const std::string id =
      pool[static_cast<size_t>(g.shell.rng.randi_range(0, static_cast<int64_t>(pool.size()) - 1))];
  g.run.deck.push_back(make_card_entry(id));
  discover_character_card(g, id);
  return id;
}

// The bonus is applied here, so callers pass the plain base; passing an amount already raised
// would count the bonus twice.
int64_t add_event_gold(Game& g, int64_t base) {
  return add_gold(g, event_gold_reward_with_bonus(g, base));
}

}  // namespace qv

/*
 * Keeps the selected character's resources as an object of id to amount in the combat state, with
 * names and caps read from static configuration. Gains and spends read the held amount, work out
 * the new one and write it through store_resource, reporting what changed; the map versions apply
 * them entry by entry. Clock time takes its own route: a gain of it goes to advance_clock, which
 * wraps the dial and chimes. The talent effect and the payment checks are built on the same reads
 * and gains.
 */
#include "combat/expansion_resources.h"

#include <algorithm>

#include "combat/block_heal.h"
#include "combat/buffs.h"
#include "combat/damage.h"
#include "combat/resources.h"
#include "content/card_keys.h"
#include "content/game_data.h"
#include "expansion/new_character_data.h"
#include "game/battle_log.h"
#include "game/game.h"

namespace qv {

namespace {

// The static empty object outlives the call, so the returned reference stays valid when the
// character has no configuration row and callers can search or iterate without a null check.
const Value& resource_configs(const Game& g) {
  static const Value empty = Value::object();
  const Value* row = NewCharacterData::RESOURCE_CONFIGS().find(g.run.selected_character);
  return row && row->is_object() ? *row : empty;
}

int64_t config_cap(const Value& config) {
  return get_int(config, "cap", EXPANSION_RESOURCE_DEFAULT_CAP);
}

// A store that is not an object is replaced by an empty one first, because writing by key needs an
// object.
void store_resource(Game& g, std::string_view id, int64_t amount) {
  if (!g.combat.expansion_resources.is_object()) g.combat.expansion_resources = Value::object();
  g.combat.expansion_resources[std::string(id)] = amount;
}

}  // namespace

bool is_expansion_character(const Game& g) {
  const auto& ids = NewCharacterData::CHARACTER_IDS();
  return std::find(ids.begin(), ids.end(), g.run.selected_character) != ids.end();
}

// Returns a copy. An empty result is also how gain_expansion_resource recognises a resource the
// character does not have.
Value expansion_resource_config(const Game& g, std::string_view resource_id) {
  const Value& configs = resource_configs(g);
  auto it = configs.find(resource_id);
  return it != configs.end() && it->is_object() ? *it : Value::object();
}

std::string expansion_resource_name(const Game& g, std::string_view resource_id) {
  const std::string name = get_string(expansion_resource_config(g, resource_id), "name");
  return name.empty() ? std::string(resource_id) : name;
}

int64_t expansion_resource_value(const Game& g, std::string_view resource_id) {
  return std::max<int64_t>(0, get_int(g.combat.expansion_resources, resource_id, 0));
}

int64_t gain_expansion_resource(Game& g, std::string_view resource_id, int64_t amount) {
  // Handled before the configuration lookup, so no cap applies to time; the dial wraps instead.
  if (is_character(g, "clockmaker") && resource_id == "time") {
    const int64_t advance = std::max<int64_t>(0, amount);
    advance_clock(g, advance);
    return advance;
  }
  const Value config = expansion_resource_config(g, resource_id);
  if (config.empty() || amount <= 0) return 0;
  int64_t cap = config_cap(config);
  // The two chess counts limit each other, and the free board room replaces the configured cap.
  // With 5 pieces and 2 pawns, a gain of 3 pawns has the cap 8 - 5 = 3, so it stores 3 and returns
  // 1.
  if (is_character(g, "chessmaster")) {
    if (resource_id == "pawn")
      cap = std::max<int64_t>(0, CHESS_BOARD_SIZE - expansion_resource_value(g, "piece"));
    if (resource_id == "piece")
      cap = std::max<int64_t>(0, CHESS_BOARD_SIZE - expansion_resource_value(g, "pawn"));
  }
  const int64_t held = expansion_resource_value(g, resource_id);
  // A gain never takes away what is held, even when a restored store holds more than the cap.
  const int64_t stored = std::max(held, std::clamp<int64_t>(held + amount, 0, std::max<int64_t>(0, cap)));
  const int64_t gained = stored - held;
  store_resource(g, resource_id, stored);
  if (is_character(g, "chessmaster") && resource_id == "check" && stored >= CHECKMATE_CHECKS) {
    // The counter is reset before the damage call, so code reached from damage_enemy sees 0
    // checks. Checks beyond the third are dropped, and the result still reports the checks added.
    store_resource(g, "check", 0);
    const int64_t dealt = damage_enemy(g, CHECKMATE_DAMAGE);
    add_battle_log(g, "将杀造成 %d 点伤害。", {dealt});
  }
  return gained;
}

// A request above the held amount is not refused: 2 held and 5 asked spends 2. A caller that needs
// the full price must check it beforehand. Negative amounts count as 0.
int64_t spend_expansion_resource(Game& g, std::string_view resource_id, int64_t amount) {
  const int64_t held = expansion_resource_value(g, resource_id);
  const int64_t spent = std::min(held, std::max<int64_t>(0, amount));
  store_resource(g, resource_id, held - spent);
  return spent;
}

// Entries are applied one after another, so an earlier gain can change the room left for a later
// one, as with pawn and piece.
Value gain_expansion_resource_amounts(Game& g, const Value& amounts) {
  Value out = Value::object();
  if (!amounts.is_object()) return out;
  for (const auto& [id, amount] : amounts.items()) {
    out[id] = gain_expansion_resource(g, id, get_int(amounts, id, 0));
  }
  return out;
}

Value pay_expansion_resource_amounts(Game& g, const Value& amounts) {
  Value out = Value::object();
  if (!amounts.is_object()) return out;
  for (const auto& [id, amount] : amounts.items()) {
    out[id] = spend_expansion_resource(g, id, get_int(amounts, id, 0));
  }
  return out;
}

void advance_clock(Game& g, int64_t amount) {
  if (!is_character(g, "clockmaker") || amount <= 0) return;
  int64_t time = expansion_resource_value(g, "time") + amount;
  // One chime for each full turn of the dial: time 10 advanced by 15 gives 25, chimes twice and
  // leaves 1.
  while (time >= CLOCK_TICKS) {
    time -= CLOCK_TICKS;
    // The divisions round down separately: chime 7 and gear 5 give 4 + 2 + 2 = 8.
    const int64_t value =
        4 + expansion_resource_value(g, "chime") / 3 + expansion_resource_value(g, "gear") / 2;
    const int64_t dealt = damage_enemy(g, value);
    gain_player_block(g, value);
    add_battle_log(g, "整点鸣钟造成 %d 点伤害并获得 %d 点格挡。", {dealt, value});
  }
  store_resource(g, "time", time);
}

void shift_clock(Game& g, int64_t amount) {
  if (!is_character(g, "clockmaker") || amount == 0) return;
  if (amount > 0) return advance_clock(g, amount);
  // The remainder of a negative sum is negative or zero, so a full turn is added back when needed:
  // time 2 shifted by -5 gives -3, then 9.
  int64_t time = (expansion_resource_value(g, "time") + amount) % CLOCK_TICKS;
  if (time < 0) time += CLOCK_TICKS;
  store_resource(g, "time", time);
}

bool can_pay_expansion_resource_cost(const Game& g, const Value& card) {
  const Value* cost = card.is_object() && card.contains("resource_cost") ? &card["resource_cost"] : nullptr;
  if (!cost || !cost->is_object()) return true;
  for (const auto& [id, amount] : cost->items()) {
    if (expansion_resource_value(g, id) < get_int(*cost, id, 0)) return false;
  }
  return true;
}

int64_t merchant_card_money_cost(const Game& g, const Value& card) {
  if (!is_character(g, "merchant")) return 0;
  return std::max<int64_t>(0, card_int(card, "merchant_money_cost"));
}

// Other characters have a cost of 0, so they pass whenever merchant_money is not negative.
bool can_pay_merchant_money_cost(const Game& g, const Value& card) {
  return merchant_card_money_cost(g, card) <= g.combat.merchant_money;
}

// Both maps are built from the old fields before they replace them. Walking the configured ids
// adds missing resources at 0 and leaves unknown ones behind.
void sanitize_expansion_resources(Game& g) {
  CombatState& c = g.combat;
  const Value& configs = resource_configs(g);
  Value resources = Value::object();
  for (const auto& [id, config] : configs.items()) {
    const int64_t cap = std::max<int64_t>(0, config_cap(config));
    resources[id] = std::clamp<int64_t>(get_int(c.expansion_resources, id, 0), 0, cap);
  }
  Value each_turn = Value::object();
  if (c.expansion_resource_each_turn.is_object()) {
    for (const auto& [id, amount] : c.expansion_resource_each_turn.items()) {
      if (configs.contains(id))
        each_turn[id] = std::max<int64_t>(0, get_int(c.expansion_resource_each_turn, id, 0));
    }
  }
  c.expansion_resources = std::move(resources);
  c.expansion_resource_each_turn = std::move(each_turn);
}

// Block, energy and resources are given here at once, while damage and draw are only returned, so
// the caller has to apply them.
TalentCardBonus trigger_expansion_talent_card(Game& g, std::string_view card_type) {
  TalentCardBonus bonus;
  if (!is_expansion_character(g)) return bonus;
  const Value talent = Data::character_talent(g.run.selected_character, g.run.selected_buff_id);
  // The empty test keeps a talent without first_card_type from matching an empty card type.
  if (get_string(talent, "first_card_type") != card_type || card_type.empty()) return bonus;
  if (!buff_combat_once(g, "expansion_first_card")) return bonus;

  bonus.damage = std::max<int64_t>(0, get_int(talent, "first_card_damage", 0));
  bonus.draw = std::max<int64_t>(0, get_int(talent, "first_card_draw", 0));
  if (bonus.damage > 0) add_battle_log(g, "天赋首次触发，额外造成 %d 点伤害。", {bonus.damage});
  const int64_t block = std::max<int64_t>(0, get_int(talent, "first_card_block", 0));
  if (block > 0) {
    const int64_t gained = gain_player_block(g, block);
    add_battle_log(g, "天赋首次触发，获得 %d 点格挡。", {gained});
  }
  const int64_t energy = std::max<int64_t>(0, get_int(talent, "first_card_energy", 0));
  if (energy > 0) {
    const int64_t rise = gain_player_energy_capped(g, energy);
    if (rise > 0) add_battle_log(g, "天赋首次触发，恢复 %d 点精力。", {rise});
  }
  const Value resources = get_dict(talent, "first_card_resource");
  for (const auto& [id, amount] : resources.items()) {
    const int64_t gained = gain_expansion_resource(g, id, get_int(resources, id, 0));
    if (gained > 0) {
      add_battle_log(g, "天赋首次触发，获得 %d 层%s。",
                     {gained, localized(g, expansion_resource_name(g, id))});
    }
  }
  return bonus;
}

}  // namespace qv

/*
 * Turns a hand entry into the record it plays as, prices that record and tells which side it aims
 * at. Pricing and targeting read the record they are given, so they need the result of
 * combat_card_value; with the raw entry a suppressed upgrade would still count. Nothing here
 * spends a discount or changes the game.
 */
#include "combat/card_rules.h"

#include <algorithm>
#include <array>

#include "content/game_data.h"
#include "game/game.h"
#include "game/services.h"

namespace qv {
namespace {

// Keys that aim a card at the enemy when they hold a number above 0 (true counts as 1).
constexpr std::array<std::string_view, 19> ENEMY_AMOUNT_KEYS = {
    "damage",
    "vulnerable",
    "burn",
    "paralyze",
    "freeze",
    "poison",
    "stain",
    "random_negative",
    "random_poison",
    "convert_debuffs_to_poison",
    "convert_debuffs_to_stain",
    "detonate_burn_multiplier",
    "paralyze_each_turn",
    "poison_if_enemy_poisoned",
    "static_rune_paralyze",
    "distill_poison_max",
    "catalyze_stain",
    "fourfold_potion_burst",
    "mirror_strongest_element",
};

}  // namespace

Value combat_card_value(const Game& g, const CardEntry& entry) {
  if (g.combat.player_upgrade_suppressed_turns > 0 && get_bool(entry, "upgraded")) {
    Value plain = entry;  // a copy: the hand entry keeps its upgrade
    plain["upgraded"] = false;
    return Data::card_value(plain);
  }
  return Data::card_value(entry);
}

int64_t card_play_cost(const Game& g, const Value& card) {
  const CombatState& c = g.combat;
  const std::string type = get_string(card, "type");
  int64_t cost = get_int(card, "cost");
  if (get_bool(card, "free_play") || (is_character(g, "witch") && c.witch_free_skill_ready && type == "技能"))
    cost = 0;
  // Taxes come after the zero for free cards, so a free skill under a skill tax of 2 and a smear
  // tax costs 3.
  if (type == "技能" && c.player_skill_tax > 0) cost += c.player_skill_tax;
  if (c.player_smear_tax > 0) cost += 1;
  if (c.player_glare > 0 && c.player_cards_played_this_turn == 0) cost += c.player_glare;
  // Clamped here because the talent branch below may not run: cost 1 with a reduction of 3 gives
  // 0, not -2.
  cost = std::max<int64_t>(0, cost - get_int(c.buff_combat_flags, "next_card_cost_reduction"));
  // The ready flag is only read, so pricing a card repeatedly does not use the discount up.
  if (type == "攻击" && c.enemy_turn == 0 && c.talent_first_attack_cost_ready)
    cost = std::max<int64_t>(0, cost - meta_talent_value(g, "first_strike"));
  return cost;
}

std::string_view card_effect_target(const Value& card) {
  if (get_string(card, "type") == "攻击") return "enemy";
  // One positive amount is enough; a key holding 0 or less does not count.
  for (std::string_view key : ENEMY_AMOUNT_KEYS)
    if (get_int(card, key) > 0) return "enemy";
  if (get_bool(card, "clear_enemy_block") || get_bool(card, "double_poison")) return "enemy";
  // Sword marks aim at the enemy by the key alone, whatever its value.
  if (has(card, "sword_mark") || has(card, "spend_sword_mark_max") || get_bool(card, "spend_all_sword_mark"))
    return "enemy";
  return "player";
}

bool card_targets_enemy(const Value& card) {
  return card_effect_target(card) == "enemy";
}

}  // namespace qv

#pragma once
// The starting buff's combat-start and turn-start effects and the base characters' own turn starts.
// Combat start: the buff (awaited), then the witch's passive, then the swordsman's stance. A later
// turn start: relics; priest, ninja, merchant, swordsman; the expansion character; the buff; the draw;
// the witch; the codex.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/task.h"

namespace qv {

struct Game;

// The base buffs with an effect of their own at combat start, and those acting at each turn start.
inline constexpr std::array<std::string_view, 24> COMBAT_START_BUFFS = {
    "witch_toad_pact",          "witch_cat_pact",
    "witch_raven_pact",         "witch_stoat_pact",
    "witch_potion_case",        "witch_overcharge",
    "witch_primal_cauldron",    "witch_grandmothers_forbidden_recipe",
    "priest_opening_prayer",    "priest_holy_water_guard",
    "priest_morning_bell",      "priest_penitence_insight",
    "priest_undying_hymn",      "ninja_hidden_blade",
    "ninja_prepared_kill_zone", "ninja_smoke_opening",
    "ninja_light_step",         "merchant_liquid_cash",
    "merchant_small_warehouse", "merchant_credit_line",
    "swordsman_trial_edge",     "swordsman_gather_momentum",
    "swordsman_first_mark",     "swordsman_first_flash",
};
inline constexpr std::array<std::string_view, 4> TURN_START_BUFFS = {
    "priest_dawn_codex", "merchant_compound_ledger", "merchant_flexible_turnover", "swordsman_still_water"};

// Each does nothing for another character.
void apply_priest_turn_start_effects(Game& g);
void apply_ninja_turn_start_effects(Game& g);
void apply_merchant_turn_start_effects(Game& g);
// Answers the cards the vigil stance drew.
int64_t apply_swordsman_turn_start_effects(Game& g);
void apply_witch_turn_start_effects(Game& g);
// The buff's turn-start rows; `turn_number` is 1 at combat start, then enemy_turn + 1.
void apply_buff_turn_start_effects(Game& g, int64_t turn_number);
// The starting buff at combat start: the expansion opening, the buff's own row, then the turn-start
// effects of turn 1. Nothing at all without a buff.
Task<void> apply_combat_start_buff(Game& g);

}  // namespace qv

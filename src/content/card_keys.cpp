/*
 * Describes the keys a card record can hold in one ordered table, and reads records with that
 * table's help. key_index maps names to table rows, find_card_key looks a name up in it, and
 * card_int goes through find_card_key to learn what a missing number stands for. The other readers
 * work from the kind their caller asks for and don't consult the table. They all tolerate bad
 * data: a value of the wrong kind is read like a missing one. value_has_kind is the strict
 * counterpart, which tells whether a stored value really has the kind its row declares.
 */
#include "content/card_keys.h"

#include <unordered_map>

namespace qv {

namespace {

using F = KeyFamily;
using K = KeyKind;

// name, family, kind, default, required, presence switch, expansion only, upgrade key, placeholder
const std::vector<CardKey> kKeys = {
    {"name", F::identity, K::text, 0, true, false, false, false, false},
    {"type", F::identity, K::text, 0, true, false, false, false, false},
    {"cost", F::identity, K::whole, 0, true, false, false, true, false},
    {"rarity", F::identity, K::text, 0, true, false, false, false, false},
    {"desc", F::identity, K::text, 0, true, false, false, true, false},
    {"upgrade", F::identity, K::record, 0, false, false, false, false, false},
    {"route_tags", F::identity, K::id_list, 0, false, false, false, false, false},
    {"route_id", F::identity, K::text, 0, false, false, true, false, false},
    {"archetype_id", F::identity, K::text, 0, false, false, true, false, false},
    {"archetype", F::identity, K::text, 0, false, false, true, false, false},
    {"shared", F::identity, K::flag, 0, false, false, true, false, false},
    {"character_resource", F::identity, K::text, 0, false, false, true, false, false},
    {"exhaust", F::pile_routing, K::flag, 0, false, false, false, true, false},
    {"retain", F::pile_routing, K::flag, 0, false, false, false, true, false},
    {"all_enemies", F::pile_routing, K::flag, 0, false, false, false, false, false},
    {"damage", F::attack, K::whole, 0, false, true, false, true, false},
    {"hits", F::attack, K::whole, 1, false, false, false, false, true},
    {"ignore_block", F::attack, K::flag, 0, false, false, false, false, false},
    {"ignore_block_if_poisoned", F::attack, K::flag, 0, false, false, false, false, false},
    {"discard_bonus", F::attack, K::whole, 0, false, true, false, false, false},
    {"missing_hp_damage_ratio", F::attack, K::whole, 0, false, true, false, true, true},
    {"missing_hp_damage_cap", F::attack, K::whole, 0, false, false, false, true, true},
    {"heal_on_damage", F::attack, K::whole, 0, false, false, false, true, true},
    {"strength", F::attack, K::whole, 0, false, false, false, false, false},
    {"block", F::block, K::whole, 0, false, false, false, true, false},
    {"persistent_block", F::block, K::whole, 0, false, false, false, true, false},
    {"block_per_healed", F::block, K::whole, 0, false, false, false, false, true},
    {"block_per_enemy_element", F::block, K::whole, 0, false, false, false, true, true},
    {"overflow_healing_to_block", F::block, K::flag, 0, false, false, false, false, false},
    {"heal", F::healing, K::whole, 0, false, true, false, true, false},
    {"draw_if_full", F::healing, K::whole, 0, false, false, false, true, true},
    {"draw_if_healed", F::healing, K::whole, 0, false, false, false, false, true},
    {"low_hp_heal", F::healing, K::whole, 0, false, false, false, true, true},
    {"regeneration", F::healing, K::whole, 0, false, false, false, true, true},
    {"lose_hp", F::healing, K::whole, 0, false, false, false, true, true},
    {"faith_loss", F::healing, K::whole, 0, false, false, false, false, true},
    {"vulnerable", F::enemy_statuses, K::whole, 0, false, false, false, true, true},
    {"burn", F::enemy_statuses, K::whole, 0, false, false, false, true, true},
    {"paralyze", F::enemy_statuses, K::whole, 0, false, false, false, false, true},
    {"freeze", F::enemy_statuses, K::whole, 0, false, false, false, true, true},
    {"poison", F::enemy_statuses, K::whole, 0, false, false, false, true, true},
    {"stain", F::enemy_statuses, K::whole, 0, false, false, false, true, true},
    {"stain_repeats", F::enemy_statuses, K::whole, 1, false, false, false, false, false},
    {"poison_if_enemy_poisoned", F::enemy_statuses, K::whole, 0, false, false, false, true, true},
    {"clear_enemy_block", F::enemy_statuses, K::flag, 0, false, false, false, false, false},
    {"burn_if_present", F::enemy_statuses, K::whole, 0, false, false, false, true, false},
    {"double_burn", F::enemy_statuses, K::flag, 0, false, false, false, false, false},
    {"double_poison", F::enemy_statuses, K::flag, 0, false, false, false, false, false},
    {"double_stain", F::enemy_statuses, K::flag, 0, false, false, false, false, false},
    {"detonate_burn_multiplier", F::enemy_statuses, K::whole, 0, false, false, false, true, false},
    {"catalyze_stain", F::enemy_statuses, K::whole, 0, false, false, false, true, true},
    {"convert_debuffs_to_stain", F::enemy_statuses, K::flag, 0, false, false, false, false, false},
    {"distill_poison_max", F::enemy_statuses, K::whole, 0, false, false, false, false, false},
    {"random_negative", F::enemy_statuses, K::whole, 0, false, false, false, true, true},
    {"paralyze_each_turn", F::enemy_statuses, K::whole, 0, false, false, false, false, false},
    {"static_rune_cycle", F::enemy_statuses, K::flag, 0, false, false, false, false, false},
    {"static_rune_paralyze", F::enemy_statuses, K::whole, 0, false, false, false, true, true},
    {"static_rune_draw", F::enemy_statuses, K::whole, 0, false, false, false, true, true},
    {"fourfold_potion_burst", F::enemy_statuses, K::whole, 0, false, false, false, true, true},
    {"mirror_strongest_element", F::enemy_statuses, K::whole, 0, false, false, false, true, true},
    {"witch_oversaturate", F::enemy_statuses, K::flag, 0, false, false, false, false, false},
    {"venom_blade", F::enemy_statuses, K::whole, 0, false, false, false, false, true},
    {"draw", F::draws, K::whole, 0, false, false, false, true, true},
    {"energy", F::draws, K::whole, 0, false, false, false, true, true},
    {"generate_shuriken", F::draws, K::whole, 0, false, false, false, true, true},
    {"exhaust_hand_card", F::follow_up_choices, K::whole, 0, false, false, false, false, false},
    {"choose_hand_exhaust", F::follow_up_choices, K::text, 0, false, false, false, false, false},
    {"choose_hand_retain", F::follow_up_choices, K::flag, 0, false, false, false, false, false},
    {"discard_hand", F::follow_up_choices, K::whole, 0, false, false, false, true, false},
    {"choose_discard_exhaust", F::follow_up_choices, K::whole, 0, false, false, false, false, false},
    {"block_per_discard_exhausted", F::follow_up_choices, K::whole, 0, false, false, false, true, true},
    {"choice_draw", F::follow_up_choices, K::whole, 0, false, false, false, true, true},
    {"choose_familiar", F::follow_up_choices, K::text, 0, false, false, false, false, false},
    {"familiar_choice_count", F::follow_up_choices, K::whole, 1, false, false, false, true, true},
    {"command_after_summon", F::follow_up_choices, K::whole, 0, false, false, false, true, false},
    {"summon_familiar", F::witch_familiars, K::text, 0, false, false, false, false, false},
    {"command_familiar", F::witch_familiars, K::whole, 0, false, false, false, false, true},
    {"command_if_familiar", F::witch_familiars, K::whole, 0, false, false, false, false, false},
    {"familiar_auto_bonus", F::witch_familiars, K::whole, 0, false, false, false, false, false},
    {"familiar_command_multiplier", F::witch_familiars, K::whole, 0, false, false, false, false, false},
    {"familiar_choir_repeats", F::witch_familiars, K::whole, 0, false, false, false, true, true},
    {"familiar_command_tutor", F::witch_familiars, K::whole, 0, false, false, false, true, true},
    {"refresh_familiar_auto", F::witch_familiars, K::flag, 0, false, false, false, false, false},
    {"dismiss_familiar", F::witch_familiars, K::flag, 0, false, false, false, false, false},
    {"damage_if_familiar_dismissed", F::witch_familiars, K::whole, 0, false, false, false, true, true},
    {"gain_instability", F::witch_instability, K::whole, 0, false, false, false, true, true},
    {"stabilize", F::witch_instability, K::whole, 0, false, false, false, true, true},
    {"stabilize_all", F::witch_instability, K::flag, 0, false, false, false, false, false},
    {"cost_reduction_if_stabilized", F::witch_instability, K::whole, 0, false, false, false, true, true},
    {"conditional_instability_draw", F::witch_instability, K::flag, 0, false, false, false, false, false},
    {"damage_per_instability_spent", F::witch_instability, K::whole, 0, false, false, false, true, true},
    {"block_per_instability_spent", F::witch_instability, K::whole, 0, false, false, false, true, true},
    {"burn_per_instability_spent", F::witch_instability, K::whole, 0, false, false, false, false, false},
    {"stain_per_instability_spent", F::witch_instability, K::whole, 0, false, false, false, false, false},
    {"energy_per_instability_pair", F::witch_instability, K::whole, 0, false, false, false, false, true},
    {"damage_per_current_instability", F::witch_instability, K::whole, 0, false, false, false, true, true},
    {"inverse_instability_block", F::witch_instability, K::whole, 0, false, true, false, true, true},
    {"block_lost_per_instability", F::witch_instability, K::whole, 0, false, false, false, false, true},
    {"minimum_block", F::witch_instability, K::whole, 0, false, false, false, true, true},
    {"instability_draw_each_turn", F::witch_instability, K::whole, 0, false, false, false, false, false},
    {"instability_waiver", F::witch_instability, K::flag, 0, false, false, false, false, false},
    {"command_on_instability_limit", F::witch_instability, K::whole, 0, false, false, false, true, false},
    {"forbidden_page", F::witch_instability, K::whole, 0, false, false, false, false, false},
    {"witch_codex", F::witch_instability, K::whole, 0, false, false, false, false, false},
    {"prayer", F::priest, K::whole, 0, false, false, false, true, true},
    {"prayer_each_turn", F::priest, K::whole, 0, false, false, false, false, true},
    {"prayer_threshold", F::priest, K::whole, 0, false, true, false, true, true},
    {"prayer_spend", F::priest, K::whole, 0, false, false, false, true, true},
    {"conditional_draw", F::priest, K::whole, 0, false, false, false, true, true},
    {"conditional_energy", F::priest, K::whole, 0, false, false, false, false, true},
    {"fallback_prayer", F::priest, K::whole, 0, false, false, false, false, true},
    {"penance", F::priest, K::whole, 0, false, false, false, true, true},
    {"penance_each_turn", F::priest, K::whole, 0, false, false, false, false, true},
    {"spend_penance_max", F::priest, K::whole, 0, false, false, false, true, true},
    {"draw_per_penance_spent", F::priest, K::whole, 0, false, false, false, false, false},
    {"combo_threshold", F::ninja, K::whole, 999, false, false, false, true, true},
    {"combo_damage_bonus", F::ninja, K::whole, 0, false, false, false, false, true},
    {"combo_hits_bonus", F::ninja, K::whole, 0, false, false, false, false, true},
    {"combo_block_bonus", F::ninja, K::whole, 0, false, false, false, true, true},
    {"combo_draw", F::ninja, K::whole, 0, false, false, false, false, true},
    {"combo_energy", F::ninja, K::whole, 0, false, false, false, false, true},
    {"trap", F::ninja, K::whole, 0, false, false, false, true, true},
    {"trap_each_turn", F::ninja, K::whole, 0, false, false, false, false, true},
    {"merchant_money_gain", F::merchant, K::whole, 0, false, false, false, true, true},
    {"merchant_money_cost", F::merchant, K::whole, 0, false, false, false, true, true},
    {"goods", F::merchant, K::whole, 0, false, false, false, true, true},
    {"spend_goods_max", F::merchant, K::whole, 0, false, false, false, true, true},
    {"spend_all_goods", F::merchant, K::flag, 0, false, false, false, false, false},
    {"draw_per_goods_spent", F::merchant, K::whole, 0, false, false, false, false, false},
    {"profit_per_goods_spent", F::merchant, K::whole, 0, false, false, false, true, false},
    {"goods_threshold", F::merchant, K::whole, 0, false, true, false, false, true},
    {"goods_conditional_draw", F::merchant, K::whole, 0, false, false, false, false, true},
    {"fallback_goods", F::merchant, K::whole, 0, false, false, false, false, true},
    {"debt", F::merchant, K::whole, 0, false, false, false, true, true},
    {"repay_debt_max", F::merchant, K::whole, 0, false, false, false, true, true},
    {"repay_all_debt", F::merchant, K::flag, 0, false, false, false, false, false},
    {"credit", F::merchant, K::whole, 0, false, false, false, true, false},
    {"merchant_interest", F::merchant, K::whole, 0, false, false, false, true, false},
    {"merchant_supply", F::merchant, K::whole, 0, false, false, false, true, false},
    {"merchant_dividend_rate", F::merchant, K::whole, 0, false, true, false, true, true},
    {"merchant_dividend_cap", F::merchant, K::whole, 0, false, false, false, true, true},
    {"set_stance", F::swordsman, K::text, 0, false, false, false, false, false},
    {"cycle_stance", F::swordsman, K::flag, 0, false, false, false, false, false},
    {"sword_intent", F::swordsman, K::whole, 0, false, false, false, true, true},
    {"counter", F::swordsman, K::whole, 0, false, false, false, true, true},
    {"sword_mark", F::swordsman, K::whole, 0, false, false, false, true, true},
    {"sword_mark_each_turn", F::swordsman, K::whole, 0, false, false, false, false, true},
    {"spend_sword_mark_max", F::swordsman, K::whole, 0, false, false, false, true, true},
    {"paralyze_per_sword_mark_spent", F::swordsman, K::whole, 0, false, false, false, false, true},
    {"condition", F::condition, K::text, 0, false, false, false, false, false},
    {"condition_value", F::condition, K::whole_or_stance, 0, false, false, false, false, true},
    {"condition_effects", F::condition, K::record, 0, false, false, false, false, false},
    {"resource_cost", F::expansion_resources, K::record, 0, false, false, true, false, false},
    {"resource_gain", F::expansion_resources, K::record, 0, false, false, true, true, false},
    {"spend_resource", F::expansion_resources, K::text, 0, false, false, true, false, false},
    {"spend_resource_max", F::expansion_resources, K::whole, 0, false, false, true, true, false},
    {"damage_per_resource_spent", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"hits_per_resource_spent", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"block_per_resource_spent", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"draw_per_resource_spent", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"heal_per_resource_spent", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"energy_if_resource_spent", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"damage_per_resource", F::expansion_resources, K::record, 0, false, false, true, false, false},
    {"resource_scaling_cap", F::expansion_resources, K::whole, kNoCap, false, false, true, false, false},
    {"resource_convert", F::expansion_resources, K::record, 0, false, false, true, false, false},
    {"firearm_shot", F::expansion_resources, K::flag, 0, false, false, true, false, false},
    {"precision_threshold", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"precision_damage", F::expansion_resources, K::whole, 0, false, false, true, true, false},
    {"reload_shells", F::expansion_resources, K::whole, 0, false, false, true, true, false},
    {"powder_round", F::expansion_resources, K::flag, 0, false, false, true, false, false},
    {"powder_fuse", F::expansion_resources, K::whole, 0, false, false, true, true, false},
    {"clock_target", F::expansion_resources, K::whole, 0, false, true, true, false, false},
    {"clock_bonus_damage", F::expansion_resources, K::whole, 0, false, false, true, true, false},
    {"clock_bonus_block", F::expansion_resources, K::whole, 0, false, false, true, true, false},
    {"clock_shift", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"chime_now", F::expansion_resources, K::flag, 0, false, false, true, false, false},
    {"schedule_effect", F::expansion_resources, K::record, 0, false, false, true, true, false},
    {"accelerate_schedule", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"formation_block_per_pawn", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"promote_pawns", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"promotion_damage", F::expansion_resources, K::whole, 0, false, false, true, true, false},
    {"chess_check", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"chess_check_on_intent", F::expansion_resources, K::id_list, 0, false, false, true, false, false},
    {"chess_fallback_pawn", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"explore_mode", F::expansion_resources, K::text, 0, false, false, true, false, false},
    {"explore_treasure", F::expansion_resources, K::whole, 1, false, false, true, true, false},
    {"extinguish_torch", F::expansion_resources, K::flag, 0, false, false, true, false, false},
    {"relight_torch", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"dark_bonus_damage", F::expansion_resources, K::whole, 0, false, false, true, true, false},
    {"dark_bonus_block", F::expansion_resources, K::whole, 0, false, false, true, true, false},
    {"dark_bonus_draw", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"astrology_aspect", F::expansion_resources, K::text, 0, false, false, true, false, false},
    {"phase_bonus", F::expansion_resources, K::record, 0, false, false, true, true, false},
    {"astrology_shift", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"astrology_set_phase", F::expansion_resources, K::text, 0, false, false, true, false, false},
    {"astrology_lock", F::expansion_resources, K::whole, 0, false, false, true, false, false},
    {"astrology_forecast", F::expansion_resources, K::text, 0, false, false, true, false, false},
    {"music_note", F::expansion_resources, K::text, 0, false, false, true, false, false},
    {"music_repeat_last", F::expansion_resources, K::flag, 0, false, false, true, false, false},
    {"music_wild", F::expansion_resources, K::flag, 0, false, false, true, false, false},
    {"music_rest", F::expansion_resources, K::flag, 0, false, false, true, false, false},
    {"music_double_note", F::expansion_resources, K::flag, 0, false, false, true, false, false},
};

// Maps a key name to its row in kKeys, so that a lookup doesn't scan the table; this counts
// because each card_int call makes one. The map owns neither names nor rows. Its views and
// pointers refer to kKeys, which is const and so keeps its elements in place; a table that could
// grow would leave them dangling.
const std::unordered_map<std::string_view, const CardKey*>& key_index() {
  // A local static is filled on the first call and then reused, and the language makes concurrent
  // first calls wait for that one build. The lambda lets the finished map be const.
  static const auto index = [] {
    std::unordered_map<std::string_view, const CardKey*> m;
    // The loop variable must be a reference: with a copy, &k would point at a local that is gone
    // after the step. emplace keeps an existing entry, so if a name stood twice in the table,
    // lookups would find the earlier row while card_keys would still list both.
    for (const CardKey& k : kKeys) m.emplace(k.name, &k);
    return m;
  }();
  return index;
}

}  // namespace

// Gives the whole table in its written order, which the hash map behind find_card_key can't offer.
// Use this one to walk the keys with a stable order and find_card_key to get at a single row. The
// reference is to the table itself, so nothing is copied.
const std::vector<CardKey>& card_keys() {
  return kKeys;
}

// Returns a borrowed row that the caller must not free, or null for a name the table doesn't hold.
// The match is exact, including case. For example, "hits" leads to a row with default 1, while
// "Hits" gives null. Callers have to handle null, as card_int does by falling back to 0.
const CardKey* find_card_key(std::string_view name) {
  const auto& index = key_index();
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

// The name is a view of a string literal, so it stays valid for the whole run and can be kept
// without a copy. The switch has no default branch on purpose of coverage: compilers that warn
// about unhandled enumerators can then point here when a kind is added.
std::string_view key_kind_name(KeyKind kind) {
  switch (kind) {
    case K::whole:
      return "whole";
    case K::flag:
      return "flag";
    case K::text:
      return "text";
    case K::id_list:
      return "id list";
    case K::record:
      return "record";
    case K::whole_or_stance:
      return "whole or stance";
  }
  // Reached when kind matches none of the cases, for instance after a cast from a stray integer.
  // Without this return the function would run off its end, which is undefined behaviour.
  return "";
}

// Works like key_kind_name, with one label per family and views of literals. The labels are words
// with spaces, not the enumerator names: pile_routing becomes "pile routing" and follow_up_choices
// becomes "follow-up choices". Code that compares a label must use that spelling, and a new family
// needs its case here.
std::string_view key_family_name(KeyFamily family) {
  switch (family) {
    case F::identity:
      return "identity";
    case F::pile_routing:
      return "pile routing";
    case F::attack:
      return "attack";
    case F::block:
      return "block";
    case F::healing:
      return "healing";
    case F::enemy_statuses:
      return "enemy statuses";
    case F::draws:
      return "draws";
    case F::follow_up_choices:
      return "follow-up choices";
    case F::witch_familiars:
      return "witch familiars";
    case F::witch_instability:
      return "witch instability";
    case F::priest:
      return "priest";
    case F::ninja:
      return "ninja";
    case F::merchant:
      return "merchant";
    case F::swordsman:
      return "swordsman";
    case F::condition:
      return "condition";
    case F::expansion_resources:
      return "expansion resources";
  }
  return "";
}

// Builds the value a key stands for when a record lacks it, in the key's own kind, so the result
// passes value_has_kind for that kind. It sees the row alone and no record. That is why it can't
// give the note card_string derives for "music_note", which depends on the card's type; for that
// key it returns the plain text default.
Value key_default(const CardKey& key) {
  switch (key.kind) {
    case K::whole:
    // A key that may hold a number or a stance name defaults to the number, so both kinds share
    // default_int. This is the one branch where the table's default column counts:
    // "combo_threshold" gives 999, and "resource_scaling_cap" gives kNoCap. The kinds below ignore
    // that column, which is why their rows can leave it at 0.
    case K::whole_or_stance:
      return key.default_int;
    case K::flag:
      return false;
    case K::text:
      return "";
    // An empty list, not a missing value, so a caller can loop over the result without a test for
    // its kind first. The empty record below serves the same end for lookups.
    case K::id_list:
      return Value::array();
    case K::record:
      return Value::object();
  }
  return Value();
}

// Checks the kind of a stored value and nothing more: no range, no known ids, no check of what a
// record holds inside. It is stricter than the readers below. A value that fails here may still be
// read, with the default or with part of its content, so passing the readers is no proof that the
// data is well formed.
bool value_has_kind(const Value& v, KeyKind kind) {
  switch (kind) {
    case K::whole:
      // Asks for an integer, not just a number, so 2.5 fails, and so does 2.0 stored as a
      // floating-point value. card_int is looser and takes any number.
      return v.is_number_integer();
    case K::flag:
      return v.is_boolean();
    case K::text:
      return v.is_string();
    case K::id_list:
      // The array test must come first, since the loop is meant for elements of a list. One
      // element that isn't text fails the whole list, so ["a", 3] is refused. An empty list passes
      // because the loop finds nothing to object to.
      if (!v.is_array()) return false;
      for (const Value& e : v) {
        if (!e.is_string()) return false;
      }
      return true;
    case K::record:
      return v.is_object();
    case K::whole_or_stance:
      // Either form passes, so a caller still has to find out which one it holds. Reading a stance
      // name with card_int yields the default, and reading a number with card_string yields the
      // text fallback; neither reports the mismatch.
      return v.is_number_integer() || v.is_string();
  }
  return false;
}

// Tells a stored value from a missing one, which card_int can't do: a record with "damage" at 0
// and one without "damage" both read as 0 there. Keys whose mere presence switches something on
// need this test. merchant_upgrade relies on it as well, to raise just the keys a row holds. The
// value's kind isn't looked at, so true doesn't promise that a reader will accept it.
bool has_key(const Value& rec, std::string_view key) {
  return find_field(rec, key) != nullptr;
}

// Reads a number, with the table supplying the answer when the key is missing or holds something
// else. A record without "hits" reads as 1 and one without "combo_threshold" as 999, so a caller
// shouldn't assume that absence means 0. A stored number wins over the default, even a stored 0.
// The result isn't clamped: a negative number comes back negative, and limits are left to the
// caller.
int64_t card_int(const Value& rec, std::string_view key) {
  const CardKey* k = find_card_key(key);
  // A name outside the table has no row to take a default from, so it falls back to 0. A misspelt
  // key therefore reads as 0 without any error.
  int64_t def = k ? k->default_int : 0;
  const Value* v = find_field(rec, key);
  // Covers both a missing key and a value such as text or a boolean. After this test the field is
  // known to hold a number, so get_int is handed def just to complete the call.
  if (!v || !v->is_number()) return def;
  return get_int(rec, key, def);
}

// True needs the key to be present with the boolean true. The number 1 and the text "true" both
// read as false, and so does a missing key, which makes this the same rule card_entry_flag applies
// to card entries. The boolean test has to stand before get<bool>, which would otherwise be asked
// to convert another kind.
bool card_flag(const Value& rec, std::string_view key) {
  const Value* v = find_field(rec, key);
  return v && v->is_boolean() && v->get<bool>();
}

// Returns a copy, so the result may outlive the record. Stored text comes back as it is, with no
// check that it is one of the values the key expects. Text keys have no default in the table that
// this function consults; the one key with a fallback of its own is "music_note", handled below.
std::string card_string(const Value& rec, std::string_view key) {
  const Value* v = find_field(rec, key);
  if (v && v->is_string()) return v->get<std::string>();
  // Reached when the card stores no note as text, so an explicit note takes precedence. The note
  // then follows from the card's type: attack gives "zhi", defence gives "yu" and skill gives
  // "gong". The type is compared with the Chinese words used in the card data, so changing those
  // words there means changing them here. Any other type falls through to the common return.
  if (key == "music_note") {
    std::string type = get_string(rec, "type");
    if (type == "攻击") return "zhi";
    if (type == "防御") return "yu";
    if (type == "技能") return "gong";
  }
  return "";
}

// Collects the texts of a list into copies, in stored order. Repeated ids stay in, so a caller
// that wants each once must filter them, as merchant_route_tags does for its routes. A missing key
// and a value that isn't a list both give an empty vector, which a caller can't tell apart from a
// stored empty list.
std::vector<std::string> card_id_list(const Value& rec, std::string_view key) {
  std::vector<std::string> out;
  const Value* v = find_field(rec, key);
  if (!v || !v->is_array()) return out;
  for (const Value& e : *v) {
    // Drops an element that isn't text and keeps the rest: ["a", 3, "b"] gives "a" and "b", where
    // value_has_kind would refuse the whole list. Positions in the result may therefore differ
    // from those in the record.
    if (e.is_string()) out.push_back(e.get<std::string>());
  }
  return out;
}

// Lends the nested record instead of copying it. The reference points into rec, so rec must
// outlive it and the field must not be replaced or erased meanwhile; don't pass a temporary and
// keep the result. A missing field or one that isn't an object gives an empty record, so a caller
// can search the result without a null test.
const Value& card_record(const Value& rec, std::string_view key) {
  // Static because the function returns a reference: a plain local would be gone by the time the
  // caller used it. One object serves all misses, and const keeps a caller from filling it for the
  // others.
  static const Value empty = Value::object();
  const Value* v = find_field(rec, key);
  return v && v->is_object() ? *v : empty;
}

}  // namespace qv

/*
 * Turns a card text with "{name}" placeholders into the text shown, using the numbers and strings
 * of one card record. fill_card_template copies the plain text through and looks up each name in a
 * table built once from kFixed and kListed, then in the record itself. Names in that table always
 * yield a number, while other names may yield a number or a string, or stay as written.
 * number_text gives the numbers their form, so whole values show no decimal point. Nothing here
 * changes the record, and the lookup table is the only state kept between calls.
 */
#include "content/card_text.h"

#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

namespace qv {

namespace {

// Placeholders that name another field, or that always read a number.
const std::pair<std::string_view, std::string_view> kFixed[] = {
    {"d", "damage"},
    {"b", "block"},
    {"h", "heal"},
    {"burn", "burn"},
    {"paralyze", "paralyze"},
    {"freeze", "freeze"},
    {"poison", "poison"},
    {"stain", "stain"},
    {"vulnerable", "vulnerable"},
    {"energy", "energy"},
    {"multiplier", "detonate_burn_multiplier"},
    {"burn_bonus", "burn_if_present"},
    {"random_negative", "random_negative"},
    {"draw", "draw"},
    {"duration", "persistent_block"},
    {"random_poison", "random_poison"},
};

// Resource keys whose placeholder reads 0 when the card lacks the field.
const std::string_view kListed[] = {
    // priest, ninja and merchant
    "heal_on_damage",
    "low_hp_heal",
    "regeneration",
    "draw_if_healed",
    "missing_hp_damage_ratio",
    "missing_hp_damage_cap",
    "block_per_healed",
    "draw_if_full",
    "prayer",
    "damage_per_prayer",
    "block_per_prayer",
    "damage_per_faith",
    "block_per_faith",
    "heal_per_faith",
    "faith_scaling_divisor",
    "faith_scaling_cap",
    "faith_loss",
    "spend_prayer_max",
    "damage_per_prayer_spent",
    "block_per_prayer_spent",
    "prayer_each_turn",
    "prayer_threshold",
    "prayer_spend",
    "conditional_draw",
    "conditional_energy",
    "fallback_prayer",
    "prayer_cap",
    "hits",
    "combo_threshold",
    "combo_damage_bonus",
    "combo_hits_bonus",
    "combo_block_bonus",
    "combo_draw",
    "combo_energy",
    "block_per_combo",
    "generate_shuriken",
    "hits_cap",
    "venom_blade",
    "damage_per_enemy_poison",
    "enemy_poison_damage_cap",
    "poison_if_enemy_poisoned",
    "consume_poison_max",
    "damage_per_poison_consumed",
    "profit",
    "goods",
    "profit_on_damage",
    "merchant_money_gain",
    "merchant_money_cost",
    "merchant_money_spend_max",
    "merchant_money_on_damage",
    "damage_per_merchant_money_spent",
    "block_per_merchant_money_spent",
    "lose_hp",
    "spend_profit_max",
    "damage_per_profit_spent",
    "draw_per_profit_spent",
    "profit_energy_threshold",
    "profit_energy",
    "block_per_profit_spent",
    "merchant_interest",
    "merchant_dividend_rate",
    "merchant_dividend_cap",
    "damage_per_goods",
    "goods_scaling_cap",
    "block_per_goods",
    "spend_goods_max",
    "draw_per_goods_spent",
    "profit_per_goods_spent",
    "damage_per_goods_spent",
    "merchant_supply",
    "goods_threshold",
    "goods_conditional_draw",
    "fallback_goods",
    "block_per_goods_spent",
    // swordsman
    "sword_intent",
    "damage_per_sword_intent",
    "sword_intent_scaling_cap",
    "spend_sword_intent_max",
    "damage_per_sword_intent_spent",
    "draw_per_sword_intent_spent",
    "block_per_sword_intent",
    "sword_intent_cap",
    "counter",
    "block_per_counter",
    "counter_scaling_cap",
    "damage_per_counter",
    "spend_counter_max",
    "damage_per_counter_spent",
    "counter_cap",
    // witch
    "command_familiar",
    "familiar_choice_count",
    "gain_instability",
    "stabilize",
    "block_per_instability_spent",
    "damage_per_instability_spent",
    "energy_per_instability_pair",
    "choice_draw",
    "block_per_discard_exhausted",
    "static_rune_paralyze",
    "static_rune_draw",
    "distill_poison_max",
    "block_per_enemy_element",
    "damage_per_current_instability",
    "cost_reduction_if_stabilized",
    "fourfold_potion_burst",
    "familiar_command_tutor",
    "damage_if_familiar_dismissed",
    "familiar_choir_repeats",
    "mirror_strongest_element",
    "inverse_instability_block",
    "block_lost_per_instability",
    "minimum_block",
    // route keys
    "heal_per_prayer",
    "block_per_counter_spent",
    "penance",
    "spend_penance_max",
    "damage_per_penance_spent",
    "block_per_penance_spent",
    "heal_per_penance_spent",
    "draw_per_penance_spent",
    "penance_each_turn",
    "penance_cap",
    "trap",
    "spend_trap_max",
    "damage_per_trap_spent",
    "block_per_trap_spent",
    "trap_each_turn",
    "trap_cap",
    "damage_per_trap",
    "block_per_trap",
    "trap_scaling_cap",
    "debt",
    "damage_per_debt",
    "block_per_debt",
    "debt_scaling_cap",
    "repay_debt_max",
    "damage_per_debt_repaid",
    "block_per_debt_repaid",
    "heal_per_debt_repaid",
    "sword_mark",
    "damage_per_sword_mark",
    "sword_mark_scaling_cap",
    "spend_sword_mark_max",
    "damage_per_sword_mark_spent",
    "block_per_sword_mark_spent",
    "paralyze_per_sword_mark_spent",
    "draw_per_sword_mark_spent",
    "sword_mark_each_turn",
};

// Placeholder name -> the field whose number it shows, for the fixed and the listed placeholders.
const std::unordered_map<std::string_view, std::string_view>& numeric_placeholders() {
  // Built on the first call and shared by later ones. The map's string_view keys and values stay
  // valid because they point at string literals.
  static const auto map = [] {
    std::unordered_map<std::string_view, std::string_view> m;
    // The fixed names must go in first: emplace leaves an existing entry alone, so a name in both
    // lists keeps the field given by kFixed, and a repeat within kListed does no harm.
    for (const auto& [name, field] : kFixed) m.emplace(name, field);
    for (std::string_view key : kListed) m.emplace(key, key);  // a fixed name keeps its field
    return m;
  }();
  return map;
}

// Expects a number, since get<double> throws on other types; both callers test is_number first.
// The unsigned test comes first because is_number_integer is also true for unsigned values, and
// one above the int64_t maximum would come out negative through the signed branch.
std::string number_text(const Value& v) {
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  double d = v.get<double>();
  // A whole double prints as an integer, so 3.0 gives "3". The 9.0e15 bound lies below 2^53, where
  // doubles hold whole numbers exactly, and keeps the cast well inside int64_t.
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) {
    return std::to_string(static_cast<int64_t>(d));
  }
  // Infinity and NaN must leave here, or the formatting below would put "inf" or "nan" into the
  // card text.
  if (!std::isfinite(d)) return "0";
  // At most two decimals, no trailing zeros: 1.5 -> "1.5", 0.125 -> "0.13".
  std::string s = fmt::format("{:.2f}", d);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The point stops the zero stripping before it reaches the whole part: 100.004 becomes "100.00",
  // then "100.", then "100".
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A small negative value can round to zero and keep its sign: -0.001 becomes "-0.00", is
  // stripped to "-0", and reads as "0".
  return s == "-0" ? "0" : s;
}

}  // namespace

// Makes one pass from left to right. `pos` marks the first byte not yet written to `out`, and each
// turn of the loop handles one closed placeholder. Searching by byte suits UTF-8, where the bytes
// of a Chinese character never equal a brace.
std::string fill_card_template(std::string_view tmpl, const Value& record) {
  const auto& numeric = numeric_placeholders();
  std::string out;
  out.reserve(tmpl.size() + 16);
  size_t pos = 0;
  while (pos < tmpl.size()) {
    size_t open = tmpl.find('{', pos);
    if (open == std::string_view::npos) break;
    // The search starts after the opening brace, so a stray "}" earlier in the text is plain text.
    // An opening brace that is never closed ends the loop, and the tail is copied as it stands.
    size_t close = tmpl.find('}', open + 1);
    if (close == std::string_view::npos) break;
    // The placeholder is the innermost braces: "{{d}" keeps its first brace as text.
    size_t inner = tmpl.rfind('{', close);
    // `inner` is never before `open`, since rfind meets that brace at the latest, so the length
    // cannot underflow. For "{{d}", open is 0, inner is 1 and close is 3: one brace is copied and
    // the name is "d".
    out.append(tmpl.substr(pos, inner - pos));
    std::string_view name = tmpl.substr(inner + 1, close - inner - 1);
    // Moved on before the lookup because the numeric branch leaves the turn early with `continue`;
    // otherwise the same placeholder would be read forever.
    pos = close + 1;

    auto it = numeric.find(name);
    if (it != numeric.end()) {
      const Value* v = find_field(record, it->second);
      // A missing field and a field that is not a number both show "0". The key registry's
      // defaults are not consulted, so "{hits}" shows 0 for a record without hits, although
      // card_int reads 1 there.
      out += v && v->is_number() ? number_text(*v) : "0";
      continue;
    }
    const Value* v = find_field(record, name);
    if (v && v->is_number()) {
      out += number_text(*v);
    } else if (v && v->is_string()) {
      // The string goes straight to `out`, which is not searched, so braces inside it are not
      // expanded.
      out += v->get_ref<const std::string&>();
    } else {
      // Reached for an unknown name and for a field of another type, such as a boolean or a list.
      // The braces are copied along with the name.
      out.append(tmpl.substr(inner, close - inner + 1));
    }
  }
  // Copies what follows the last placeholder, or the whole template if it had none. When the text
  // ends with a placeholder, pos equals the size and substr gives an empty view.
  out.append(tmpl.substr(pos));
  return out;
}

}  // namespace qv

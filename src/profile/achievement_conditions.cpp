/*
 * Translates achievement indices to API names and back through one table of ranges, and turns a
 * combat tally into a stored value and back. Both name functions walk the same table, so a change
 * to a range affects both directions together. Reading a tally is forgiving: it starts from the
 * defaults and overwrites a field only when the stored entry has a usable type.
 */
#include "profile/achievement_conditions.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_set>

namespace qv {

namespace {

struct NameGroup {
  std::string_view prefix;
  int64_t first;
  int64_t last;
};
// Numbering inside a group restarts at 0, so index 33 is "NEW_ACHIEVEMENT_2_0" and index 80 is
// "NEW_ACHIEVEMENT_3_15".
constexpr NameGroup NAME_GROUPS[] = {
    {"NEW_ACHIEVEMENT_1_", 1, 32}, {"NEW_ACHIEVEMENT_2_", 33, 64}, {"NEW_ACHIEVEMENT_3_", 65, 80}};

// A stored 3.0 gives 3, while 3.5, NaN and non-numbers give nothing. The bound 9.2e18 lies just
// under 2^63, which keeps the cast to int64_t defined.
std::optional<int64_t> whole_number(const Value& v) {
  if (v.is_number_integer()) {
    // Tested before the signed read, which would turn a larger unsigned value into a negative
    // number.
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)) return INT64_MAX;
    return v.get<int64_t>();
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

void take_int(const Value& stored, const char* key, int64_t& field) {
  auto it = stored.find(key);
  if (it == stored.end()) return;
  if (auto n = whole_number(*it)) field = *n;
}

void take_bool(const Value& stored, const char* key, bool& field) {
  auto it = stored.find(key);
  if (it != stored.end() && it->is_boolean()) field = it->get<bool>();
}

void take_list(const Value& stored, const char* key, std::vector<std::string>& field) {
  auto it = stored.find(key);
  if (it == stored.end() || !it->is_array()) return;
  // Cleared only once the stored value is known to be an array, so a wrong type leaves the field
  // as it was. Order is kept: of "a", "b", "a" the first two remain.
  field.clear();
  std::unordered_set<std::string> seen;
  for (const Value& e : *it) {
    if (e.is_string() && seen.insert(e.get<std::string>()).second) field.push_back(e.get<std::string>());
  }
}

}  // namespace

std::string api_name_for_index(int64_t index) {
  for (const NameGroup& g : NAME_GROUPS) {
    if (index >= g.first && index <= g.last) return std::string(g.prefix) + std::to_string(index - g.first);
  }
  return {};
}

int64_t index_for_api_name(std::string_view api_name) {
  for (const NameGroup& g : NAME_GROUPS) {
    if (!api_name.starts_with(g.prefix)) continue;
    const std::string_view digits = api_name.substr(g.prefix.size());
    int64_t n = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Rejects missing digits, trailing characters and a negative number. 0 can mean "no such name"
    // because indices start at 1.
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 0) return 0;
    const int64_t index = g.first + n;
    // The inverse of the name, exactly: "NEW_ACHIEVEMENT_1_01" names nothing.
    return index <= g.last && api_name_for_index(index) == api_name ? index : 0;
  }
  return 0;
}

Value AchievementCombatTally::to_value() const {
  return Value{{"active", active},
               {"context", context},
               {"hp_lost", hp_lost},
               {"healed", healed},
               {"overheal_block", overheal_block},
               {"goods_spent", goods_spent},
               {"debt_repaid", debt_repaid},
               {"familiars", familiars},
               {"familiar_commands", familiar_commands},
               {"stances", stances},
               {"reached_instability_six", reached_instability_six},
               {"used_high_penance", used_high_penance}};
}

AchievementCombatTally AchievementCombatTally::from_stored(const Value& stored) {
  AchievementCombatTally t;
  if (!stored.is_object()) return t;
  auto active = stored.find("active");
  if (active == stored.end() || !active->is_boolean() || !active->get<bool>()) return t;
  t.active = true;
  auto context = stored.find("context");
  if (context != stored.end() && context->is_string()) t.context = context->get<std::string>();
  take_int(stored, "hp_lost", t.hp_lost);
  take_int(stored, "healed", t.healed);
  take_int(stored, "overheal_block", t.overheal_block);
  take_int(stored, "goods_spent", t.goods_spent);
  take_int(stored, "debt_repaid", t.debt_repaid);
  take_list(stored, "familiars", t.familiars);
  take_int(stored, "familiar_commands", t.familiar_commands);
  take_list(stored, "stances", t.stances);
  take_bool(stored, "reached_instability_six", t.reached_instability_six);
  take_bool(stored, "used_high_penance", t.used_high_penance);
  return t;
}

}  // namespace qv

/*
 * Rebuilds rows of a card table from two rework tables. apply copies the table and hands it to
 * apply_in_place, which runs the card patches first and the merchant rules second, so a card named
 * by both is rebuilt from its already patched row. Merchant rows also gain an upgrade from
 * merchant_upgrade and tags from merchant_route_tags. The apply overload without a tables argument
 * uses the set that tables() reads from the default catalogue sources.
 */
#include "content/archetype_rework_data.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/card_keys.h"
#include "content/catalogue.h"
#include "content/game_data.h"
#include "core/log.h"

namespace qv {

namespace {

// A raise of the merchant upgrade: value + delta, at least `floor`; `by_cost` raises by 5 instead of 3
// from a base cost of 2.
struct UpgradeRule {
  std::string_view key;
  int64_t delta;
  int64_t floor;
  bool by_cost;
};

// The floor matters for the negative raises: a debt of 1 stays max(1, 0) = 1, and a
// merchant_money_cost of 3 falls to max(0, -2) = 0.
constexpr UpgradeRule kMerchantUpgradeRules[] = {
    {"damage", 3, 0, true},
    {"block", 3, 0, true},
    {"draw", 1, 0, false},
    {"goods", 1, 0, false},
    {"debt", -1, 1, false},
    {"credit", 1, 0, false},
    {"merchant_money_gain", 5, 0, false},
    {"merchant_money_cost", -5, 0, false},
    {"merchant_interest", 1, 0, false},
    {"merchant_supply", 1, 0, false},
    {"merchant_dividend_cap", 5, 0, false},
    {"profit_per_goods_spent", 1, 0, false},
    {"repay_debt_max", 1, 0, false},
    {"spend_goods_max", 1, 0, false},
    {"merchant_dividend_rate", -1, 1, false},
};

// The preserved keys of `current`, then every key of the rework row.
Value rebuild_row(const Value& current, const Value& rework) {
  Value row = Value::object();
  for (std::string_view key : ArchetypeReworkData::PRESERVED_KEYS) {
    auto it = current.find(key);
    if (it != current.end()) row[std::string(key)] = *it;
  }
  if (rework.is_object()) {
    // Written second, so a preserved key that the rework row also holds ends with the rework
    // value.
    for (const auto& [key, value] : rework.items()) row[key] = value;
  }
  return row;
}

// Card id -> the merchant routes whose card lists hold it, in route order, each once.
std::unordered_map<std::string, Value> merchant_route_tags(const Value& archetypes) {
  std::unordered_map<std::string, Value> tags;
  if (!archetypes.is_object()) return tags;
  for (const auto& [route_id, route] : archetypes.items()) {
    for (const std::string& card_id : card_id_list(route, "cards")) {
      // try_emplace hands back the list already there, so a card on a second route extends its
      // list instead of starting a new one.
      Value& list = tags.try_emplace(card_id, Value::array()).first->second;
      if (std::find(list.begin(), list.end(), Value(route_id)) == list.end()) list.push_back(route_id);
    }
  }
  return tags;
}

}  // namespace

const ReworkTables& ArchetypeReworkData::tables() {
  // Built once, on the first call, so the references the accessors return into it stay valid for
  // the rest of the run.
  static const ReworkTables t = [] {
    const CatalogueSources& sources = default_catalogue_sources();
    ReworkTables out;
    out.card_patches = card_patches(sources);
    out.merchant_card_rules = sources.merchant_card_rules;
    out.merchant_archetypes = sources.merchant_archetypes;
    return out;
  }();
  return t;
}

const Value& ArchetypeReworkData::CARD_PATCHES() {
  return tables().card_patches;
}
const Value& ArchetypeReworkData::merchant_card_rules() {
  return tables().merchant_card_rules;
}
const Table<Value>& ArchetypeReworkData::MERCHANT_ARCHETYPES() {
  return GameData::MERCHANT_ARCHETYPES();
}

Table<Value> ArchetypeReworkData::apply(const Table<Value>& cards) {
  return apply(cards, tables());
}

Table<Value> ArchetypeReworkData::apply(const Table<Value>& cards, const ReworkTables& tables) {
  Table<Value> copy = cards;
  apply_in_place(copy, tables);
  return copy;
}

void ArchetypeReworkData::apply_in_place(Table<Value>& cards, const ReworkTables& tables) {
  if (tables.card_patches.is_object()) {
    for (const auto& [id, rework] : tables.card_patches.items()) {
      Value* row = cards.find_mut(id);
      if (!row) {
        log_error("Missing archetype rework card: {}", id);
        continue;
      }
      *row = rebuild_row(*row, rework);
    }
  }
  if (!tables.merchant_card_rules.is_object()) return;
  const auto route_tags = merchant_route_tags(tables.merchant_archetypes);
  for (const auto& [id, rework] : tables.merchant_card_rules.items()) {
    Value* row = cards.find_mut(id);
    if (!row) {
      log_error("Missing merchant redesign card: {}", id);
      continue;
    }
    Value rebuilt = rebuild_row(*row, rework);
    // Needs the old row for its cost, so it runs before *row is overwritten. An upgrade or
    // route_tags held by the rework row is replaced here.
    rebuilt["upgrade"] = merchant_upgrade(*row, rebuilt);
    auto tags = route_tags.find(id);
    rebuilt["route_tags"] = tags == route_tags.end() ? Value::array() : tags->second;
    *row = std::move(rebuilt);
  }
}

Value ArchetypeReworkData::merchant_upgrade(const Value& replaced, const Value& rebuilt) {
  const int64_t base_cost = card_int(replaced, "cost");
  Value upgrade = Value::object();
  for (const UpgradeRule& rule : kMerchantUpgradeRules) {
    // Tests presence, not value, so a stored draw of 0 is still raised to 1.
    if (!has_key(rebuilt, rule.key)) continue;
    // A damage of 8 becomes 11 at base cost 1 and 13 at base cost 2.
    int64_t delta = rule.by_cost && base_cost >= 2 ? rule.delta + 2 : rule.delta;
    upgrade[std::string(rule.key)] = std::max(rule.floor, card_int(rebuilt, rule.key) + delta);
  }
  // An exhausting row keeps its raises and gets the lower cost as well; a base cost of 0 stays 0.
  if (card_flag(rebuilt, "exhaust") || upgrade.empty()) {
    upgrade["cost"] = std::max<int64_t>(0, base_cost - 1);
  }
  return upgrade;
}

}  // namespace qv

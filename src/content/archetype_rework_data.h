#pragma once
// The route rework pass: rebuilds chosen base cards around their characters' routes. A rebuilt row
// keeps the preserved keys of the row it replaces and takes everything else from its rework row;
// merchant rows get a derived upgrade and the route tags of the merchant routes that list them.

#include <array>
#include <string_view>

#include "core/table.h"
#include "core/value.h"

namespace qv {

// The tables one pass reads: {card id: rework row} each, and the merchant routes.
struct ReworkTables {
  Value card_patches = Value::object();         // CARD_PATCHES, in table order
  Value merchant_card_rules = Value::object();  // the merchant table, in route-list order
  Value merchant_archetypes = Value::object();  // route id -> ArchetypeDefinition
};

struct ArchetypeReworkData {
  ArchetypeReworkData() = delete;

  // Keys a rebuilt row takes from the row it replaces, in this order, when that row holds them.
  static constexpr std::array<std::string_view, 7> PRESERVED_KEYS = {
      "name", "type", "cost", "rarity", "route_tags", "art", "character"};

  // The game's own tables (from the embedded data).
  static const Value& CARD_PATCHES();
  static const Value& merchant_card_rules();
  static const Table<Value>& MERCHANT_ARCHETYPES();  // the same table as GameData::MERCHANT_ARCHETYPES
  static const ReworkTables& tables();

  // A deep copy of `cards` with the rebuilt rows in place; ids keep their order and rows neither table
  // names pass unchanged. An id without a row is logged as an error and skipped.
  static Table<Value> apply(const Table<Value>& cards);
  static Table<Value> apply(const Table<Value>& cards, const ReworkTables& tables);
  // The same pass, in place (the catalogue build runs it on its own merged copy).
  static void apply_in_place(Table<Value>& cards, const ReworkTables& tables);

  // The upgrade of a rebuilt merchant row: fixed raises of the rebuilt row's own keys, then one cost
  // less for an exhausting row or a row no raise applies to. The base cost is the replaced row's.
  static Value merchant_upgrade(const Value& replaced, const Value& rebuilt);
};

}  // namespace qv

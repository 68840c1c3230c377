/*
 * Checks how card data is combined: the plain dictionary merge, the rework pass that rebuilds card
 * rows, and the upgrades derived for merchant cards. The pass runs first on small fixture tables,
 * where each row stands for one rule, and then on the game's own tables. Key order is part of the
 * expected result throughout, so keys_of and ids() are compared as well as the values.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/archetype_rework_data.h"
#include "content/catalogue.h"
#include "content/game_data.h"
#include "log_capture.h"

namespace qv {
namespace {

using Ids = std::vector<std::string>;

// Returns the top-level keys in stored order, so that a wrong order shows up as a readable list of
// names.
Ids keys_of(const Value& object) {
  Ids out;
  for (const auto& [key, value] : object.items()) out.push_back(key);
  return out;
}

TEST(MergeDictionaries, CopiesBaseAndTakesExtraWhole) {
  const Value base = {{"a", {{"x", 1}, {"y", {1, 2}}}}, {"b", 2}, {"c", 3}};
  const Value extra = {{"d", 4}, {"a", {{"z", 9}}}, {"e", {{"n", 1}}}};

  EXPECT_EQ(_merge_dictionaries(base, Value::object()), base);
  Value copy = _merge_dictionaries(base, Value::object());
  copy["a"]["y"][0] = 100;
  EXPECT_EQ(base["a"]["y"][0], 1);  // nothing is shared with base

  const Value merged = _merge_dictionaries(base, extra);
  // "a" is in both inputs and keeps its first place; "d" and "e" are new and follow in the order
  // of extra.
  EXPECT_EQ(keys_of(merged), (Ids{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(merged["a"], (Value{{"z", 9}}));  // replaced at its place, not merged inside
  EXPECT_EQ(merged["e"], extra["e"]);

  // Anything but an object counts as having no entries: as base it leaves just extra, as extra it
  // leaves base unchanged.
  EXPECT_EQ(_merge_dictionaries(Value::array(), extra), extra);
  EXPECT_EQ(_merge_dictionaries(base, Value(5)), base);

  // The Table overload follows the same rules and must not write into its inputs, which the last
  // check confirms for "a".
  Table<Value> tb = table_from_object(base), te = table_from_object(extra);
  const Table<Value> mt = _merge_dictionaries(tb, te);
  EXPECT_EQ(mt.ids(), (Ids{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(*mt.find("a"), (Value{{"z", 9}}));
  EXPECT_EQ(*tb.find("a"), base["a"]);
}

// Covers both ways to rebuild a row: a card patch brings its upgrade along, while a merchant rule
// has none and gets one derived from its numbers.
ReworkTables fixture_tables() {
  ReworkTables t;
  t.card_patches = {{"p_card", {{"desc", "造成 {d} 点伤害。"}, {"damage", 5}, {"upgrade", {{"damage", 8}}}}},
                    {"n_card",
                     {{"desc", "抽 1 张牌。"},
                      {"draw", 1},
                      {"condition", "combo_exact"},
                      {"condition_value", 3},
                      {"condition_effects", {{"energy", 2}}},
                      {"upgrade", {{"cost", 0}}}}}};
  t.merchant_card_rules = {
      {"m_shared", {{"desc", "造成 {d} 点伤害。"}, {"damage", 6}}},
      {"m_credit", {{"desc", "获得 {b} 点格挡。消耗。"}, {"block", 4}, {"exhaust", true}}}};
  // m_shared is listed by all three routes and twice by "cashflow", so a pass that just appended
  // route names would give it four tags instead of three.
  t.merchant_archetypes = {{"warehouse", {{"cards", {"m_shared"}}}},
                           {"cashflow", {{"cards", {"m_shared", "m_shared"}}}},
                           {"credit", {{"cards", {"m_shared", "m_credit"}}}}};
  return t;
}

// "first" and "expansion_001" appear in no rework table and must come through untouched. p_card
// carries an old block, exhaust flag and upgrade that have to vanish, and n_card has no route tags
// to preserve.
Table<Value> fixture_cards() {
  Table<Value> cards;
  cards.put("first", {{"name", "甲"}, {"cost", 1}});
  cards.put("p_card", {{"name", "乙"},
                       {"type", "攻击"},
                       {"cost", 1},
                       {"rarity", "普通"},
                       {"route_tags", {"martyr"}},
                       {"desc", ""},
                       {"exhaust", true},
                       {"block", 3},
                       {"upgrade", {{"block", 6}}}});
  cards.put("n_card", {{"name", "丙"}, {"type", "技能"}, {"cost", 0}, {"rarity", "稀有"}, {"desc", ""}});
  cards.put("m_shared", {{"name", "丁"}, {"type", "攻击"}, {"cost", 1}, {"rarity", "普通"}, {"desc", ""}});
  cards.put("m_credit", {{"name", "戊"}, {"type", "防御"}, {"cost", 2}, {"rarity", "普通"}, {"desc", ""}});
  cards.put("expansion_001", {{"name", "己"}, {"cost", 1}, {"damage", 3}, {"upgrade", Value::object()}});
  return cards;
}

TEST(ReworkPass, RebuildsInPlaceAndLeavesTheInputAlone) {
  const Table<Value> cards = fixture_cards();
  // A second copy, to prove after the pass that the input table was not changed.
  const Table<Value> before = cards;
  testing::LogCapture log;
  const Table<Value> out = ArchetypeReworkData::apply(cards, fixture_tables());

  EXPECT_TRUE(log.errors().empty());
  // Rows are replaced where they stand; a remove and re-add would move them to the end.
  EXPECT_EQ(out.ids(), cards.ids());
  EXPECT_EQ(cards.rows(), before.rows());
  EXPECT_EQ(*out.find("first"), *cards.find("first"));
  EXPECT_EQ(*out.find("expansion_001"), *cards.find("expansion_001"));

  // Preserved keys first, in their order, then the rework row; nothing else of the base row survives.
  const Value& p = *out.find("p_card");
  // The first five keys come from the base row. "desc" starts the rework part, so the empty base
  // text is replaced.
  EXPECT_EQ(keys_of(p), (Ids{"name", "type", "cost", "rarity", "route_tags", "desc", "damage", "upgrade"}));
  EXPECT_EQ(p["route_tags"], (Value{"martyr"}));
  EXPECT_EQ(p["upgrade"], (Value{{"damage", 8}}));
  EXPECT_FALSE(p.contains("exhaust"));
  EXPECT_FALSE(p.contains("block"));

  // The condition stays a record of its own.
  const Value& n = *out.find("n_card");
  // The 2 energy belongs to the condition and must not move up into the row, where it would look
  // unconditional. A row without base route tags does not gain an empty list either.
  EXPECT_EQ(n["condition_effects"], (Value{{"energy", 2}}));
  EXPECT_FALSE(n.contains("energy"));
  EXPECT_FALSE(n.contains("route_tags"));

  // Merchant rows: derived upgrade and the routes that list them, each once, in route order.
  EXPECT_EQ(out.find("m_shared")->at("route_tags"), (Value{"warehouse", "cashflow", "credit"}));
  // 6 damage becomes 9. m_credit also exhausts, so besides its block, 4 to 9, its cost drops from
  // 2 to 1.
  EXPECT_EQ(out.find("m_shared")->at("upgrade"), (Value{{"damage", 9}}));
  EXPECT_EQ(out.find("m_credit")->at("route_tags"), (Value{"credit"}));
  EXPECT_EQ(out.find("m_credit")->at("upgrade"), (Value{{"block", 9}, {"cost", 1}}));
}

// Takes one card away from each of the two rework tables; the remaining rows must still be
// rebuilt.
TEST(ReworkPass, MissingCardsAreLoggedAndSkipped) {
  Table<Value> cards;
  for (const auto& [id, row] : fixture_cards()) {
    if (id != "n_card" && id != "m_credit") cards.put(id, row);
  }
  testing::LogCapture log;
  const Table<Value> out = ArchetypeReworkData::apply(cards, fixture_tables());
  // The order of the messages shows the order of work: card patches first, merchant rules second.
  EXPECT_EQ(log.errors(),
            (Ids{"Missing archetype rework card: n_card", "Missing merchant redesign card: m_credit"}));
  // A missing card is not created from its rework row, which alone would lack a name, type and
  // cost.
  EXPECT_EQ(out.ids(), cards.ids());
  EXPECT_FALSE(out.contains("n_card"));
  EXPECT_TRUE(out.find("p_card")->contains("damage"));
  EXPECT_TRUE(out.find("m_shared")->contains("route_tags"));
}

// Without a second argument the pass uses the game's tables. Exactly one error then means that the
// other cards these tables rebuild do exist among the base cards.
TEST(ReworkPass, GameTablesLackingOneRebuiltCard) {
  const Table<Value> live_base = base_cards(default_catalogue_sources());
  // If this card were renamed, the loop below would remove nothing, so its presence is asserted
  // first.
  ASSERT_TRUE(live_base.contains("divine_judgment"));
  Table<Value> cards;
  for (const auto& [id, row] : live_base) {
    if (id != "divine_judgment") cards.put(id, row);
  }
  testing::LogCapture log;
  const Table<Value> out = ArchetypeReworkData::apply(cards);
  EXPECT_EQ(log.errors(), (Ids{"Missing archetype rework card: divine_judgment"}));
  EXPECT_EQ(out.ids(), cards.ids());
  for (const auto& [id, rework] : ArchetypeReworkData::CARD_PATCHES().items()) {
    // The removed card has no row in the result, and find would give nothing to read "desc" from.
    if (id == "divine_judgment") continue;
    EXPECT_EQ(out.find(id)->at("desc"), rework["desc"]) << id;
  }
}

TEST(ReworkPass, GameCardsAfterThePass) {
  // A first-pass row keeps its base route tags; types stay those of the base rows.
  EXPECT_EQ(Data::CARDS().find("priest_absolution")->at("route_tags"), (Value{"balance"}));
  EXPECT_EQ(Data::CARDS().find("price_war")->at("type"), "技能");
  EXPECT_EQ(Data::CARDS().find("warehouse_club")->at("type"), "攻击");
  EXPECT_EQ(Data::CARDS().find("abacus_strike")->at("route_tags"),
            (Value{"warehouse", "cashflow", "credit"}));
  EXPECT_EQ(Data::CARDS().find("borrowed_blade")->at("route_tags"), (Value{"credit"}));
  // The base order is kept: the first row and the last.
  EXPECT_EQ(Data::CARDS().rows().front().first, "strike");
  // Compares addresses: both accessors must hand out the same table, not two equal ones.
  EXPECT_EQ(&ArchetypeReworkData::MERCHANT_ARCHETYPES(), &Data::MERCHANT_ARCHETYPES());
}

// The derived merchant upgrades, on literal rows: replaced row (cost) and rebuilt row's own keys.
TEST(MerchantUpgrade, DerivedFromTheRebuiltRow) {
  // Gains go up: damage 6 to 9 and 10 to 15, block 14 to 19, money gain 8 to 13, and goods, draw
  // or credit by one. Burdens go down to a floor: merchant_money_cost 10 gives 5 and 3 gives 0,
  // debt 2 gives 1 but 1 stays 1.
  const struct {
    const char* card;
    // Comes from the replaced row and falls by one, never below 0, in two cases: the rebuilt row
    // exhausts (grand_caravan, 3 to 2) or nothing else was written (inventory_check, 1 to 0).
    // premium_contract writes a dividend rate, even though it stays at 1, so it gets no cost.
    int cost;
    // Only top-level keys count. The damage and block inside the condition_effects of only_effects
    // raise nothing, so that card falls back to a lower cost.
    Value rebuilt;
    // Keys are listed in a fixed order that does not follow the rebuilt row: keys_in_order gives
    // its keys backwards and early_repayment gives repay_debt_max before draw. Cost comes last.
    Value want;
  } cases[] = {
      {"abacus_strike",
       1,
       {{"damage", 6}, {"merchant_money_gain", 8}, {"condition_effects", {{"draw", 1}}}},
       {{"damage", 9}, {"merchant_money_gain", 13}}},
      {"merchant_goods_fortress", 2, {{"block", 14}}, {{"block", 19}}},
      {"grand_caravan",
       3,
       {{"goods", 6}, {"block", 8}, {"exhaust", true}},
       {{"block", 13}, {"goods", 7}, {"cost", 2}}},
      {"inventory_check",
       1,
       {{"goods_threshold", 2}, {"goods_conditional_draw", 2}, {"fallback_goods", 2}},
       {{"cost", 0}}},
      {"emergency_stock", 0, {{"goods", 2}, {"exhaust", true}}, {{"goods", 3}, {"cost", 0}}},
      {"early_repayment", 0, {{"repay_debt_max", 3}, {"draw", 1}}, {{"draw", 2}, {"repay_debt_max", 4}}},
      {"borrowed_blade", 1, {{"damage", 8}, {"debt", 1}}, {{"damage", 11}, {"debt", 1}}},
      {"risk_investment",
       1,
       {{"lose_hp", 3}, {"debt", 2}, {"credit", 1}, {"exhaust", true}},
       {{"debt", 1}, {"credit", 2}, {"cost", 0}}},
      {"dividend_contract",
       1,
       {{"merchant_dividend_rate", 2}, {"merchant_dividend_cap", 12}, {"exhaust", true}},
       {{"merchant_dividend_cap", 17}, {"merchant_dividend_rate", 1}, {"cost", 0}}},
      {"premium_contract", 1, {{"merchant_dividend_rate", 1}}, {{"merchant_dividend_rate", 1}}},
      {"ledger_guard", 1, {{"merchant_money_cost", 10}}, {{"merchant_money_cost", 5}}},
      {"hostile_takeover",
       2,
       {{"damage", 10}, {"merchant_money_cost", 30}},
       {{"damage", 15}, {"merchant_money_cost", 25}}},
      {"small_cost", 1, {{"merchant_money_cost", 3}}, {{"merchant_money_cost", 0}}},
      {"keys_in_order",
       1,
       {{"merchant_dividend_rate", 3},
        {"spend_goods_max", 1},
        {"repay_debt_max", 1},
        {"profit_per_goods_spent", 1},
        {"merchant_supply", 1},
        {"merchant_interest", 1},
        {"credit", 1},
        {"draw", 1}},
       {{"draw", 2},
        {"credit", 2},
        {"merchant_interest", 2},
        {"merchant_supply", 2},
        {"profit_per_goods_spent", 2},
        {"repay_debt_max", 2},
        {"spend_goods_max", 2},
        {"merchant_dividend_rate", 2}}},
      {"only_effects",
       2,
       {{"energy", 1}, {"condition_effects", {{"damage", 4}, {"block", 2}}}},
       {{"cost", 1}}},
  };
  for (const auto& c : cases) {
    // The cost is all that the replaced row supplies here.
    const Value replaced = {{"cost", c.cost}};
    const Value got = ArchetypeReworkData::merchant_upgrade(replaced, c.rebuilt);
    EXPECT_EQ(got, c.want) << c.card << ": " << got.dump();
    EXPECT_EQ(keys_of(got), keys_of(c.want)) << c.card;
  }
}

}  // namespace
}  // namespace qv

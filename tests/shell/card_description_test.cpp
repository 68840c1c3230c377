// Card description text: the catalogue branch (localized, then filled), the expansion branch (the
// expansion's own finished text) and bad entries.
#include <gtest/gtest.h>

#include <string>

#include "content/card_entry.h"
#include "content/card_text.h"
#include "content/game_data.h"
#include "expansion/new_character_data.h"
#include "shell/card_description.h"
#include "support/game_harness.h"

namespace qv {
namespace {

TEST(CardDescription, CatalogueCardsFillTheirNumbers) {
  test::GameHarness h;
  EXPECT_EQ(localized_card_description(h.game, make_card_entry("energy_potion", true)),
            "保留。恢复 2 点精力。");
  EXPECT_EQ(localized_card_description(h.game, make_card_entry("shuriken", true)),
            "造成 5 点伤害，抽 1 张牌。");
}

TEST(CardDescription, FillReadsFixedAndListedFieldsAsZeroWhenMissing) {
  const Value base = {{"damage", 6}};
  const Value upgraded = {{"damage", 9}};
  EXPECT_EQ(fill_card_template("造成 {d} 点伤害", base), "造成 6 点伤害");
  EXPECT_EQ(fill_card_template("造成 {d} 点伤害", upgraded), "造成 9 点伤害");
  // "hits" is a listed key: 0 when the card lacks it, never a typed default of 1.
  EXPECT_EQ(fill_card_template("{hits} {sword_mark} {unknown}", base), "0 0 {unknown}");
  // Reals keep their fraction: no truncation, at most two decimals, no trailing zeros.
  EXPECT_EQ(fill_card_template("{d} {b} {ratio}", {{"damage", 1.5}, {"block", 2.0}, {"ratio", 1.0 / 3}}),
            "1.5 2 0.33");
}

TEST(CardDescription, ExpansionCardsShowTheirFinishedText) {
  test::GameHarness h;
  const Value* picked = nullptr;
  std::string id;
  for (const auto& [card_id, row] : NewCharacterData::CARDS()) {
    auto up = row.find("upgrade");
    if (up != row.end() && up->is_object() && up->contains("desc")) {
      picked = &row;
      id = card_id;
      break;
    }
  }
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(localized_card_description(h.game, make_card_entry(id, false)), get_string(*picked, "desc"));
  EXPECT_EQ(localized_card_description(h.game, make_card_entry(id, true)),
            get_string((*picked)["upgrade"], "desc"));
  // A non-boolean upgraded flag reads false.
  EXPECT_EQ(localized_card_description(h.game, Value{{"id", id}, {"upgraded", 1}}),
            get_string(*picked, "desc"));
}

TEST(CardDescription, BadEntriesGiveEmptyText) {
  test::GameHarness h;
  const Value bad[] = {Value(),          Value(3),
                       Value::array(),   Value{{"upgraded", true}},
                       Value{{"id", 7}}, Value{{"id", "no_such_card"}}};
  for (const Value& v : bad) EXPECT_EQ(localized_card_description(h.game, v), "") << v.dump();
}

TEST(CardDescription, EveryCatalogueCardFillsCompletely) {
  test::GameHarness h;
  for (const auto& [id, row] : GameData::CARDS()) {
    for (bool up : {false, true}) {
      const std::string text = localized_card_description(h.game, make_card_entry(id, up));
      EXPECT_EQ(text.find('{'), std::string::npos) << id << (up ? "+" : "") << ": " << text;
    }
  }
}

}  // namespace
}  // namespace qv

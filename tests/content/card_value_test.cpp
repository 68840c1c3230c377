/*
 * Covers the step from a card entry, which holds an id and a few flags, to the full card record.
 * An upgraded entry takes its row's `upgrade` overlay if there is one, and otherwise fixed raises
 * on numbers the row already has. Most tests resolve against the game's tables through `Data`; one
 * builds a small catalogue to reach the raises with chosen rows. The remaining checks cover flags,
 * damaged entries and the rule that resolving leaves the shared rows unchanged.
 */
#include <string>

#include <gtest/gtest.h>

#include "content/card_entry.h"
#include "content/card_text.h"
#include "content/catalogue.h"
#include "content/game_data.h"
#include "log_capture.h"

namespace qv {
namespace {

Value upgraded(const std::string& id) {
  return Data::card_value(make_card_entry(id, true));
}

// Upgrades of the game's own rows: overlays replace, add and switch off; rows without one take raises.
TEST(CardValue, UpgradedGameCards) {
  const struct {
    const char* id;
    Value want;  // keys the upgraded record must hold with these values
  } cases[] = {
      {"strike", {{"name", "挥斩+"}, {"damage", 9}}},
      {"defend", {{"block", 8}}},
      {"staff_strike", {{"damage", 8}}},
      {"energy_potion", {{"cost", 0}, {"retain", true}, {"desc", "保留。恢复 {energy} 点精力。"}}},
      {"hat_turbulence", {{"discard_hand", 0}}},
      {"shuriken", {{"damage", 5}}},
      {"healing_prayer", {{"heal", 9}}},
      {"benediction", {{"heal", 6}, {"block", 9}}},
      {"abacus_strike", {{"damage", 9}, {"merchant_money_gain", 13}}},
      {"raven_scraps", {{"block_per_discard_exhausted", 5}, {"choice_draw", 1}}},
      {"familiar_shift", {{"command_after_summon", 1}}},
      {"witch_codex", {{"cost", 3}}},
      {"vanishing_act", {{"cost", 0}, {"retain", true}}},
      {"perfect_mistake", {{"damage", 0}, {"damage_per_instability_spent", 8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Must stop the case here, because the name check below dereferences the found row.
    ASSERT_TRUE(Data::CARDS().contains(c.id));
    const Value card = upgraded(c.id);
    // The overlay is used up while resolving and must not travel on with the card.
    EXPECT_FALSE(card.contains("upgrade"));
    // The expected name is built from the base row, so it follows a renamed card without an edit
    // here.
    EXPECT_EQ(card["name"], Data::CARDS().find(c.id)->at("name").get<std::string>() + "+");
    // An absent key reads as null, so an expected 0, such as `discard_hand` on hat_turbulence,
    // must really be stored and not merely be missing.
    for (const auto& [key, value] : c.want.items()) EXPECT_EQ(card.value(key, Value()), value) << key;
  }
}

TEST(CardValue, FilledTextsOfUpgradedCards) {
  const struct {
    const char* id;
    bool upgraded;
    const char* text;
  } cases[] = {
      {"energy_potion", true, "保留。恢复 2 点精力。"},
      {"shuriken", true, "造成 5 点伤害，抽 1 张牌。"},
      {"shuriken", false, "造成 3 点伤害，抽 1 张牌。"},
      {"strike", true, "造成 9 点伤害。"},
      // The text names one level of credit in words; the upgrade raises credit to 2 regardless.
      {"risk_investment", true, "失去 3 点生命，获得 1 层债务并提高 1 级信用；不会致死。消耗。"},
  };
  for (const auto& c : cases) {
    const Value card = Data::card_value(make_card_entry(c.id, c.upgraded));
    // Template and numbers come from the same resolved record, because an upgrade may replace the
    // text as well as the values. For shuriken the number in the text moves from 3 to 5.
    EXPECT_EQ(fill_card_template(get_string(card, "desc"), card), c.text) << c.id;
  }
  EXPECT_EQ(upgraded("risk_investment")["credit"], 2);
}

TEST(CardValue, UpgradeWithoutChangedKeysOnlyAddsThePlus) {
  Value plain = Data::card_value(make_card_entry("ink_stain"));
  Value up = upgraded("ink_stain");
  EXPECT_EQ(up["name"], "墨污+");
  // With the names made equal, the comparison of whole records shows that nothing else differs.
  up["name"] = plain["name"];
  EXPECT_EQ(up, plain);
}

TEST(CardValue, ResolvedRecordIsACopyWithoutUpgrade) {
  const Value* row = Data::CARDS().find("staff_strike");
  ASSERT_NE(row, nullptr);
  // A deep copy taken before resolving, to compare the table's row with at the end.
  const Value before = *row;
  Value card = Data::card_value(make_card_entry("staff_strike"));
  EXPECT_FALSE(card.contains("upgrade"));
  EXPECT_EQ(card["damage"], 5);
  // Writing to the result must not reach the table; a shared reference would leave 99 in the row
  // for every later lookup.
  card["damage"] = 99;
  EXPECT_EQ(*Data::CARDS().find("staff_strike"), before);
}

// The fixed raises, on rows given here (the neutral cards beyond strike and defend).
TEST(CardValue, FixedRaisesForRowsWithoutUpgrade) {
  // The free `card_value` takes the catalogue as an argument, so these rows never enter the game's
  // tables.
  Catalogue cat;
  cat.cards.put("fortify", {{"name", "固守"}, {"cost", 2}, {"block", 13}});
  cat.cards.put("final_stroke", {{"name", "终笔"}, {"cost", 3}, {"damage", 28}});
  cat.cards.put("riposte", {{"name", "还击"}, {"cost", 1}, {"damage", 4}, {"block", 4}});
  cat.cards.put("expose", {{"name", "破绽"}, {"cost", 0}, {"vulnerable", 2}, {"heal", 1}});
  cat.cards.put("battle_focus", {{"name", "凝神"}, {"cost", 1}, {"strength", 1}, {"draw", 1}});
  cat.cards.put("empty_upgrade", {{"name", "空"}, {"cost", 1}, {"damage", 4}, {"upgrade", Value::object()}});
  // Worked from the rows above: block 13 and damage 28 rise by 5, while riposte's two values of 4
  // rise by 3. Vulnerable and strength rise by 1, heal goes from 1 to 4, and draw stays at 1.
  const struct {
    const char* id;
    Value want;
  } cases[] = {
      {"fortify", {{"block", 18}}},
      {"final_stroke", {{"damage", 33}}},
      {"riposte", {{"damage", 7}, {"block", 7}}},
      {"expose", {{"vulnerable", 3}, {"heal", 4}}},
      {"battle_focus", {{"strength", 2}, {"draw", 1}}},
      {"empty_upgrade", {{"damage", 4}}},  // an empty overlay is still an overlay: no raises
  };
  for (const auto& c : cases) {
    const Value card = card_value(cat, make_card_entry(c.id, true));
    for (const auto& [key, value] : c.want.items()) EXPECT_EQ(card.value(key, Value()), value) << c.id << key;
    EXPECT_FALSE(card.contains("upgrade")) << c.id;
  }
  // No key is added by the raises.
  EXPECT_FALSE(card_value(cat, make_card_entry("fortify", true)).contains("damage"));
}

TEST(CardValue, EntryFlagsCarriedOnlyWhenTrue) {
  Value entry = make_card_entry("strike", true);
  set_card_entry_flag(entry, "temporary", true);
  set_card_entry_flag(entry, "retain_once", true);
  // A number does not count as a true flag, so this one must be missing from the resolved card.
  entry["free_play"] = 1;  // present but not true
  entry["_multiplayer_uid"] = 42;
  const Value card = Data::card_value(entry);
  EXPECT_EQ(card.value("temporary", false), true);
  EXPECT_EQ(card.value("retain_once", false), true);
  EXPECT_FALSE(card.contains("free_play"));
  // `upgraded` is true in the entry and still left out, since its effect already shows in the
  // card's name and numbers.
  EXPECT_FALSE(card.contains("upgraded"));
  EXPECT_FALSE(card.contains("_multiplayer_uid"));

  set_card_entry_flag(entry, "temporary", false);
  EXPECT_FALSE(entry.contains("temporary"));  // a cleared flag is erased, never stored as false
  // A new entry stores `upgraded` as false explicitly, unlike the other flags, which are absent
  // until set.
  EXPECT_EQ(make_card_entry("x"), (Value{{"id", "x"}, {"upgraded", false}}));
}

TEST(CardValue, DamagedEntriesNeverThrow) {
  // Has to exist before the calls below, or their warnings would not be counted.
  testing::LogCapture log;
  const Value before = *Data::CARDS().find("strike");
  // An id without a row gives an empty record whether upgraded or not: no plus sign or raise is
  // put on a missing row.
  EXPECT_EQ(Data::card_value({{"id", "no_such_card_in_any_table"}, {"upgraded", true}}), Value::object());
  EXPECT_EQ(Data::card_value({{"id", "no_such_card_in_any_table"}, {"upgraded", false}}), Value::object());
  EXPECT_EQ(Data::card_value(Value::array()), Value::object());
  EXPECT_EQ(log.warnings().size(), 2u);  // once per id: the unknown one and the missing one

  // A missing or ill-typed `upgraded` reads as false.
  for (const Value& entry : {Value{{"id", "strike"}}, Value{{"id", "strike"}, {"upgraded", "yes"}},
                             Value{{"id", "strike"}, {"upgraded", 1}}}) {
    // The result 6 is the base damage; had any of these entries counted as upgraded, it would be
    // 9.
    EXPECT_EQ(Data::card_value(entry)["damage"], 6) << entry.dump();
  }
  EXPECT_EQ(*Data::CARDS().find("strike"), before);
}

}  // namespace
}  // namespace qv

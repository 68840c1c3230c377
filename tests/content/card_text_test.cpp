/*
 * Checks how a card's text template is filled from its record: a name in braces becomes a field's
 * value, becomes 0, or stays as written. Each case is one call with a template and a record, so
 * the cases do not affect each other.
 */
#include "content/card_text.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(FillCardTemplate, ResolvesEachPlaceholderByItsRule) {
  // Some placeholders stand for a field with another name: {multiplier} prints
  // `detonate_burn_multiplier`, here 2, and {burn_bonus} prints `burn_if_present`, here 4.
  const Value card = {{"damage", 6},
                      {"block", 5},
                      {"heal", 3},
                      {"detonate_burn_multiplier", 2},
                      {"burn_if_present", 4},
                      {"persistent_block", 2},
                      {"energy", 2},
                      {"trap", 3},
                      {"condition_value", "guard"},
                      {"goods_threshold", 2},
                      {"custom", 7},
                      {"ratio", 1.5},
                      {"flag", true},
                      {"list", {1, 2}}};
  const struct {
    const char* tmpl;
    const char* want;
  } cases[] = {
      {"造成 {d} 点伤害。", "造成 6 点伤害。"},
      {"{b}/{h}/{multiplier}/{burn_bonus}/{duration}", "5/3/2/4/2"},
      // Fixed and listed placeholders read 0 when the card lacks the field.
      {"{burn}{paralyze}{freeze}{poison}{stain}{vulnerable}{random_negative}{draw}{random_poison}",
       "000000000"},
      {"{hits} {prayer} {sword_mark} {minimum_block}", "0 0 0 0"},
      {"布置 {trap} 层伏击，至少 {goods_threshold} 件。", "布置 3 层伏击，至少 2 件。"},
      // Any other field holding a number or a text.
      {"{custom} {condition_value} {ratio}", "7 guard 1.5"},
      // Unknown names, and fields that are neither number nor text, stay as they are.
      {"{unknown} {flag} {list} {}", "{unknown} {flag} {list} {}"},
      {"no placeholders", "no placeholders"},
      {"{{d}} {d", "{6} {d"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fill_card_template(c.tmpl, card), c.want) << c.tmpl;
}

TEST(FillCardTemplate, InsertedTextIsNotScannedAgain) {
  // The title's value looks like a placeholder itself; a second pass over the result would give "9
  // 9".
  const Value card = {{"title", "{d}"}, {"damage", 9}};
  EXPECT_EQ(fill_card_template("{title} {d}", card), "{d} 9");
}

TEST(FillCardTemplate, MistypedListedFieldReadsZero) {
  // A listed placeholder takes numbers only, so the text "six" is not inserted as a text in
  // `{custom}` would be.
  EXPECT_EQ(fill_card_template("{d} {draw}", {{"damage", "six"}, {"draw", true}}), "0 0");
  EXPECT_EQ(fill_card_template("{d}", Value::array()), "0");
}

}  // namespace
}  // namespace qv

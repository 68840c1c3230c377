/*
 * Pins the registry of card keys and the readers that fetch one key from a card record. The first
 * two tests query the registry itself: totals, flags, kinds and lookup by name. The others hand
 * small records to the readers and expect a field that is absent or has the wrong type to read as
 * the key's registered default rather than fail. The records are built in the tests, so the
 * results depend on the registry alone and not on loaded card rows.
 */
#include "content/card_keys.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace qv {
namespace {

// The totals are literals on purpose of comparison: adding, removing or re-flagging a registry key
// means changing the matching number here.
TEST(CardKeys, RegistryHoldsEveryKeyOnceWithItsFlags) {
  std::set<std::string_view> names;
  int expansion_only = 0, upgrade = 0, placeholder = 0, required = 0;
  std::set<std::string_view> switches;
  std::set<KeyFamily> families;
  for (const CardKey& k : card_keys()) {
    // `insert` reports false in `second` when the name is already in the set, so a repeated key
    // fails here and is named.
    EXPECT_TRUE(names.insert(k.name).second) << k.name;
    // Addresses are compared, not contents: the lookup must hand back the registry's own element,
    // not an equal copy.
    EXPECT_EQ(find_card_key(k.name), &k);
    families.insert(k.family);
    // The flags are booleans and add as 0 or 1, so each sum counts the keys that carry the flag.
    expansion_only += k.expansion_only;
    upgrade += k.upgrade_key;
    placeholder += k.placeholder;
    required += k.required;
    if (k.presence_switch) switches.insert(k.name);
  }
  EXPECT_EQ(names.size(), 202u);
  EXPECT_EQ(families.size(), 16u);
  EXPECT_EQ(expansion_only, 55);
  EXPECT_EQ(upgrade, 88);
  EXPECT_EQ(placeholder, 82);
  EXPECT_EQ(required, 5);
  // The whole set is compared rather than its size, so exchanging one switch for another fails
  // too; the plain counts above would miss that.
  EXPECT_EQ(switches,
            (std::set<std::string_view>{"damage", "heal", "discard_bonus", "missing_hp_damage_ratio",
                                        "inverse_instability_block", "prayer_threshold", "goods_threshold",
                                        "merchant_dividend_rate", "clock_target"}));
  // The base rows' keys: all but the expansion-only ones and the one key only an upgrade holds.
  EXPECT_EQ(202 - expansion_only - 1, 146);
  EXPECT_EQ(find_card_key("no_such_key"), nullptr);
}

TEST(CardKeys, KindsOfKeysThatAreNotWholeNumbers) {
  const std::pair<std::string_view, KeyKind> cases[] = {
      {"name", KeyKind::text},
      {"exhaust", KeyKind::flag},
      {"route_tags", KeyKind::id_list},
      {"chess_check_on_intent", KeyKind::id_list},
      {"upgrade", KeyKind::record},
      {"condition_effects", KeyKind::record},
      {"resource_convert", KeyKind::record},
      {"condition_value", KeyKind::whole_or_stance},
      {"set_stance", KeyKind::text},
      {"spend_resource", KeyKind::text},
      {"damage", KeyKind::whole},
      {"clock_shift", KeyKind::whole},
  };
  for (const auto& [name, kind] : cases) {
    const CardKey* k = find_card_key(name);
    // Ends the test on an unknown name, since the next line dereferences the pointer.
    ASSERT_NE(k, nullptr) << name;
    EXPECT_EQ(k->kind, kind) << name;
  }
  // Upgrade and expansion-only are separate flags: this key has the first without the second.
  EXPECT_TRUE(find_card_key("command_after_summon")->upgrade_key);
  EXPECT_FALSE(find_card_key("command_after_summon")->expansion_only);
  EXPECT_TRUE(find_card_key("shared")->expansion_only);
  EXPECT_FALSE(find_card_key("route_tags")->expansion_only);
  EXPECT_TRUE(find_card_key("condition_value")->placeholder);
}

TEST(CardKeys, AbsentKeysReadAsTheirDefaults) {
  // With no fields at all, every value read below must come from the registry or from the reader's
  // own fallback.
  const Value empty = Value::object();
  const std::pair<std::string_view, int64_t> defaults[] = {
      {"hits", 1},
      {"combo_threshold", 999},
      {"stain_repeats", 1},
      {"familiar_choice_count", 1},
      {"explore_treasure", 1},
      {"resource_scaling_cap", kNoCap},
      {"damage", 0},
      {"block", 0},
      {"condition_value", 0},
      {"unknown_key", 0},
  };
  // The table mixes keys with a special default, keys whose default is 0, and an unregistered
  // name, which also reads as 0.
  for (const auto& [key, def] : defaults) {
    EXPECT_EQ(card_int(empty, key), def) << key;
    // A default is never reported as presence. That lets a caller tell a missing `damage` from a
    // stored 0, although both read as 0.
    EXPECT_FALSE(has_key(empty, key)) << key;
  }
  EXPECT_FALSE(card_flag(empty, "exhaust"));
  EXPECT_EQ(card_string(empty, "condition"), "");
  EXPECT_TRUE(card_id_list(empty, "route_tags").empty());
  EXPECT_TRUE(card_record(empty, "condition_effects").empty());
  // The default is a value of the key's own kind: a number, a boolean or an empty list.
  EXPECT_EQ(key_default(*find_card_key("hits")), Value(1));
  EXPECT_EQ(key_default(*find_card_key("retain")), Value(false));
  EXPECT_EQ(key_default(*find_card_key("route_tags")), Value::array());
}

TEST(CardKeys, WrongTypedValuesReadAsTheDefault) {
  const Value row = {{"hits", "3"},
                     {"combo_threshold", true},
                     {"damage", 0},
                     {"block", 4.0},
                     {"exhaust", 1},
                     {"retain", true},
                     {"set_stance", 5},
                     {"route_tags", "martyr"},
                     {"condition_effects", Value::array()},
                     {"chess_check_on_intent", {"attack", 3, "buff"}}};
  // The text "3" is not parsed, so `hits` gives its default 1.
  EXPECT_EQ(card_int(row, "hits"), 1);
  EXPECT_EQ(card_int(row, "combo_threshold"), 999);
  EXPECT_EQ(card_int(row, "block"), 4);  // any number reads as a whole number
  EXPECT_TRUE(has_key(row, "damage"));   // damage 0 is present and switches the attack on
  EXPECT_EQ(card_int(row, "damage"), 0);
  EXPECT_FALSE(card_flag(row, "exhaust"));  // only a real boolean is a flag
  EXPECT_TRUE(card_flag(row, "retain"));
  EXPECT_EQ(card_string(row, "set_stance"), "");
  EXPECT_TRUE(card_id_list(row, "route_tags").empty());
  EXPECT_TRUE(card_record(row, "condition_effects").empty());
  // Entries of a list that are not texts are dropped and the rest keep their order, while a bare
  // text, as in `route_tags` above, is not turned into a list of one.
  EXPECT_EQ(card_id_list(row, "chess_check_on_intent"), (std::vector<std::string>{"attack", "buff"}));
  // The kind check is stricter than the reader: 4.0 reads as 4 through `card_int` but does not
  // count as a whole number here.
  EXPECT_FALSE(value_has_kind(row["block"], KeyKind::whole));
  EXPECT_TRUE(value_has_kind(Value("guard"), KeyKind::whole_or_stance));
  // Likewise one number in the list fails the kind, though `card_id_list` would just skip it.
  EXPECT_FALSE(value_has_kind(Value({"a", 1}), KeyKind::id_list));
}

TEST(CardKeys, MusicNoteDefaultsByCardType) {
  // This default depends on another field of the same record, `type`. A stored note wins over it:
  // the last case has the type that would give "gong" and still reads "yu".
  EXPECT_EQ(card_string({{"type", "攻击"}}, "music_note"), "zhi");
  EXPECT_EQ(card_string({{"type", "防御"}}, "music_note"), "yu");
  EXPECT_EQ(card_string({{"type", "技能"}}, "music_note"), "gong");
  EXPECT_EQ(card_string({{"type", "技能"}, {"music_note", "yu"}}, "music_note"), "yu");
}

}  // namespace
}  // namespace qv

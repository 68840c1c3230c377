/*
 * Follows content data from raw text to the finished catalogue. `parse_table_text` turns one text
 * into a table, `load_catalogue_sources` does this for a set of files, and `build_catalogue`
 * combines the result with the expansion tables. Problems are collected and logged while loading
 * goes on, so a bad file leaves an empty table instead of stopping the others. Many checks compare
 * whole id sequences, because the order of rows is part of the result.
 */
#include <algorithm>
#include <set>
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

// Gives a text nested exactly `depth` levels, counting the outer object as the first; hence both
// loops start at 1. A depth of 3 yields {"a": [[]]}. An empty `close` leaves the inner levels
// open.
std::string nested(size_t depth, const char* open = "[", const char* close = "]") {
  std::string out = "{\"a\": ";
  for (size_t i = 1; i < depth; ++i) out += open;
  for (size_t i = 1; i < depth; ++i) out += close;
  return out + "}";
}

TEST(DataFiles, BadTextsBuildEmptyTablesAndAreReported) {
  Value deepest = Value::array();
  // Starts from one array and wraps it until there are `MAX_DATA_DEPTH` - 1 of them; the object
  // around them in the expected table is the last permitted level.
  for (size_t i = 2; i < MAX_DATA_DEPTH; ++i) deepest = Value::array({deepest});
  // For a duplicate key the later value wins, so `a` ends as 3, and each duplicate is its own
  // problem: the third case reports two, one in /a and one inside the list. Depth is tested at the
  // bound, one past it and far past it.
  const struct {
    std::string text;
    size_t problems;
    const char* message_part;
    Value table;
  } cases[] = {
      {R"({"a": {"x": 1}, "b": 2})", 0, "", {{"a", {{"x", 1}}}, {"b", 2}}},
      {R"({"a": 1, "b": 2, "a": 3})", 1, "duplicate key \"a\" in /", {{"a", 3}, {"b", 2}}},
      {R"({"a": {"x": 1, "x": 2}, "l": [{"k": 1, "k": 2}]})",
       2,
       "duplicate key \"x\" in /a",
       {{"a", {{"x", 2}}}, {"l", {{{"k", 2}}}}}},
      {R"({"a": 1,)", 1, "does not parse", Value::object()},
      {R"(["not", "an", "object"])", 1, "is not an object", Value::object()},
      {"", 1, "does not parse", Value::object()},
      // Nesting past the bound stops the parse before the value grows: copying a table recurses per
      // level, and 5,000 levels overflowed the stack.
      {nested(MAX_DATA_DEPTH), 0, "", {{"a", deepest}}},
      {nested(MAX_DATA_DEPTH + 1), 1, "nested deeper than", Value::object()},
      {nested(5000), 1, "nested deeper than 32 levels, at /a/[]/[]", Value::object()},
      {nested(5000, "{\"k\": ", "}"), 1, "nested deeper than 32 levels, at /a/k/k", Value::object()},
      {nested(5000, "[", ""), 1, "nested deeper than", Value::object()},  // and never closed
  };
  for (const auto& c : cases) {
    // A new capture for each case, so the number of logged errors belongs to this text alone.
    testing::LogCapture log;
    std::vector<LoadProblem> problems;
    const Value table = parse_table_text("cards.json", c.text, problems);
    EXPECT_EQ(table, c.table) << c.text;
    // Must hold before `problems[0]` is read below.
    ASSERT_EQ(problems.size(), c.problems) << c.text;
    EXPECT_EQ(log.errors().size(), c.problems) << c.text;
    if (c.problems) {
      EXPECT_EQ(problems[0].file, "cards.json");
      EXPECT_NE(problems[0].message.find(c.message_part), std::string::npos) << problems[0].message;
      EXPECT_NE(log.errors()[0].find("cards.json"), std::string::npos);
    }
  }
}

TEST(DataFiles, OneBrokenFileLeavesTheOthersStanding) {
  testing::LogCapture log;
  // buffs.json does not parse at all, while routes.json has one table of the wrong type next to a
  // good one. The loss stays with the bad table, so the merchant routes survive. Files left out of
  // this list are not reported, which is why the count is 2.
  const CatalogueSources s = load_catalogue_sources({
      {"characters.json", R"({"witch": {"name": "小女巫"}})"},
      {"buffs.json", R"({"witch": [)"},
      {"routes.json", R"({"PRIEST_ARCHETYPES": [], "MERCHANT_ARCHETYPES": {"credit": {}}})"},
  });
  ASSERT_EQ(s.problems.size(), 2u);
  EXPECT_EQ(s.problems[0].file, "buffs.json");
  EXPECT_EQ(s.problems[1].file, "routes.json");
  EXPECT_EQ(s.base_character_buffs, Value::object());
  EXPECT_EQ(s.priest_archetypes, Value::object());
  EXPECT_TRUE(s.merchant_archetypes.contains("credit"));
  // Only the expansion tables stand beside what the base files gave.
  const Catalogue cat = build_catalogue(s);
  Ids characters = {"witch"};
  characters.insert(characters.end(), s.expansion_character_ids.begin(), s.expansion_character_ids.end());
  EXPECT_EQ(cat.characters.ids(), characters);
  // The broken buffs file contributes nothing, so witch has a character row but no buff row.
  EXPECT_EQ(cat.character_buffs.ids(), s.expansion_character_ids);
  EXPECT_EQ(cat.cards.ids(), s.expansion_cards.ids());
}

TEST(DataFiles, GameDataFilesReadCleanly) {
  // Names the file and message of each problem, where a bare count would not show which file is at
  // fault.
  for (const LoadProblem& p : default_catalogue_sources().problems)
    ADD_FAILURE() << p.file << ": " << p.message;
  EXPECT_EQ(embedded_data_files().size(), 27u);
}

TEST(BaseCards, NeutralRowsFirstThenEachCharacterInListOrder) {
  CatalogueSources s;
  s.base_cards_by_owner = {{"neutral", {{"strike", {{"n", 1}}}, {"defend", {{"n", 2}}}}},
                           {"witch", {{"w_b", {{"n", 3}}}, {"w_stray", {{"n", 4}}}, {"w_a", {{"n", 5}}}}},
                           {"ninja", {{"j_a", {{"n", 6}}}}}};
  s.base_character_cards = {{"witch", {"w_a", "w_missing", "w_b"}}, {"ninja", {"j_a"}}};
  // Listed ids follow the list, not the rows: w_a comes before w_b. An id without a row,
  // w_missing, is skipped, and a row the list does not name, w_stray, goes after that character's
  // listed ones.
  EXPECT_EQ(base_cards(s).ids(), (Ids{"strike", "defend", "w_a", "w_b", "w_stray", "j_a"}));

  s.card_patches_by_owner = {
      {"swordsman", {{"s1", 1}}}, {"priest", {{"p1", 1}, {"p2", 2}}}, {"ninja", {{"n1", 1}}}};
  Ids order;
  const Value patches = card_patches(s);
  for (const auto& [id, row] : patches.items()) order.push_back(id);
  // The owners come out in a set order, neither that of the input above nor alphabetical, and each
  // owner's rows keep their own order.
  EXPECT_EQ(order, (Ids{"p1", "p2", "n1", "s1"}));
}

TEST(GameCatalogue, BaseCharactersThenTheExpansionCharacters) {
  const Ids characters = {"witch",      "priest",      "ninja",       "merchant",   "swordsman", "musketeer",
                          "clockmaker", "chessmaster", "tomb_raider", "astrologer", "musician"};
  EXPECT_EQ(Data::CHARACTERS().ids(), characters);
  EXPECT_EQ(Data::CHARACTER_BUFFS().ids(), characters);
  EXPECT_EQ(Data::CHARACTER_STARTER_CARDS().ids(), characters);
  EXPECT_EQ(Data::CHARACTER_CARDS().ids(), characters);
  // Same address: the two names give one table, not two equal ones.
  EXPECT_EQ(&Data::CHARACTER_TALENTS(), &Data::CHARACTER_BUFFS());
  EXPECT_FALSE(Data::CHARACTERS().find("priest")->contains("secondary_passive_name"));
  EXPECT_TRUE(Data::CHARACTERS().find("witch")->contains("secondary_passive_name"));

  // Every listed id stands in one list only; signature cards stand in their own list.
  std::set<std::string> seen;
  for (const auto& [character, list] : Data::CHARACTER_CARDS()) {
    EXPECT_EQ(list.size(), 85u) << character;
    // The set spans all characters, so an id that appears in two characters' lists fails as well
    // as one repeated within a list.
    for (const Value& id : list) EXPECT_TRUE(seen.insert(id.get<std::string>()).second) << id;
    // A starter card must also be in its own character's list.
    for (const Value& id : *Data::CHARACTER_STARTER_CARDS().find(character)) {
      EXPECT_NE(std::find(list.begin(), list.end(), id), list.end()) << character << " " << id;
    }
  }
  // 11 characters with 85 ids each make 935, which is reached only if no id repeats.
  EXPECT_EQ(seen.size(), 935u);

  // Rebuilt rows sit where their base rows sit; the expansion rows follow.
  Ids ids = base_cards(default_catalogue_sources()).ids();
  // The expected order is taken from the sources before the rebuild, so a rebuilt row that was
  // moved, lost or added shows up in the comparison.
  const Ids expansion = default_catalogue_sources().expansion_cards.ids();
  ids.insert(ids.end(), expansion.begin(), expansion.end());
  EXPECT_EQ(Data::CARDS().ids(), ids);
}

TEST(GameCatalogue, TheRealPassFindsEveryRebuiltCard) {
  testing::LogCapture log;
  // Runs the merge and the rework again from the sources, so that what the pass logs can be
  // captured here.
  const Table<Value> out = ArchetypeReworkData::apply(_merge_dictionaries(
      base_cards(default_catalogue_sources()), default_catalogue_sources().expansion_cards));
  // The message part is evaluated only when the check fails, so `front()` is not called on an
  // empty list.
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
  EXPECT_EQ(out.rows(), Data::CARDS().rows());
}

}  // namespace
}  // namespace qv

/*
 * Checks a table of rows kept under string ids. Walking the rows follows the order in which ids
 * were first put, while find and find_mut look a row up by id and give nullptr for an unknown one.
 */
#include "core/table.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

struct Card {
  std::string name;
  int cost = 0;
};

TEST(Table, KeepsInsertionOrderAndFindsById) {
  Table<Card> t;
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.find("strike"), nullptr);
  t.put("strike", {"打击", 1});
  t.put("defend", {"防御", 1});
  t.put("bash", {"重击", 2});
  EXPECT_EQ(t.size(), 3u);
  EXPECT_EQ(t.ids(), (std::vector<std::string>{"strike", "defend", "bash"}));
  ASSERT_NE(t.find("bash"), nullptr);
  EXPECT_EQ(t.find("bash")->cost, 2);
  EXPECT_TRUE(t.contains("defend"));
  // Ids match exactly, including upper and lower case.
  EXPECT_FALSE(t.contains("Defend"));

  // Replacing keeps the row's place and the size.
  t.put("strike", {"打击+", 0});
  EXPECT_EQ(t.size(), 3u);
  EXPECT_EQ(t.rows().front().first, "strike");
  EXPECT_EQ(t.rows().front().second.name, "打击+");

  t.find_mut("defend")->cost = 5;
  EXPECT_EQ(t.find("defend")->cost, 5);
  EXPECT_EQ(t.find_mut("missing"), nullptr);

  std::vector<std::string> seen;
  for (const auto& [id, row] : t) seen.push_back(id + ":" + std::to_string(row.cost));
  EXPECT_EQ(seen, (std::vector<std::string>{"strike:0", "defend:5", "bash:2"}));
}

TEST(Table, PointersStayValidOnceBuilt) {
  // Built once and read-only afterwards: lookups after building are stable.
  Table<int> t;
  for (int i = 0; i < 100; ++i) t.put("id" + std::to_string(i), i);
  // The pointer is taken after the last put. The test promises nothing about pointers held while
  // rows are still being added.
  const int* p = t.find("id42");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, 42);
  EXPECT_EQ(t.find("id42"), p);
}

}  // namespace
}  // namespace qv

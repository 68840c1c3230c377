/*
 * Pins the event titles and story texts, two lists that are read by index, first as the game ships
 * them and then through the loader with small JSON inputs. load_catalogue_sources reports a
 * wrongly shaped file among its problems, and build_catalogue still turns those sources into
 * lists.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/catalogue.h"
#include "content/game_data.h"
#include "log_capture.h"

namespace qv {
namespace {

TEST(EventTitles, SeventyFiveTitlesByIndex) {
  const auto& titles = Data::EVENT_TITLES();
  ASSERT_EQ(titles.size(), 75u);
  EXPECT_EQ(titles[0], "镜中的落款");
  EXPECT_EQ(titles[23], "最后一页");
  EXPECT_EQ(titles[74], "最终落笔");
  // insert().second is false for a title already in the set, so a repeat fails and is printed.
  std::set<std::string> seen;
  for (const auto& t : titles) {
    EXPECT_FALSE(t.empty());
    EXPECT_TRUE(seen.insert(t).second) << t;
  }
}

TEST(EventTitles, AnEntryThatIsNoTextKeepsTheIndexesAfterIt) {
  testing::LogCapture log;
  const Catalogue cat = build_catalogue(
      load_catalogue_sources({{"event_titles.json", R"({"EVENT_TITLES": ["墨池", 7, "纸茶摊"]})"}}));
  // The 7 becomes an empty string instead of being dropped; otherwise the third title would slide
  // from index 2 to 1.
  EXPECT_EQ(cat.event_titles, (std::vector<std::string>{"墨池", "", "纸茶摊"}));

  const CatalogueSources bad = load_catalogue_sources({{"event_titles.json", R"({"EVENT_TITLES": "墨池"})"}});
  // A string where the list should be is one problem for the file and leaves no titles, not a list
  // of one.
  ASSERT_EQ(bad.problems.size(), 1u);
  EXPECT_EQ(bad.problems[0].file, "event_titles.json");
  EXPECT_TRUE(build_catalogue(bad).event_titles.empty());
  EXPECT_TRUE(load_catalogue_sources({}).problems.empty());
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(EventTexts, OneStoryPerTitle) {
  const auto& texts = Data::EVENT_TEXTS();
  // A title and its story share an index, so the two lists must have the same length.
  ASSERT_EQ(texts.size(), Data::EVENT_TITLES().size());
  EXPECT_EQ(texts[0], "镜面深处有人替你签好了名字，落款旁还压着一枚陌生的印记。");
  EXPECT_EQ(texts[74], "一页空白在风里翻动，笔已蘸满了墨，只等你落下最后一笔。");
}

TEST(EventTexts, AnEntryThatIsNoTextKeepsTheIndexesAfterIt) {
  testing::LogCapture log;
  const Catalogue cat = build_catalogue(
      load_catalogue_sources({{"event_texts.json", R"({"EVENT_TEXTS": ["墨池很深。", null, "茶香。"]})"}}));
  EXPECT_EQ(cat.event_texts, (std::vector<std::string>{"墨池很深。", "", "茶香。"}));

  // An object with index-like keys does not count as a list either.
  const CatalogueSources bad =
      load_catalogue_sources({{"event_texts.json", R"({"EVENT_TEXTS": {"0": "墨池。"}})"}});
  ASSERT_EQ(bad.problems.size(), 1u);
  EXPECT_EQ(bad.problems[0].file, "event_texts.json");
  EXPECT_TRUE(build_catalogue(bad).event_texts.empty());
}

}  // namespace
}  // namespace qv

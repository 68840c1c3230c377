#include "core/localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/files.h"
#include "core/paths.h"
#include "core/text_format.h"
#include "temp_dir.h"

namespace qv {
namespace {

// Tables of the test's own, so the shipped rows can grow without touching these cases.
class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(write_file_atomic(dir_.file("a_names.json"), R"({
      "_note": "notes are skipped",
      "史莱姆": {"en": "Slime", "ja": "スライム", "zh_TW": "史萊姆"},
      "玩家": {"en": "Player", "ja": "プレイヤー", "zh_TW": "玩家"},
      "打击": {"en": "Strike", "ja": "ストライク"},
      "攻击": {"en": "Strike", "ja": "アタック"},
      "只有中文": {},
      "返回": {"en": "Return", "fr": "Retour", "zh_CN": "ignored"}
    })"));
    ASSERT_TRUE(write_file_atomic(dir_.file("b_lines.json"), R"({
      "%s 挡住了去路。": {"en": "%s blocks the way.", "ja": "%sが立ちはだかった。", "zh_TW": "%s 擋住了去路。"},
      "%s 对 %s 造成 %d 点伤害。": {"en": "%1$s deals %3$d damage to %2$s.", "ja": "%1$sは%2$sに%3$dダメージを与えた。"},
      "分红契约结算 %d 墨币。": {"en": "Dividend contract pays %d ink coins."},
      "获得 %.2f 倍金币，第 %02d 层": {"en": "Gold x%.2f, floor %02d", "ja": "金貨%.2f倍、第%02d層"},
      "目标切换为 %s。": {"en": "Target switched to %s.", "ja": "ターゲットを%sに切り替えた。"},
      "%s": {"en": "%s"},
      "返回": {"en": "Back", "ja": "戻る"},
      "坏格式 %d": {"en": "Bad %s and %s"}
    })"));
    ASSERT_TRUE(Localization::load_tables(dir_.path()));
  }
  void TearDown() override { Localization::reset_tables(); }

  test::TempDir dir_;
};

TEST_F(LocalizationTest, LanguagesAndTheirNames) {
  const auto& codes = Localization::LANGUAGE_CODES;
  EXPECT_EQ(codes.front(), Localization::DEFAULT_LANGUAGE);
  for (std::string_view code : {"zh_CN", "zh_TW", "en", "ja"}) {
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
    EXPECT_TRUE(Localization::is_language(code));
    EXPECT_FALSE(Localization::language_name(code).empty());
  }
  EXPECT_EQ(Localization::LANGUAGE_NAMES.size(), codes.size());
  EXPECT_EQ(Localization::language_name("zh_CN"), "简体中文");
  EXPECT_EQ(Localization::language_name("ja"), "日本語");
  EXPECT_FALSE(Localization::is_language("fr"));
  EXPECT_FALSE(Localization::is_language(""));
  EXPECT_EQ(Localization::language_name("fr"), "");

  EXPECT_EQ(Localization::locale(), "zh_CN");
  Localization::set_locale("ja");
  EXPECT_EQ(Localization::locale(), "ja");
  Localization::set_locale("klingon");  // ignored
  EXPECT_EQ(Localization::locale(), "ja");
  Localization::set_locale("zh_CN");
}

TEST_F(LocalizationTest, TextAndItsFallbacks) {
  struct Case {
    const char *source, *language, *expected;
  };
  for (Case c : std::vector<Case>{
           {"史莱姆", "en", "Slime"},
           {"史莱姆", "zh_TW", "史萊姆"},
           {"史莱姆", "zh_CN", "史莱姆"},  // the source language
           {"史莱姆", "fr", "史莱姆"},     // an unknown language
           {"史莱姆", "", "史莱姆"},
           {"没有这一行", "en", "没有这一行"},  // no row
           {"打击", "zh_TW", "打击"},           // a row without that language
           {"只有中文", "ja", "只有中文"},
           {"Slime", "en", "Slime"},  // already localized
           {"スライム", "ja", "スライム"},
           {"返回", "en", "Back"},  // the later file wins
           {"返回", "ja", "戻る"},
           {"", "en", ""},
       }) {
    EXPECT_EQ(Localization::text(c.source, c.language), c.expected) << c.source << " / " << c.language;
  }
  EXPECT_EQ(Localization::row_count(), 13u);  // the note is not a row; "返回" counts once
}

TEST_F(LocalizationTest, FormatsAreLocalizedFirstAndFilledAfterwards) {
  EXPECT_EQ(localize_format("%s 挡住了去路。", "en", {Localization::text("史莱姆", "en")}),
            "Slime blocks the way.");
  EXPECT_EQ(localize_format("%s 对 %s 造成 %d 点伤害。", "en", {"Player", "Slime", 12}),
            "Player deals 12 damage to Slime.");
  EXPECT_EQ(localize_format("分红契约结算 %d 墨币。", "ja", {7}), "分红契约结算 7 墨币。");  // untranslated
  // A translation that asks for more than it is given stays readable.
  EXPECT_EQ(localize_format("坏格式 %d", "en", {5}), "Bad 5 and %s");
}

TEST_F(LocalizationTest, RenderedLinesAreReExpressedInAnotherLanguage) {
  struct Case {
    const char *text, *from, *to, *expected;
  };
  for (Case c : std::vector<Case>{
           {"Slime blocks the way.", "en", "ja", "スライムが立ちはだかった。"},
           {"史莱姆 挡住了去路。", "zh_CN", "en", "Slime blocks the way."},
           {"スライムが立ちはだかった。", "ja", "zh_TW", "史萊姆 擋住了去路。"},
           {"史萊姆 擋住了去路。", "zh_TW", "zh_CN", "史莱姆 挡住了去路。"},
           // Arguments in another order, and numbers kept.
           {"Player deals 12 damage to Slime.", "en", "ja", "プレイヤーはスライムに12ダメージを与えた。"},
           {"Player deals 12 damage to Slime.", "en", "zh_CN", "玩家 对 史莱姆 造成 12 点伤害。"},
           {"玩家 对 史莱姆 造成 -3 点伤害。", "zh_CN", "en", "Player deals -3 damage to Slime."},
           // Padded numbers and floats are read back and formatted again.
           {"Gold x1.50, floor 07", "en", "ja", "金貨1.50倍、第07層"},
           {"金貨1.50倍、第07層", "ja", "zh_CN", "获得 1.50 倍金币，第 07 层"},
           // A name no table knows (a player's) is kept as it is.
           {"Bob blocks the way.", "en", "zh_CN", "Bob 挡住了去路。"},
           {"Target switched to 史莱姆.", "en", "ja", "ターゲットをスライムに切り替えた。"},
           // A format without a translation in `from` was shown as its source.
           {"分红契约结算 7 墨币。", "ja", "en", "Dividend contract pays 7 ink coins."},
           {"Dividend contract pays 7 ink coins.", "en", "ja", "分红契约结算 7 墨币。"},
           // Whole texts.
           {"Slime", "en", "ja", "スライム"},
           {"只有中文", "en", "ja", "只有中文"},
           {"Strike", "en", "zh_CN", "打击"},  // two sources share it: the first row wins
           // Nothing to trace back: unchanged (a format of directives alone matches nothing).
           {"random words", "en", "ja", "random words"},
           {"Slime blocks the way", "en", "ja", "Slime blocks the way"},
           {"", "en", "ja", ""},
           // Same language, or an unknown target: unchanged.
           {"Slime blocks the way.", "en", "en", "Slime blocks the way."},
           {"Slime blocks the way.", "en", "fr", "Slime blocks the way."},
           // An empty or unknown source language tries every language.
           {"Slime blocks the way.", "", "ja", "スライムが立ちはだかった。"},
           {"史莱姆 挡住了去路。", "xx", "en", "Slime blocks the way."},
       }) {
    EXPECT_EQ(Localization::relocalize_rendered(c.text, c.from, c.to), c.expected)
        << c.text << " " << c.from << "->" << c.to;
  }
}

TEST_F(LocalizationTest, ALineSurvivesATripThroughEveryLanguage) {
  const std::vector<std::string> lines = {
      format_text("%s 挡住了去路。", {"史莱姆"}),
      format_text("%s 对 %s 造成 %d 点伤害。", {"玩家", "史莱姆", 30}),
      format_text("获得 %.2f 倍金币，第 %02d 层", {2.25, 3}),
      format_text("目标切换为 %s。", {"玩家"}),
  };
  for (const std::string& line : lines) {
    std::string text = line;
    std::string from = "zh_CN";
    for (std::string to : {"en", "ja", "zh_TW", "en", "zh_CN"}) {
      text = Localization::relocalize_rendered(text, from, to);
      from = to;
    }
    EXPECT_EQ(text, line);
  }
}

TEST_F(LocalizationTest, ALineThatAlmostMatchesStopsWithinItsBudget) {
  // Four %s before the "; " that never comes: without a budget, trying every split is O(n^3).
  ASSERT_TRUE(write_file_atomic(dir_.file("c_many.json"), R"({"%s，%s，%s；%s": {"en": "%s, %s, %s; %s"}})"));
  ASSERT_TRUE(Localization::load_tables(dir_.path()));
  std::string line;
  for (int i = 0; i < 2000; ++i) line += "a, ";
  line += "b";
  EXPECT_EQ(Localization::relocalize_rendered(line, "en", "ja"), line);
  EXPECT_EQ(Localization::relocalize_rendered(line, "", "ja"), line);
  EXPECT_EQ(Localization::relocalize_rendered("x, y, z; w", "en", "zh_CN"), "x，y，z；w");
}

TEST(Localization, BrokenAndMissingTablesFallBackToTheSource) {
  test::TempDir dir;
  ASSERT_TRUE(write_file_atomic(dir.file("good.json"), R"({"史莱姆": {"en": "Slime"}})"));
  ASSERT_TRUE(write_file_atomic(dir.file("broken.json"), R"({"史莱姆": {"en": )"));
  ASSERT_TRUE(write_file_atomic(dir.file("list.json"), R"(["not", "rows"])"));
  ASSERT_TRUE(write_file_atomic(dir.file("ignored.txt"), "not a table"));
  EXPECT_FALSE(Localization::load_tables(dir.path()));
  EXPECT_EQ(Localization::text("史莱姆", "en"), "Slime");  // the good file still loaded

  EXPECT_FALSE(Localization::load_tables(dir.file("no_such_folder")));
  EXPECT_EQ(Localization::text("史莱姆", "en"), "史莱姆");
  EXPECT_EQ(Localization::relocalize_rendered("Slime", "en", "ja"), "Slime");
  Localization::reset_tables();
}

// The rows are read straight from the text; what they give must be what the whole document gives
// (a key given twice keeps its first place and takes the later value whole; notes are skipped).
TEST(Localization, RowsReadInOnePassAgreeWithTheParsedDocument) {
  const char* texts[] = {
      R"({"甲": {"en": "A", "ja": "エー"}, "乙": {"en": "B"}, "甲": {"en": "A2"}})",
      R"({"甲": "a note first", "乙": {"en": "B"}, "甲": {"en": "A"}})",
      R"({"甲": {"en": "A"}, "甲": "then a note"})",
      R"({"甲": {"en": "A", "en": 5, "ja": "エー", "ja": ""}, "乙": {"en": ["B"], "ja": {"x": "y"}}})",
      R"({"甲": {"en": {"en": "deep"}, "ja": [["エー"]], "zh_TW": "甲"}, "note": [1, {"a": "b"}], "n": null})",
      "\xEF\xBB\xBF{\"甲\": {\"en\": \"A\"}}",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    test::TempDir dir;
    ASSERT_TRUE(write_file_atomic(dir.file("t.json"), text));
    ASSERT_TRUE(Localization::load_tables(dir.path()));
    const Value doc = Value::parse(text);
    size_t rows = 0;
    for (auto row = doc.begin(); row != doc.end(); ++row) {
      if (!row.value().is_object()) continue;
      ++rows;
      for (std::string_view lang : {"en", "ja", "zh_TW"}) {
        std::string want = get_string(row.value(), lang);
        if (want.empty()) want = row.key();
        EXPECT_EQ(Localization::text(row.key(), lang), want) << row.key() << " " << lang;
      }
    }
    EXPECT_EQ(Localization::row_count(), rows);
  }
  Localization::reset_tables();
}

TEST(Localization, ATableOfTooManyRowsIsRefusedWhole) {
  test::TempDir dir;
  std::string text = R"({"史莱姆": {"en": "Slime"})";
  for (size_t i = 0; i < Localization::MAX_TABLE_ROWS; ++i) text += ",\"" + std::to_string(i) + "\": 0";
  text += "}";
  ASSERT_TRUE(write_file_atomic(dir.file("a_big.json"), text));
  ASSERT_TRUE(write_file_atomic(dir.file("b_small.json"), R"({"玩家": {"en": "Player"}})"));
  EXPECT_FALSE(Localization::load_tables(dir.path()));
  EXPECT_EQ(Localization::text("史莱姆", "en"), "史莱姆");
  EXPECT_EQ(Localization::text("玩家", "en"), "Player");  // the other file still loaded
  EXPECT_EQ(Localization::row_count(), 1u);
  Localization::reset_tables();
}

// The shipped tables load, and each translation of a format asks for the same arguments as its
// source (the same conversions, in any order), so filling it can never lose or misplace one.
TEST(Localization, ShippedTablesLoadAndKeepTheirDirectives) {
  Localization::reset_tables();
  EXPECT_GT(Localization::row_count(), 0u);
  std::string dir = asset_path("i18n");
  for (const std::string& name : list_dir(dir)) {
    if (name.size() < 5 || name.substr(name.size() - 5) != ".json") continue;
    Value rows = Value::parse(read_file(join_path(dir, name)).value_or(""), nullptr, false);
    ASSERT_TRUE(rows.is_object()) << name;
    auto slots = [](const std::string& fmt) {
      std::map<int, char> out;
      int next = 0;
      for (const auto& p : split_format(fmt))
        if (p.is_directive) out[p.position > 0 ? p.position - 1 : next++] = p.conversion;
      return out;
    };
    for (auto row = rows.begin(); row != rows.end(); ++row) {
      if (!row.value().is_object()) continue;
      for (auto tr = row.value().begin(); tr != row.value().end(); ++tr) {
        EXPECT_TRUE(Localization::is_language(tr.key()) && tr.key() != "zh_CN") << name << ": " << tr.key();
        ASSERT_TRUE(tr.value().is_string()) << name << ": " << row.key();
        EXPECT_EQ(slots(tr.value().get<std::string>()), slots(row.key())) << name << ": " << row.key();
      }
    }
  }
  Localization::reset_tables();
}

}  // namespace
}  // namespace qv

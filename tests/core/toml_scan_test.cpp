#include "core/toml_scan.h"

#include <gtest/gtest.h>

#include "core/config_file.h"

namespace qv {
namespace {

constexpr TomlScanLimits LIMITS{ConfigFile::MAX_TEXT_DEPTH, ConfigFile::MAX_VALUES};

bool toml_text_is_safe_to_parse(std::string_view text) {
  return scan_toml_text(text, LIMITS) == TomlScan::ok;
}

std::string repeated(std::string_view part, int n, std::string_view between = "") {
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i) out += between;
    out += part;
  }
  return out;
}

TEST(TomlScan, PassesTomlWithTextOnlyInStringsAndComments) {
  for (const char* text : {
           "a = 1\n",
           "\xEF\xBB\xBF[s]\nb = true\n",
           "# 注释：战斗设置。\n[\"设置\"]\n\"中文键\" = \"值。、ー\" # 行尾注释\n",
           "a.\"b\".c = 'literal 。'\n",
           "[a . \"设\" . c]\nx = 1\n",
           "[[runs]]\nfloor = 3\n[[runs]]\n",
           "a = [\n  1, # 一\n  \"二\",\n  [3, []],\n]\n",
           "t = { x = 1, \"键\" = { y = [\"値\"] }, z = {} }\n",
           "e = {}\nf = { }\ng = []\n",
           "d = 1979-05-27 07:32:00Z\nd2 = 1979-05-27T07:32:00-08:00\nd3 = 1979-05-27\nt = 07:32:00\n",
           "n = [+inf, -nan, 1e+5, 0xff, 1_000, -0.0]\n",
           "m = \"\"\"\n多行\\\n   and 文本 \"\" 。\"\"\"\"\"\nl = '''\n原样\n'''\n",
           "s = \"\\\"引号\\\" \\\\ \\u3002\"\n",
           "a = 1\r\nb = 2\r\n",
           "",
       }) {
    EXPECT_TRUE(toml_text_is_safe_to_parse(text)) << text;
    ConfigFile cfg;
    if (*text) {
      EXPECT_TRUE(cfg.parse(text)) << text << cfg.last_error();
    }
  }
}

TEST(TomlScan, RefusesCharactersOutOfPlace) {
  for (const char* text : {
           "a = 1。\n",   // CJK punctuation after a value: toml++ would reach unreachable code
           "设置 = 1\n",  // a bare key beyond ASCII (not TOML 1.0)
           "[设置]\n",
           "a = 1 、\n",
           "a.设 = 1\n",
           "a = [1, 。]\n",
           "t = { 键 = 1 }\n",
           "a = 2337'W'='''中'''\n",  // a quote inside a bare value is not a string
           "d = 1980-05-27T07W=''''x中'''\n",
           // A line-ending backslash, then 。: valid TOML, but toml++ reads the 。 with its white-space
           // test; refused (the game never writes multi-line strings).
           "m = \"\"\"x\\\n\n\t\xe3\x80\x82\"\"\"\n",
           "s = \"\\\xe3\x80\x82\"\n",  // an escape of a character beyond ASCII
           "a = \"unclosed\n",
           "a = '''unclosed\n",
           "a = 1 b = 2\n",
           "[a] x = 1\n",
           "t = { a = 1,\n b = 2 }\n",
           "a = 1\rb = 2\n",
           "= 1\n",
           "a = \n",
           "\xe3\x80\x80"
           "a = 1\n",  // an ideographic space
           // A date, a space and a one-digit "time" right before a comment: toml++ scans past the '#'
           // and tests the comment's first character with a table that reaches unreachable code.
           "d=1978-0--05 6#\xc5\xbc",
           "d = 1979-05-27 0#x\n",
           "d = [1979-05-27 1,]\n",
       }) {
    EXPECT_FALSE(toml_text_is_safe_to_parse(text)) << text;
  }
}

// Nesting counts every table and array around a value however the text opens it: header parts,
// dotted-key parts, [[...]] arrays, inline arrays and tables. One level past the bound is refused
// before toml++ (whose finishing pass recurses per level) sees the text.
TEST(TomlScan, BoundsNestingHoweverItIsWritten) {
  const int max = LIMITS.max_depth;
  struct Case {
    const char* name;
    std::string (*text)(int depth);
  };
  const Case cases[] = {
      {"header", [](int d) { return "[" + repeated("a", d, ".") + "]\nx = 1\n"; }},
      {"array_of_tables", [](int d) { return "[[" + repeated("a", d - 1, ".") + "]]\nx = 1\n"; }},
      {"dotted_key", [](int d) { return repeated("a", d + 1, ".") + " = 1\n"; }},
      {"header_then_dotted_key", [](int d) { return "[h]\n" + repeated("a", d, ".") + " = 1\n"; }},
      {"arrays", [](int d) { return "a = " + repeated("[", d) + repeated("]", d) + "\n"; }},
      {"inline_tables",
       [](int d) { return "a = " + repeated("{ b = ", d - 1) + "{}" + repeated(" }", d - 1) + "\n"; }},
      {"dotted_keys_in_inline_tables",
       [](int d) { return "a = { " + repeated("b", d, ".") + " = 1, c = [[]] }\n"; }},
      {"mixed",
       [](int d) { return "[s]\na.b = [{ c.d = " + repeated("[", d - 5) + repeated("]", d - 5) + " }]\n"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scan_toml_text(c.text(max), LIMITS), TomlScan::ok) << c.text(max);
    EXPECT_EQ(scan_toml_text(c.text(max + 1), LIMITS), TomlScan::too_deep) << c.text(max + 1);
  }
  // Levels closed again do not add up: siblings and later lines start over.
  std::string siblings = "a = [" + repeated(repeated("[", max - 1) + repeated("]", max - 1), 3, ", ") + "]\n";
  siblings += "[" + repeated("b", max, ".") + "]\n[c]\n" + repeated("d", max, ".") + " = 1\n";
  EXPECT_EQ(scan_toml_text(siblings, LIMITS), TomlScan::ok);
  // The dotted key of 40,000 parts that crashed the optimised build.
  EXPECT_EQ(scan_toml_text(repeated("a", 40000, ".") + " = 1\n", LIMITS), TomlScan::too_deep);
}

TEST(TomlScan, BoundsTheValuesOfAFile) {
  const TomlScanLimits small{LIMITS.max_depth, 6};
  struct Case {
    const char* text;
    TomlScan result;
  };
  const Case cases[] = {
      {"a = 1\nb = 2\nc = 3\nd = 4\ne = 5\nf = 6\n", TomlScan::ok},
      {"a = 1\nb = 2\nc = 3\nd = 4\ne = 5\nf = 6\ng = 7\n", TomlScan::too_large},
      {"a = [1, 2, 3, 4, 5]\n", TomlScan::ok},  // the key and each element
      {"a = [1, 2, 3, 4, 5, 6]\n", TomlScan::too_large},
      {"a = [[1, 2], [3]]\n", TomlScan::ok},
      {"a = [[1, 2], [3, 4]]\n", TomlScan::too_large},
      {"a = { b = 1, c = { d = 2, e = 3, f = 4 } }\n", TomlScan::ok},
      {"a = { b = 1, c = { d = 2, e = 3, f = 4, g = 5 } }\n", TomlScan::too_large},
      {"[s]\na = 1\n[[t]]\n[[t]]\nb = 2\n[u]\n", TomlScan::ok},  // header parts too
      {"[s]\na = 1\n[[t]]\n[[t]]\nb = 2\n[u]\n[v]\n", TomlScan::too_large},
      {"a = []\nb = {}\nc = [ ]\nd = [1,]\n", TomlScan::ok},
      {"a.b.c = 1\nd.e.f = 2\n", TomlScan::ok},  // each part of a dotted key is a key
      {"[a.b]\nc.d.e = 1\nf = 2\n", TomlScan::ok},
      {"[a.b]\nc.d.e = 1\nf = 2\ng = 3\n", TomlScan::too_large},
  };
  for (const auto& c : cases) EXPECT_EQ(scan_toml_text(c.text, small), c.result) << c.text;
}

}  // namespace
}  // namespace qv

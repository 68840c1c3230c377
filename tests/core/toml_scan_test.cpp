#include "core/toml_scan.h"

#include <gtest/gtest.h>

#include "core/config_file.h"

namespace qv {
namespace {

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
           "[设置]\n", "a = 1 、\n", "a.设 = 1\n", "a = [1, 。]\n", "t = { 键 = 1 }\n",
           "a = 2337'W'='''中'''\n",  // a quote inside a bare value is not a string
           "d = 1980-05-27T07W=''''x中'''\n",
           // A line-ending backslash, then 。: valid TOML, but toml++ reads the 。 with its white-space
           // test; refused (the game never writes multi-line strings).
           "m = \"\"\"x\\\n\n\t\xe3\x80\x82\"\"\"\n",
           "s = \"\\\xe3\x80\x82\"\n",  // an escape of a character beyond ASCII
           "a = \"unclosed\n", "a = '''unclosed\n", "a = 1 b = 2\n", "[a] x = 1\n",
           "t = { a = 1,\n b = 2 }\n", "a = 1\rb = 2\n", "= 1\n", "a = \n",
           "\xe3\x80\x80"
           "a = 1\n",  // an ideographic space
       }) {
    EXPECT_FALSE(toml_text_is_safe_to_parse(text)) << text;
  }
}

}  // namespace
}  // namespace qv

#include "core/text_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

TEST(TextFormat, FillsTheGamesFormats) {
  struct Case {
    const char* fmt;
    FormatArgs args;
    const char* expected;
  };
  std::vector<Case> cases = {
      {"%s 挡住了去路。", {"史莱姆"}, "史莱姆 挡住了去路。"},
      {"层数  %d / %d", {3, 15}, "层数  3 / 15"},
      {"%d", {5}, "5"},
      {"%02d", {5}, "05"},
      {"%02d", {123}, "123"},
      {"%03d", {-7}, "-07"},
      {"%.2f", {3.14159}, "3.14"},
      {"%.2f", {2}, "2.00"},  // an int where a float is asked
      {"%.2f", {-0.005}, "-0.01"},
      {"%.0f", {2.5}, "2"},  // printf's own rounding of the last digit
      {"%.f", {3.7}, "4"},
      {"%5.1f|", {2.25}, "  2.2|"},
      {"%%", {}, "%"},
      {"提高 50%% 伤害", {}, "提高 50% 伤害"},
      {"%+d", {3}, "+3"},
      {"%+d", {-3}, "-3"},
      {"%+d", {0}, "+0"},
      {"%5d|", {42}, "   42|"},
      {"%-5d|", {42}, "42   |"},
      {"%x %X %o", {255, 255, 8}, "ff FF 10"},
      {"%i %u", {-4, 4}, "-4 4"},
      {"%ld %lld %hd %zu", {1, 2, 3, 4}, "1 2 3 4"},  // length modifiers are accepted and ignored
      {"%e", {12345.678}, "1.234568e+04"},
      {"%g", {0.0001}, "0.0001"},
      {"%c%c", {0x58, "墨水"}, "X墨"},
      {"%5s|", {"ab"}, "   ab|"},
      {"%-5s|", {"ab"}, "ab   |"},
      {"%4s|", {"中文"}, "  中文|"},  // widths count characters, not bytes
      {"%.1s", {"中文"}, "中"},       // and cuts never split one
      {"%.0s|", {"abc"}, "|"},
      {"%s|%s|%s", {7, 1.0, 0.5}, "7|1.0|0.5"},
      {"%s", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
      {"%d", {std::numeric_limits<uint64_t>::max()}, "9223372036854775807"},
      {"%d", {true}, "1"},
      {"%2$s 对 %1$s 造成伤害", {"史莱姆", "玩家"}, "玩家 对 史莱姆 造成伤害"},
      {"%1$s%1$s", {"墨"}, "墨墨"},
      {"%2$03d-%1$.1f", {1.25, 7}, "007-1.2"},
      {"墨%s水", {""}, "墨水"},
      {"无格式的中文。", {}, "无格式的中文。"},
      {"", {1}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(format_text(c.fmt, c.args), c.expected) << c.fmt;
}

TEST(TextFormat, BadFormatsAndArgumentsGiveReadableText) {
  struct Case {
    const char* fmt;
    FormatArgs args;
    std::string expected;
  };
  const double nan = std::nan("");
  std::vector<Case> cases = {
      // Too few arguments: the directive stands as written; nothing is read past the arguments.
      {"%d / %d", {3}, "3 / %d"},
      {"%s", {}, "%s"},
      {"%2$s", {"a"}, "%2$s"},
      {"%.2f%%", {}, "%.2f%"},
      // Extra arguments are ignored.
      {"x", {1, 2}, "x"},
      {"%d", {1, 2}, "1"},
      // Wrong types show the argument as %s would.
      {"%d 点伤害", {"abc"}, "abc 点伤害"},
      {"%.2f", {"abc"}, "abc"},
      {"%x", {1.5}, "1.5"},
      {"%d", {2.9}, "2"},  // floats truncate toward zero
      {"%d", {-2.9}, "-2"},
      {"%d", {nan}, "nan"},
      {"%d", {1e300}, "9223372036854775807"},
      {"%05s", {"ab"}, "   ab"},
      {"%c", {-1}, "\xef\xbf\xbd"},
      // Malformed directives stand as written.
      {"%", {1}, "%"},
      {"50%", {1}, "50%"},
      {"提高 50% 伤害", {1}, "提高 50% 伤害"},
      {"%q", {1}, "%q"},
      {"%5", {1}, "%5"},
      {"%n", {1}, "%n"},
      {"%l", {1}, "%l"},
      {"%*d", {1, 2}, "%*d"},
      {"%0$s", {"a"}, "%0$s"},
      {"%1000d", {1}, "%1000d"},
      {"%999d", {1}, "%999d"},  // widths above 256 are refused: a table row cannot make a huge text
      {"%.999f", {1.0}, "%.999f"},
      {"%256d|", {1}, std::string(255, ' ') + "1|"},
      {"%s%", {"a"}, "a%"},
      {"%%%", {}, "%%"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_text(c.fmt, c.args), c.expected) << c.fmt;

  // Bytes that are not UTF-8 pass through untouched.
  EXPECT_EQ(format_text("\xff%s\xfe", {"\xc3"}), "\xff\xc3\xfe");
}

TEST(TextFormat, ArgumentsFromValues) {
  Value args = Value::parse(R"([1, "墨", 2.5, true, null, {"k": 1}, 18446744073709551615])");
  EXPECT_EQ(format_text_value("%d %s %.1f %d %s %s %d", args),
            "1 墨 2.5 1 null {\"k\":1} 9223372036854775807");
  EXPECT_EQ(format_text_value("%d", Value(7)), "7");
  EXPECT_EQ(format_text_value("%s", Value("单个")), "单个");
  EXPECT_EQ(format_text_value("%d", Value()), "%d");
  EXPECT_EQ(format_text_value("%d%d", Value::array()), "%d%d");
}

TEST(TextFormat, SplitsIntoPieces) {
  auto pieces = split_format("造成 %1$+05.2f 点%%伤害%s");
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].text, "造成 ");
  EXPECT_TRUE(pieces[1].is_directive);
  EXPECT_EQ(pieces[1].text, "%1$+05.2f");
  EXPECT_EQ(pieces[1].position, 1);
  EXPECT_TRUE(pieces[1].plus);
  EXPECT_TRUE(pieces[1].zero);
  EXPECT_EQ(pieces[1].width, 5);
  EXPECT_EQ(pieces[1].precision, 2);
  EXPECT_EQ(pieces[1].conversion, 'f');
  EXPECT_EQ(pieces[2].text, " 点%伤害");
  EXPECT_EQ(pieces[3].conversion, 's');
  EXPECT_TRUE(split_format("").empty());
}

}  // namespace
}  // namespace qv

#include "core/command_line.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(CommandLine, ParsesKnownFlags) {
  auto r = parse_command_line({"--headless", "--frames", "10", "+connect_lobby=123"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 10);
  EXPECT_EQ(r.options.connect_lobby, "123");
  auto r2 = parse_command_line({"--frames=3", "+connect_lobby", "77"});
  ASSERT_TRUE(r2.ok()) << r2.error;
  EXPECT_EQ(r2.options.frames, 3);
  EXPECT_EQ(r2.options.connect_lobby, "77");
}

TEST(CommandLine, RejectsBadArguments) {
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {"--no-such-flag"}, {"--frames"}, {"--frames", "x"}, {"--frames=-1"}, {"--frames", "5x"},
           {"+connect_lobby"}, {"+connect_lobby="}, {"headless"}}) {
    EXPECT_FALSE(parse_command_line(bad).ok()) << bad[0];
  }
}

}  // namespace
}  // namespace qv

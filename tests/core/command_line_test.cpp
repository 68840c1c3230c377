/*
 * Checks how command-line arguments become options, error text and usage text, by passing argument
 * lists straight to the parser without starting a program. Each parse returns a result whose ok()
 * is asserted before its options are relied on, with the error text printed when a parse that
 * should succeed fails. The larger sets of cases are tables walked by one loop, so a new case is
 * usually just a new row. The usage text is searched for flag names, which ties the help to the
 * flags the parser accepts.
 */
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
  // The same two options with their spellings swapped: a value may follow as the next argument or
  // after an equals sign, so 10 and 3 both arrive as integers.
  auto r2 = parse_command_line({"--frames=3", "+connect_lobby", "77"});
  ASSERT_TRUE(r2.ok()) << r2.error;
  EXPECT_EQ(r2.options.frames, 3);
  EXPECT_EQ(r2.options.connect_lobby, "77");
}

TEST(CommandLine, RejectsBadArguments) {
  // A number must be whole and in range: 5x fails for its trailing letter, and port 70000 is above
  // the 65535 a port can hold. A row needs at least one argument, because the failure message
  // reads bad[0].
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{{"--no-such-flag"},
                                                                            {"--frames"},
                                                                            {"--frames", "x"},
                                                                            {"--frames=-1"},
                                                                            {"--frames", "5x"},
                                                                            {"+connect_lobby"},
                                                                            {"+connect_lobby="},
                                                                            {"headless"},
                                                                            {"--online"},
                                                                            {"--online", "steam"},
                                                                            {"--online", "lan:"},
                                                                            {"--online", "lan:host"},
                                                                            {"--online", "lan:host:0"},
                                                                            {"--online", "lan::9"},
                                                                            {"--online=lan:127.0.0.1:70000"},
                                                                            {"--persona"},
                                                                            {"--script"},
                                                                            {"--script="}}) {
    EXPECT_FALSE(parse_command_line(bad).ok()) << bad[0];
  }
}

TEST(CommandLine, LaunchTokensKeepTheirOrderWithOrWithoutQuotes) {
  struct Case {
    std::vector<std::string> args;
    std::string lobby;
    std::vector<std::string> tokens;
  };
  // Quotes are stripped to find the lobby but stay in the tokens. A bare -- is dropped and ends
  // option parsing: in the fourth row the lobby stays 1, not 9, while the later arguments are
  // still kept as tokens.
  const Case cases[] = {
      {{"+connect_lobby", "123"}, "123", {"+connect_lobby", "123"}},
      {{"\"+connect_lobby\"", "\"123\""}, "123", {"\"+connect_lobby\"", "\"123\""}},
      {{"\"+connect_lobby=123\""}, "123", {"\"+connect_lobby=123\""}},
      {{"+connect_lobby=1", "--", "+connect_lobby", "9", "x"},
       "1",
       {"+connect_lobby=1", "+connect_lobby", "9", "x"}},
      {{"--", "--not-a-flag"}, "", {"--not-a-flag"}},
  };
  for (const Case& c : cases) {
    auto r = parse_command_line(c.args);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.connect_lobby, c.lobby);
    EXPECT_EQ(r.options.launch_tokens, c.tokens);
  }
}

TEST(CommandLine, TheCombatBridgeFlagExistsOnlyInDevelopmentBuilds) {
  struct Case {
    std::vector<std::string> args;
    bool dev_tools;
    bool ok;
    // Compared only when ok is true, so the empty text in a rejected row checks nothing.
    std::string outcome;
  };
  const Case cases[] = {
      {{"--dev-combat-bridge", "victory"}, true, true, "victory"},
      {{"--dev-combat-bridge=defeat"}, true, true, "defeat"},
      {{"--dev-combat-bridge", "draw"}, true, false, ""},
      {{"--dev-combat-bridge"}, true, false, ""},
      {{"--dev-combat-bridge", "victory"}, false, false, ""},  // a release build
      {{"--headless"}, true, true, ""},
  };
  for (const Case& c : cases) {
    auto r = parse_command_line(c.args, c.dev_tools);
    EXPECT_EQ(r.ok(), c.ok) << c.args[0] << " " << c.dev_tools << ": " << r.error;
    if (c.ok) {
      EXPECT_EQ(r.options.dev_combat_bridge, c.outcome) << c.args[0];
    }
    // With the tools off, the flag must fail as an unknown argument, not as a bad value. The draw
    // row fails with them on, so its wording is left open.
    if (!c.dev_tools && !c.ok) {
      EXPECT_NE(r.error.find("unknown argument"), std::string::npos);
    }
  }
  // find gives npos when the text is absent, so the first line demands the flag in the help and
  // the second forbids it.
  EXPECT_NE(usage_text("quorvale", true).find("--dev-combat-bridge"), std::string::npos);
  EXPECT_EQ(usage_text("quorvale", false).find("--dev-combat-bridge"), std::string::npos);
}

TEST(CommandLine, DevelopmentOnlineFlags) {
  auto r = parse_command_line({"--online", "offline", "--persona=Lin", "--script", "host.json"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.online, "offline");
  EXPECT_EQ(r.options.persona, "Lin");
  EXPECT_EQ(r.options.script, "host.json");
  // The space stays inside the value, since arguments arrive already split.
  EXPECT_EQ(parse_command_line({"--script=a b.json"}).options.script, "a b.json");
  auto lan = parse_command_line({"--online=lan:127.0.0.1:27015"});
  ASSERT_TRUE(lan.ok()) << lan.error;
  // The address is checked during parsing but stored whole, with its lan: prefix and port.
  EXPECT_EQ(lan.options.online, "lan:127.0.0.1:27015");
  const std::string usage = usage_text("quorvale");
  EXPECT_NE(usage.find("--online"), std::string::npos);
  EXPECT_NE(usage.find("--persona"), std::string::npos);
  EXPECT_NE(usage.find("--script"), std::string::npos);
}

}  // namespace
}  // namespace qv

// The game program itself, started as a player starts it: headless and in a window of its own X
// server, closed the way a window close arrives (SIGTERM becomes the window's quit event). In the
// sanitizer build the leak checker runs at the child's exit, so "exits 0" also means "frees
// everything it owns" there.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "program_child.h"
#include "support/consent_file.h"
#include "support/own_x_server.h"

namespace qv {
namespace {

using test::OwnXServer;
using test::ProgramChild;

// The X server of the whole program suite (the windowed tests of every file here run on it).
[[maybe_unused]] auto* const kXServer = ::testing::AddGlobalTestEnvironment(new OwnXServer("1280x720x24"));

// A data folder of the test's own, so a run never touches the player's saves (nor a folder the
// developer's own QUORVALE_USER_DIR names, which would win over it).
struct ScratchHome {
  test::ScratchFolder folder{"quorvale_program_test"};
  test::Launch launch(std::vector<std::string> args) const {
    test::Launch l;
    l.args = std::move(args);
    l.env["XDG_DATA_HOME"] = folder.root.string();
    l.env["QUORVALE_USER_DIR"] = std::nullopt;
    // Past the store build's consent dialog, as a player who accepted once.
    test::write_valid_consent(folder.root / USER_DATA_SUBDIR);
    return l;
  }
};

TEST(Program, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {{"--headless", "--frames", "5"}, 0, "screen: main_menu"},
      {{"--version"}, 0, "The Quorvale"},
      {{"--help"}, 0, "--headless"},
      {{"--frames", "many"}, 2, "--headless"},  // usage after the error
      {{"--no-such-flag"}, 2, "--headless"},
      {{"--headless", "--online", "offline", "--frames", "30"}, 0, "Steam is not running."},
      {{"--headless", "--frames", "5", "+connect_lobby=123"}, 0, "screen: main_menu"},
      {{"--headless", "--online", "lan:nowhere"}, 2, "--online"},
      // The developer's combat bridge reports that no combat is on.
      {{"--headless", "--frames", "5", "--dev-combat-bridge", "victory"}, 0, "请进入战斗后使用。"},
      {{"--headless", "--dev-combat-bridge", "draw"}, 2, "--dev-combat-bridge"},
  };
  ScratchHome home;
  for (const Case& k : cases) {
    ProgramChild c = test::start_program(home.launch(k.args));
    const int code = c.finish();
    std::string line;
    for (const std::string& a : k.args) line += a + " ";
    EXPECT_EQ(code, k.code) << line << "\n" << c.text;
    EXPECT_NE(c.text.find(k.says), std::string::npos) << line << "\n" << c.text;
  }
}

TEST(Program, BuildDefaultsStartNoPlatform) {
  ScratchHome home;
  ProgramChild c = test::start_program(home.launch({"--headless", "--frames", "5"}));
  EXPECT_EQ(c.finish(), 0) << c.text;
  EXPECT_EQ(c.text.find("Steam"), std::string::npos) << c.text;
}

TEST(Program, InAWindowShowsTheSplashThenTheMainPageAndClosesCleanly) {
  if (!OwnXServer::available()) GTEST_SKIP() << "no X server (Xvfb not installed?)";
  ScratchHome home;
  ProgramChild c = test::start_program(home.launch({}));
  ASSERT_TRUE(c.wait_for("screen: main_menu", std::chrono::seconds(60))) << c.text;
  EXPECT_NE(c.text.find("screen: studio_splash"), std::string::npos) << c.text;
  EXPECT_LT(c.text.find("screen: studio_splash"), c.text.find("screen: main_menu"));
  c.send(SIGTERM);
  const int code = c.finish();
  EXPECT_EQ(code, 0) << c.text;
  EXPECT_NE(c.text.find("Stopped after"), std::string::npos) << c.text;
  EXPECT_EQ(c.text.find("LeakSanitizer"), std::string::npos) << c.text;
}

// A script drives the program a step a frame, headless or in a window; a script that does not
// parse stops it before it starts, and a step that fails ends it, each naming the line.
TEST(Program, ScriptsDriveItAndNameTheLineOfWhatFails) {
  struct Case {
    const char* script;  // nullptr: no such file
    bool windowed;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"[\n  {\"step\": \"wait_screen\", \"screen\": \"main_menu\"},\n  {\"step\": \"fly\"}\n]", false, 2,
       "s.json:3: step 2: unknown step \"fly\""},
      {nullptr, false, 2, "cannot read the script"},
      {"[{\"step\": \"wait_screen\", \"screen\": \"main_menu\"},\n {\"step\": \"wait_screen\", \"screen\": "
       "\"ending\", \"timeout\": 1}]",
       false, 3, "s.json:2: step 2 (wait_screen) failed: timed out after 1 s waiting for screen ending"},
      {"[{\"step\": \"wait_screen\", \"screen\": \"main_menu\"},\n {\"step\": \"click\", \"text\": "
       "\"设置\"},\n"
       " {\"step\": \"wait_screen\", \"screen\": \"settings\"},\n {\"step\": \"quit\", \"code\": 0}]",
       false, 0, "screen: settings"},
      {"[{\"step\": \"wait_screen\", \"screen\": \"main_menu\", \"timeout\": 60},\n {\"step\": \"click\", "
       "\"text\": \"设置\"},\n {\"step\": \"wait_screen\", \"screen\": \"settings\"},\n {\"step\": "
       "\"quit\"}]",
       true, 0, "screen: settings"},
  };
  for (const Case& k : cases) {
    if (k.windowed && !OwnXServer::available()) continue;
    ScratchHome home;
    const std::string file = (home.folder.root / "s.json").string();
    if (k.script) {
      ASSERT_TRUE(write_file_atomic(file, k.script));
    }
    std::vector<std::string> args = {"--script", file};
    if (!k.windowed) args.insert(args.begin(), "--headless");
    ProgramChild c = test::start_program(home.launch(args));
    const int code = c.finish(std::chrono::seconds(90));
    EXPECT_EQ(code, k.code) << (k.script ? k.script : "(none)") << "\n" << c.text;
    EXPECT_NE(c.text.find(k.says), std::string::npos) << c.text;
  }
}

}  // namespace
}  // namespace qv

/*
 * Checks how the save folder is picked from the system name and environment variables, and how a
 * save file is made ready inside it. The directory cases feed a map-backed lookup to the resolver,
 * so their results do not depend on the real environment. The folder cases work on real files
 * below a fresh directory that the fixture sets up and removes around each test, and they compare
 * what the folders hold after a call.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "core/files.h"
#include "core/paths.h"
#include "profile/save_paths.h"
#include "profile_fixture.h"

namespace qv {
namespace {

// The lambda holds its own copy of the map, so the lookup stays valid after the argument is gone.
// A missing name yields an empty string, so the resolver cannot tell an unset variable from an
// empty one. The transparent comparator lets find() take the string_view directly.
SaveEnvLookup env_of(std::map<std::string, std::string, std::less<>> vars) {
  return [vars](std::string_view name) {
    auto it = vars.find(name);
    return it == vars.end() ? std::string() : it->second;
  };
}

TEST(SavePaths, TheDirectoryFollowsTheSystemAndItsVariables) {
  // LocalLow is a sibling of Local, so both variables lead to one suffix:
  // "C:\Users\P\AppData\Local" has to end up as "C:/Users/P" plus this string, with forward
  // slashes.
  const std::string game = "/AppData/LocalLow/Tovrel Game/The Quorvale";
  struct Case {
    const char* name;
    std::string os;
    std::map<std::string, std::string, std::less<>> env;
    std::string expected;
  };
  const Case cases[] = {
      {"profile folder", "Windows", {{"USERPROFILE", "C:\\Users\\P"}}, "C:/Users/P" + game},
      {"profile trimmed", "Windows", {{"USERPROFILE", "  C:/Users/P/ \t"}}, "C:/Users/P" + game},
      {"blank profile, local app data",
       "Windows",
       {{"USERPROFILE", "   "}, {"LOCALAPPDATA", "C:\\Users\\P\\AppData\\Local"}},
       "C:/Users/P" + game},
      {"local app data only",
       "Windows",
       {{"LOCALAPPDATA", "C:/Users/P/AppData/Local/"}},
       "C:/Users/P" + game},
      {"neither", "Windows", {}, "/home/p/.local/share/Tovrel Game/The Quorvale"},
      {"linux ignores the variables",
       "Linux",
       {{"USERPROFILE", "C:\\Users\\P"}},
       "/home/p/.local/share/Tovrel Game/The Quorvale"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_save_directory(c.os, env_of(c.env), "/home/p/.local/share/Tovrel Game/The Quorvale"),
              c.expected)
        << c.name;
  }
  EXPECT_EQ(resolve_save_directory("Linux", env_of({}), ""), "") << "no per-user folder: no save directory";
  EXPECT_TRUE(resolve_save_directory("Linux", env_of({}), "rel/dir").front() == '/') << "made absolute";
}

TEST(SavePaths, WithoutAPerUserFolderEveryPathIsEmpty) {
  // The override is cleared first so that the next line sees the machine's own folder. The
  // empty-path checks hold only where there is none; elsewhere the skip leaves the test before
  // them.
  set_user_data_dir_override("");
  if (!user_data_dir().empty()) GTEST_SKIP() << "this machine has a per-user folder";
  EXPECT_EQ(SavePaths::file_path("quorvale_run.cfg"), "");
  EXPECT_EQ(SavePaths::prepare_save_file("quorvale_run.cfg"), "");
  EXPECT_FALSE(SavePaths::ensure_parent_directory(""));
}

struct Legacy : ::testing::Test {
  // Members initialise in declaration order, so root has to stay above the two paths built from
  // it.
  std::filesystem::path root = test::fresh_test_dir("legacy");
  std::string save_dir = (root / "save").string();
  std::string old_dir = (root / "old").string();
  // Only the old folder is created. The save folder is left absent, so the copy test also requires
  // the call to create it.
  void SetUp() override { std::filesystem::create_directories(old_dir); }
  void TearDown() override { std::filesystem::remove_all(root); }
};

TEST_F(Legacy, AFileFoundOnlyInTheOldFolderIsCopiedOnce) {
  test::write_text(old_dir + "/quorvale_progression.cfg", "[difficulty]\nhighest_unlocked = 4\n");
  const std::string target = prepare_save_file_in(save_dir, old_dir, "quorvale_progression.cfg");
  EXPECT_EQ(target, save_dir + "/quorvale_progression.cfg");
  EXPECT_EQ(test::read_text(target), "[difficulty]\nhighest_unlocked = 4\n");
  EXPECT_TRUE(file_exists(old_dir + "/quorvale_progression.cfg")) << "the old file stays";
  // With the old file altered, a repeated copy would show up as "changed" in the target.
  test::write_text(old_dir + "/quorvale_progression.cfg", "changed");
  prepare_save_file_in(save_dir, old_dir, "quorvale_progression.cfg");
  EXPECT_EQ(test::read_text(target), "[difficulty]\nhighest_unlocked = 4\n")
      << "a second start copies nothing";
  EXPECT_EQ(prepare_save_file_in(save_dir, old_dir, "quorvale_run.cfg"), save_dir + "/quorvale_run.cfg");
  EXPECT_FALSE(file_exists(save_dir + "/quorvale_run.cfg")) << "nothing to copy";
}

TEST_F(Legacy, NothingIsCopiedWhenBothFoldersAreOne) {
  test::write_text(old_dir + "/a.cfg", "x");
  // The trailing "/." gives one folder two spellings, so comparing the strings would not reveal
  // that they match. The returned path keeps the caller's spelling.
  EXPECT_EQ(prepare_save_file_in(old_dir + "/.", old_dir, "a.cfg"), old_dir + "/./a.cfg");
  EXPECT_EQ(list_dir(old_dir), (std::vector<std::string>{"a.cfg"}));
}

TEST_F(Legacy, StaleTemporaryFilesOfDeadProcessesGo) {
  std::filesystem::create_directories(save_dir);
  // A pid that runs no process (beyond the kernel's default limit), ours, and our parent's.
  const std::string dead = "quorvale_run.cfg.tmp.4194999.0";
  const std::string own = "quorvale_run.cfg.tmp." + std::to_string(::getpid()) + ".3";
  // The parent is still running during the test, so its temporary file has to survive, while the
  // one carrying our own pid is expected to go.
  const std::string live = "quorvale_run.cfg.tmp." + std::to_string(::getppid()) + ".1";
  for (const std::string& name :
       {dead, own, live, std::string("quorvale_run.cfg.tmp.x"),
        std::string("quorvale_settings.cfg.tmp.4194999.0"), std::string("quorvale_run.cfg")})
    test::write_text(save_dir + "/" + name, "t");
  prepare_save_file_in(save_dir, old_dir, "quorvale_run.cfg");
  // The comparison covers order as well as content. The ".tmp.x" file stays because its suffix
  // holds no pid, and the settings file stays despite its dead pid because the call names only
  // quorvale_run.cfg.
  EXPECT_EQ(list_dir(save_dir),
            (std::vector<std::string>{"quorvale_run.cfg",
                                      "quorvale_run.cfg.tmp." + std::to_string(::getppid()) + ".1",
                                      "quorvale_run.cfg.tmp.x", "quorvale_settings.cfg.tmp.4194999.0"}));
}

}  // namespace
}  // namespace qv

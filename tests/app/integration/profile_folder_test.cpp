// The game program on its per-user data folder when the environment is odd: two games on one
// folder, a folder the game cannot write to, and no home folder at all. Each child starts in an
// empty folder of its own, which must stay empty: the game never saves relative to where it started.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "game/distribution.h"
#include "program_child.h"
#include "support/consent_file.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using test::Launch;
using test::ProgramChild;

// The first screen of a game that cannot keep a consent: the store build asks for it (and, without
// a folder to write it to, never gets past the question).
constexpr const char* kFirstScreenWithoutFolder =
    Distribution::BUILD_PELMAR ? "screen: privacy_consent" : "screen: main_menu";

constexpr const char* kSubdir = "Tovrel Game/The Quorvale";

// A short headless run, whatever display the suite has.
Launch headless() {
  Launch l;
  l.args = {"--headless", "--frames", "5"};
  l.env["DISPLAY"] = std::nullopt;
  l.env["WAYLAND_DISPLAY"] = std::nullopt;
  return l;
}

// What a folder holds: every path below it with its contents ("<dir>" for folders).
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  if (!fs::exists(dir, ec)) return out;
  if (!fs::is_directory(dir, ec)) {
    std::ifstream in(dir, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    out["."] = s.str();
    return out;
  }
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), dir, ec).string();
    if (it->is_directory(ec)) {
      out[rel] = "<dir>";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      out[rel] = s.str();
    }
  }
  return out;
}

std::string listing(const std::map<std::string, std::string>& files) {
  std::string s;
  for (const auto& [name, text] : files) s += "  " + name + " (" + std::to_string(text.size()) + " bytes)\n";
  return s.empty() ? "  (empty)\n" : s;
}

// A scratch folder per test.
struct Scratch : test::ScratchFolder {
  explicit Scratch(const std::string& name) : test::ScratchFolder("quorvale_profile_" + name) {}
};

// An account without a password database entry, for running the game as someone else when the
// test runs as root (file modes do not bind root).
std::optional<uid_t> account_without_entry() {
  if (geteuid() != 0) return std::nullopt;
  for (uid_t uid = 54321; uid < 54400; ++uid)
    if (!getpwuid(uid)) return uid;
  return std::nullopt;
}

TEST(ProfileFolder, ASecondGameOnTheSameFolderIsTurnedAwayUntilTheFirstDies) {
  Scratch s("two");
  const fs::path home = s.open_folder("home");
  const fs::path folder = home / ".local/share" / kSubdir;
  fs::create_directories(folder);
  std::ofstream(folder / "quorvale_settings.cfg") << "[audio]\nmusic_volume = 0.5\n";
  test::write_valid_consent(folder);
  Launch first = headless();
  first.args = {"--headless"};  // runs until it is stopped
  first.env["QUORVALE_USER_DIR"] = std::nullopt;
  first.env["HOME"] = home.string();
  // Ignored with a warning, which reaches the log file at once: the first game's log is not empty,
  // so a second game that opened it would rotate it away.
  first.env["XDG_DATA_HOME"] = "rel";
  first.cwd = s.open_folder("cwd");
  ProgramChild a = test::start_program(first);
  ASSERT_TRUE(a.wait_for("screen: main_menu", std::chrono::seconds(60))) << a.text;
  const auto before = contents(folder);
  ASSERT_TRUE(before.count("quorvale.log")) << listing(before);
  ASSERT_NE(before.at("quorvale.log").find("XDG_DATA_HOME"), std::string::npos) << before.at("quorvale.log");
  ASSERT_TRUE(before.count("quorvale.lock")) << listing(before);

  Launch second = first;
  second.args = {"--headless", "--frames", "5"};
  ProgramChild b = test::start_program(second);
  EXPECT_EQ(b.finish(), 1) << b.text;
  EXPECT_EQ(b.text, "quorvale: another game is already using " + folder.string() + "\n");

  // The first game's files are as it left them: the second neither rotated nor wrote the log.
  // (The idle first game keeps its info lines buffered, so its log does not grow meanwhile.)
  const auto after = contents(folder);
  EXPECT_EQ(after, before) << listing(after);
  EXPECT_TRUE(contents(first.cwd).empty()) << listing(contents(first.cwd));

  // A crash leaves nothing held: the kernel drops the lock with the process.
  a.send(SIGKILL);
  EXPECT_EQ(a.finish(), -SIGKILL);
  ProgramChild c = test::start_program(second);
  EXPECT_EQ(c.finish(), 0) << c.text;
  EXPECT_EQ(c.text.find("running without a per-user folder"), std::string::npos) << c.text;
  const auto taken = contents(folder);
  ASSERT_TRUE(taken.count("quorvale.log")) << listing(taken);
  EXPECT_NE(taken.at("quorvale.log").find("screen: main_menu"), std::string::npos)
      << "the new game logs there";
  EXPECT_EQ(taken.at("quorvale_settings.cfg"), before.at("quorvale_settings.cfg"));
}

TEST(ProfileFolder, AFolderTheGameCannotUseMeansItRunsAndWritesNothing) {
  const std::optional<uid_t> other = account_without_entry();
  struct Case {
    const char* name;
    bool needs_other_account;
    // Prepares the folder (or file) that QUORVALE_USER_DIR names; returns it.
    fs::path (*arrange)(const fs::path& root);
    const char* says;
  };
  const Case cases[] = {
      {"a folder where the lock file should be", false,
       [](const fs::path& root) {
         fs::create_directories(root / "profile/quorvale.lock");
         return root / "profile";
       },
       "quorvale.lock"},
      {"a file where the folder should be", false,
       [](const fs::path& root) {
         std::ofstream(root / "profile") << "not a folder";
         return root / "profile";
       },
       "cannot create the folder"},
      {"a read-only folder", true,
       [](const fs::path& root) {
         fs::create_directories(root / "profile");
         std::ofstream(root / "profile/quorvale_settings.cfg") << "[audio]\n";
         fs::permissions(root / "profile", fs::perms::owner_read | fs::perms::owner_exec |
                                               fs::perms::group_read | fs::perms::group_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
         return root / "profile";
       },
       "not writable"},
      {"a read-only folder with a lock file from an earlier launch", true,
       [](const fs::path& root) {
         fs::create_directories(root / "profile");
         std::ofstream(root / "profile/quorvale.lock").flush();
         fs::permissions(root / "profile/quorvale.lock", fs::perms::all);
         fs::permissions(root / "profile", fs::perms::owner_read | fs::perms::owner_exec |
                                               fs::perms::group_read | fs::perms::group_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
         return root / "profile";
       },
       "not writable"},
      {"a lock file its player cannot open", true,
       [](const fs::path& root) {
         fs::create_directories(root / "profile");
         fs::permissions(root / "profile", fs::perms::all);
         std::ofstream(root / "profile/quorvale.lock").flush();
         fs::permissions(root / "profile/quorvale.lock", fs::perms::none);
         return root / "profile";
       },
       "quorvale.lock"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.needs_other_account && geteuid() == 0 && !other) {
      ADD_FAILURE() << "running as root with no spare account id";
      continue;
    }
    Scratch s("unusable");
    const fs::path target = k.arrange(s.root);
    const auto before = contents(target);
    Launch l = headless();
    l.env["QUORVALE_USER_DIR"] = target.string();
    l.cwd = s.open_folder("cwd");
    if (k.needs_other_account && other) l.uid = *other;
    ProgramChild c = test::start_program(l);
    EXPECT_EQ(c.finish(), 0) << c.text;
    EXPECT_NE(c.text.find(kFirstScreenWithoutFolder), std::string::npos) << c.text;
    EXPECT_NE(c.text.find("running without a per-user folder"), std::string::npos) << c.text;
    EXPECT_NE(c.text.find(k.says), std::string::npos) << c.text;
    const auto after = contents(target);
    EXPECT_EQ(after, before) << listing(after);
    EXPECT_TRUE(contents(l.cwd).empty()) << listing(contents(l.cwd));
  }
}

TEST(ProfileFolder, WithNoHomeFolderAtAllNothingIsWrittenAnywhere) {
  const std::optional<uid_t> other = account_without_entry();
  if (!other) GTEST_SKIP() << "needs root, to run the game as an account without a password entry";
  Scratch s("nohome");
  Launch l = headless();
  l.env["HOME"] = std::nullopt;
  l.env["XDG_DATA_HOME"] = std::nullopt;
  l.env["QUORVALE_USER_DIR"] = std::nullopt;
  l.cwd = s.open_folder("cwd");
  l.uid = *other;
  ProgramChild c = test::start_program(l);
  EXPECT_EQ(c.finish(), 0) << c.text;
  EXPECT_NE(c.text.find(kFirstScreenWithoutFolder), std::string::npos) << c.text;
  EXPECT_NE(c.text.find("No home folder"), std::string::npos) << c.text;
  EXPECT_TRUE(contents(l.cwd).empty()) << listing(contents(l.cwd));
}

TEST(ProfileFolder, ARelativeDataHomeIsPassedOverForTheHomeFolder) {
  Scratch s("relxdg");
  const fs::path home = s.open_folder("home");
  Launch l = headless();
  l.env["HOME"] = home.string();
  l.env["XDG_DATA_HOME"] = "rel";
  l.env["QUORVALE_USER_DIR"] = std::nullopt;
  l.cwd = s.open_folder("cwd");
  ProgramChild c = test::start_program(l);
  EXPECT_EQ(c.finish(), 0) << c.text;
  EXPECT_NE(c.text.find("XDG_DATA_HOME is not an absolute path"), std::string::npos) << c.text;
  EXPECT_TRUE(fs::exists(home / ".local/share" / kSubdir / "quorvale.log")) << listing(contents(home));
  EXPECT_TRUE(contents(l.cwd).empty()) << listing(contents(l.cwd));
}

}  // namespace
}  // namespace qv

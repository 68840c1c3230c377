/*
 * Checks how the per-user data folder and the assets folder are chosen. The rules for the user
 * folder run through choose_user_data_dir with a made-up environment and account entry, so the big
 * table leaves the process alone. The later tests use real environment variables and process-wide
 * settings; ScopedEnv puts the variables back, and each test clears the settings it made before it
 * ends.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

namespace qv {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before the variable changes, because the text getenv points to may be overwritten by
    // setenv or unsetenv.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // A pointer and not a copy, so the name must outlive the object; the tests here pass string
  // literals.
  const char* name_;
  // Empty when the variable was not set, so the destructor can tell that apart from a variable set
  // to "".
  std::optional<std::string> old_;
};

// An environment of the test's own: nullptr marks a variable that is not set.
EnvLookup env_of(std::map<std::string, const char*> vars) {
  // The map moves into the closure, so the lookup stays usable after this function returns. The
  // texts behind the pointers are not copied and must live as long. An empty string comes back as
  // a value, not as nullopt.
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end() || !it->second) return std::nullopt;
    return std::string(it->second);
  };
}

// Stands in for the password database: nullptr means no entry, while "" is an entry with an empty
// folder.
AccountHomeLookup account(const char* home) {
  return [home]() -> std::optional<std::string> {
    if (!home) return std::nullopt;
    return std::string(home);
  };
}

TEST(Paths, UserDataFolderFromTheEnvironment) {
  const std::string sub = std::string("/") + USER_DATA_SUBDIR;
  struct Case {
    const char* name;
    const char* user_dir;      // QUORVALE_USER_DIR
    const char* xdg;           // XDG_DATA_HOME
    const char* home;          // HOME
    const char* account_home;  // the password database's entry
    std::string want;          // "" : no per-user folder
    size_t notes;
  };
  // The order tried is QUORVALE_USER_DIR, XDG_DATA_HOME, HOME, then the account entry. The first
  // is the folder itself; XDG_DATA_HOME gets sub added, and a home gets /.local/share and sub.
  // Unset or empty variables are passed over silently, relative ones with a note, and ending with
  // no folder adds one more. With "saves", "rel", "rel" and the entry "pw", that makes three notes
  // for the variables and one for the missing folder: 4.
  const Case cases[] = {
      {"all unset", nullptr, nullptr, nullptr, "/home/pw", "/home/pw/.local/share" + sub, 0},
      {"HOME absolute", nullptr, nullptr, "/home/player", "/home/pw", "/home/player/.local/share" + sub, 0},
      {"HOME with a trailing slash", nullptr, nullptr, "/home/player/", nullptr,
       "/home/player/.local/share" + sub, 0},
      {"HOME empty", nullptr, nullptr, "", "/home/pw", "/home/pw/.local/share" + sub, 0},
      {"HOME relative", nullptr, nullptr, "player", "/home/pw", "/home/pw/.local/share" + sub, 1},
      {"HOME dot", nullptr, nullptr, ".", "/home/pw", "/home/pw/.local/share" + sub, 1},
      {"no home at all", nullptr, nullptr, nullptr, nullptr, "", 1},
      {"HOME relative, no entry", nullptr, nullptr, "rel", nullptr, "", 2},
      {"the entry is relative", nullptr, nullptr, nullptr, "pw", "", 1},
      {"the entry is empty", nullptr, nullptr, "", "", "", 1},
      {"XDG absolute", nullptr, "/data/xdg/", "/home/player", "/home/pw", "/data/xdg" + sub, 0},
      {"XDG absolute, no home", nullptr, "/data/xdg", nullptr, nullptr, "/data/xdg" + sub, 0},
      {"XDG empty", nullptr, "", "/home/player", "/home/pw", "/home/player/.local/share" + sub, 0},
      {"XDG relative", nullptr, "rel", "/home/player", "/home/pw", "/home/player/.local/share" + sub, 1},
      {"XDG and HOME relative", nullptr, "rel", "rel", "/home/pw", "/home/pw/.local/share" + sub, 2},
      {"XDG relative, no home", nullptr, "rel", nullptr, nullptr, "", 2},
      {"user dir absolute", "/tmp/qv-user/", "/data/xdg", "/home/player", "/home/pw", "/tmp/qv-user", 0},
      {"user dir absolute, no home", "/tmp/qv-user", nullptr, nullptr, nullptr, "/tmp/qv-user", 0},
      {"user dir root", "/", nullptr, nullptr, nullptr, "/", 0},
      {"user dir empty", "", "/data/xdg", "/home/player", "/home/pw", "/data/xdg" + sub, 0},
      {"user dir relative", "saves", "/data/xdg", "/home/player", "/home/pw", "/data/xdg" + sub, 1},
      {"user dir relative, home only", "./saves", nullptr, "/home/player", nullptr,
       "/home/player/.local/share" + sub, 1},
      {"everything relative", "saves", "rel", "rel", "pw", "", 4},
  };
  for (const Case& k : cases) {
    std::map<std::string, const char*> vars{
        {"QUORVALE_USER_DIR", k.user_dir}, {"XDG_DATA_HOME", k.xdg}, {"HOME", k.home}};
    const UserDataDirChoice got = choose_user_data_dir(env_of(vars), account(k.account_home));
    EXPECT_EQ(got.dir, k.want) << k.name;
    EXPECT_EQ(got.notes.size(), k.notes) << k.name;
    // Whatever the environment, the folder is never taken relative to the current one.
    EXPECT_TRUE(got.dir.empty() || got.dir.front() == '/') << k.name << ": " << got.dir;
  }
}

TEST(Paths, ANoteNamesTheVariableItIgnored) {
  const UserDataDirChoice got = choose_user_data_dir(
      env_of({{"QUORVALE_USER_DIR", "saves"}, {"XDG_DATA_HOME", "/data/xdg"}}), account(nullptr));
  // Fatal on failure, since the lines below index notes[0].
  ASSERT_EQ(got.notes.size(), 1u);
  EXPECT_NE(got.notes[0].find("QUORVALE_USER_DIR"), std::string::npos) << got.notes[0];
  EXPECT_NE(got.notes[0].find("'saves'"), std::string::npos) << got.notes[0];
}

TEST(Paths, TheOverrideBeatsTheSettledFolderWhichBeatsTheEnvironment) {
  ScopedEnv user("QUORVALE_USER_DIR", "/tmp/qv-user/");
  // With nothing settled and no override, the variable decides. This holds only if earlier tests
  // in the process left neither behind.
  EXPECT_EQ(user_data_dir(), "/tmp/qv-user");
  // An empty string is a settled answer meaning no folder, so the variable is not consulted.
  // std::nullopt, used at the end, withdraws the answer instead.
  settle_user_data_dir("");  // start-up found no usable folder
  EXPECT_EQ(user_data_dir(), "");
  settle_user_data_dir("/tmp/settled");
  EXPECT_EQ(user_data_dir(), "/tmp/settled");
  set_user_data_dir_override("/tmp/from-test");
  EXPECT_EQ(user_data_dir(), "/tmp/from-test");
  // For the override an empty string means none, so the settled folder shows through again.
  set_user_data_dir_override("");
  EXPECT_EQ(user_data_dir(), "/tmp/settled");
  settle_user_data_dir(std::nullopt);
  EXPECT_EQ(user_data_dir(), "/tmp/qv-user");
}

TEST(Paths, AssetsDefaultToTheSourceTreeAndCanBeMoved) {
  // Unset for the whole test, so that a value from the surrounding environment cannot replace the
  // default.
  ScopedEnv env("QUORVALE_ASSETS_DIR", nullptr);
  EXPECT_EQ(assets_dir(), std::string(QV_SOURCE_DIR) + "/assets");
  EXPECT_EQ(asset_path("i18n"), std::string(QV_SOURCE_DIR) + "/assets/i18n");
  {
    ScopedEnv moved("QUORVALE_ASSETS_DIR", "/opt/quorvale/assets");
    EXPECT_EQ(asset_path("i18n"), "/opt/quorvale/assets/i18n");
  }
  // The trailing slash must not double up when a name is joined on.
  set_assets_dir("/x/assets/");
  EXPECT_EQ(asset_path("i18n"), "/x/assets/i18n");
  set_assets_dir("");
  EXPECT_EQ(assets_dir(), std::string(QV_SOURCE_DIR) + "/assets");
}

}  // namespace
}  // namespace qv

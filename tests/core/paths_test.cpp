#include "core/paths.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>
#include <string>

namespace qv {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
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
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Paths, UserDataFolderFollowsSdlsPrefPathAndItsOverrides) {
  ScopedEnv home("HOME", "/home/player");
  {
    ScopedEnv user("QUORVALE_USER_DIR", nullptr);
    {
      ScopedEnv xdg("XDG_DATA_HOME", nullptr);
      EXPECT_EQ(user_data_dir(), "/home/player/.local/share/Tovrel Game/The Quorvale");
    }
    {
      ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg/");
      EXPECT_EQ(user_data_dir(), "/data/xdg/Tovrel Game/The Quorvale");
    }
  }
  ScopedEnv user("QUORVALE_USER_DIR", "/tmp/qv-user/");
  EXPECT_EQ(user_data_dir(), "/tmp/qv-user");
  set_user_data_dir_override("/tmp/from-test");
  EXPECT_EQ(user_data_dir(), "/tmp/from-test");
  set_user_data_dir_override("");
  EXPECT_EQ(user_data_dir(), "/tmp/qv-user");
}

TEST(Paths, AssetsDefaultToTheSourceTreeAndCanBeMoved) {
  ScopedEnv env("QUORVALE_ASSETS_DIR", nullptr);
  EXPECT_EQ(assets_dir(), std::string(QV_SOURCE_DIR) + "/assets");
  EXPECT_EQ(asset_path("i18n"), std::string(QV_SOURCE_DIR) + "/assets/i18n");
  {
    ScopedEnv moved("QUORVALE_ASSETS_DIR", "/opt/quorvale/assets");
    EXPECT_EQ(asset_path("i18n"), "/opt/quorvale/assets/i18n");
  }
  set_assets_dir("/x/assets/");
  EXPECT_EQ(asset_path("i18n"), "/x/assets/i18n");
  set_assets_dir("");
  EXPECT_EQ(assets_dir(), std::string(QV_SOURCE_DIR) + "/assets");
}

}  // namespace
}  // namespace qv

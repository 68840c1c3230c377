// The profile folder's lock: one holder at a time, released with its holder, and a folder that
// cannot hold a lock file is reported unusable rather than shared. flock locks belong to an open
// file, so two acquisitions in one process contend as two processes would.
#include "core/profile_lock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/files.h"
#include "core/paths.h"
#include "temp_dir.h"

namespace qv {
namespace {

using Status = ProfileLock::Status;

TEST(ProfileLock, OneHolderAtATimeAndTheFolderIsFreeAgainOnceItGoes) {
  test::TempDir dir;
  const std::string folder = dir.file("Tovrel Game/The Quorvale");
  ProfileLock first = ProfileLock::acquire(folder);
  ASSERT_EQ(first.status(), Status::held) << first.problem();
  EXPECT_TRUE(file_exists(join_path(folder, PROFILE_LOCK_FILE))) << "the folder is made on the way";

  // A refused attempt must not disturb the holder; first still has the lock when it is moved
  // below.
  ProfileLock second = ProfileLock::acquire(folder);
  EXPECT_EQ(second.status(), Status::busy);

  ProfileLock moved = std::move(first);  // the lock goes with the object
  EXPECT_EQ(ProfileLock::acquire(folder).status(), Status::busy);
  moved.release();
  // The temporary lock is destroyed at the end of the statement, which frees the folder for the
  // next acquisition.
  EXPECT_EQ(ProfileLock::acquire(folder).status(), Status::held);
  {
    ProfileLock scoped = ProfileLock::acquire(folder);
    ASSERT_EQ(scoped.status(), Status::held);
  }
  EXPECT_EQ(ProfileLock::acquire(folder).status(), Status::held) << "released when destroyed";
}

TEST(ProfileLock, AFolderThatCannotHoldALockFileIsUnusable) {
  struct Case {
    const char* name;
    // Puts the obstacle in place before acquire runs. A failed ASSERT inside one of these lambdas
    // returns from the lambda alone, so the loop still carries on with the case.
    void (*arrange)(const std::string& folder);
  };
  const Case cases[] = {
      {"no folder named", [](const std::string&) {}},
      {"a file where the folder should be",
       [](const std::string& folder) { ASSERT_TRUE(write_file_atomic(folder, "x")); }},
      {"a folder where the lock file should be",
       [](const std::string& folder) { ASSERT_TRUE(make_dirs(join_path(folder, PROFILE_LOCK_FILE))); }},
      {"a link where the lock file should be",
       [](const std::string& folder) {
         ASSERT_TRUE(make_dirs(folder));
         // The link's target does not exist. Opening the lock file for creation through the link
         // would make "profile-elsewhere" beside the folder, which the last check in the loop
         // looks for.
         ASSERT_EQ(symlink((folder + "-elsewhere").c_str(), join_path(folder, PROFILE_LOCK_FILE).c_str()), 0);
       }},
  };
  for (const Case& k : cases) {
    test::TempDir dir;
    // The empty name is what user_data_dir() returns when there is no per-user folder.
    const std::string folder = std::string(k.name) == "no folder named" ? "" : dir.file("profile");
    k.arrange(folder);
    ProfileLock lock = ProfileLock::acquire(folder);
    EXPECT_EQ(lock.status(), Status::unusable) << k.name;
    EXPECT_FALSE(lock.problem().empty()) << k.name;
    EXPECT_FALSE(std::filesystem::exists(dir.file("profile-elsewhere"))) << k.name << ": wrote outside";
  }
}

TEST(ProfileLock, AReadOnlyFolderIsUnusable) {
  if (geteuid() == 0)
    GTEST_SKIP() << "file modes do not bind root; the program test covers this as another user";
  test::TempDir dir;
  const std::string folder = dir.file("profile");
  ASSERT_TRUE(make_dirs(folder));
  // Mode 0555 lets the folder be listed and entered, but no file can be created in it.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  ProfileLock lock = ProfileLock::acquire(folder);
  EXPECT_EQ(lock.status(), Status::unusable);
  EXPECT_FALSE(file_exists(join_path(folder, PROFILE_LOCK_FILE)));
  chmod(folder.c_str(), 0755);
}

// Start-up's claim settles user_data_dir() on what it could hold.
TEST(ProfileLock, TheClaimSettlesTheFolderTheGameUses) {
  test::TempDir dir;
  const std::string folder = dir.file("profile");
  const char* old = getenv("QUORVALE_USER_DIR");
  // Copied now, because the setenv below may overwrite the text that getenv returned.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ASSERT_EQ(setenv("QUORVALE_USER_DIR", folder.c_str(), 1), 0);
  {
    // This claim lives until the end of the block, so the second claim meets a lock that is still
    // held.
    ProfileClaim claim = claim_user_data_dir();
    ASSERT_EQ(claim.lock.status(), Status::held) << claim.lock.problem();
    EXPECT_EQ(claim.dir, folder);
    EXPECT_EQ(claim.warning, "");
    EXPECT_EQ(user_data_dir(), folder);

    // The first claim settled the folder, and a settled folder comes before the environment.
    // Withdrawing it makes the second claim start from the variable, as a new process would.
    settle_user_data_dir(std::nullopt);
    ProfileClaim other = claim_user_data_dir();
    EXPECT_EQ(other.lock.status(), Status::busy);
    // A busy claim still names the folder it wanted, but gives no folder to use.
    EXPECT_EQ(other.wanted, folder);
    EXPECT_EQ(other.dir, "");
  }
  // A folder in the lock file's place makes the profile unusable rather than busy, which leads to
  // a warning and a session without saves.
  ASSERT_TRUE(make_dirs(join_path(dir.file("blocked"), PROFILE_LOCK_FILE)));
  ASSERT_EQ(setenv("QUORVALE_USER_DIR", dir.file("blocked").c_str(), 1), 0);
  ProfileClaim blocked = claim_user_data_dir();
  EXPECT_EQ(blocked.lock.status(), Status::unusable);
  EXPECT_EQ(blocked.dir, "");
  // The variable still names the blocked folder, so an empty answer here shows that the claim
  // settled on "" and not that the environment was read again.
  EXPECT_EQ(user_data_dir(), "") << "no per-user folder from now on";
  EXPECT_NE(blocked.warning.find("nothing will be saved"), std::string::npos) << blocked.warning;
  EXPECT_NE(blocked.warning.find(dir.file("blocked")), std::string::npos) << blocked.warning;

  // The settled folder is shared by the whole process and would otherwise decide user_data_dir()
  // for later tests.
  settle_user_data_dir(std::nullopt);
  if (saved)
    setenv("QUORVALE_USER_DIR", saved->c_str(), 1);
  else
    unsetenv("QUORVALE_USER_DIR");
}

}  // namespace
}  // namespace qv

#pragma once
// Where the game keeps its files: the per-user data folder (saves, settings, the log) and the
// assets folder (translation tables, sounds). Both can be redirected for tests and packaging.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// The folder below the data home that SDL's pref path would give for the organisation
// "Tovrel Game" and the game "The Quorvale".
inline constexpr const char* USER_DATA_SUBDIR = "Tovrel Game/The Quorvale";

// An environment variable's value; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
// The user's home folder from the password database; nullopt when there is no entry.
using AccountHomeLookup = std::function<std::optional<std::string>()>;

struct UserDataDirChoice {
  std::string dir;  // "": no per-user folder can be found, so the game saves nothing
  // Why a variable was passed over, one short English note each, in the order they were met.
  std::vector<std::string> notes;
};

// Chooses the per-user data folder from an environment alone (nothing is read or created):
//   QUORVALE_USER_DIR, when it is an absolute path;
//   else $XDG_DATA_HOME/Tovrel Game/The Quorvale, when XDG_DATA_HOME is an absolute path;
//   else <home>/.local/share/Tovrel Game/The Quorvale, the home being HOME when it is an absolute
//   path, else the password database's entry when that is one;
//   else none. Never a folder relative to the current one.
// An empty variable counts as unset; a relative one is ignored with a note.
UserDataDirChoice choose_user_data_dir(const EnvLookup& env, const AccountHomeLookup& account_home);
// The same over this process's environment and password database entry.
UserDataDirChoice choose_user_data_dir();
// The home folder of this process's user in the password database (getpwuid_r).
std::optional<std::string> account_home_dir();

// The per-user data folder, "" when the game runs without one. In order of precedence:
// set_user_data_dir_override(), the folder start-up settled on (settle_user_data_dir()), and
// choose_user_data_dir() over the process's environment. No trailing slash; the folder is not
// created (make_dirs does that).
std::string user_data_dir();
// "" removes the override.
void set_user_data_dir_override(const std::string& dir);
// Start-up fixes the folder once it holds it, "" when the game runs without one; nullopt goes back
// to reading the environment.
void settle_user_data_dir(std::optional<std::string> dir);

// The assets root (assets/ of the source tree by default), overridden by set_assets_dir() and by
// the environment variable QUORVALE_ASSETS_DIR.
std::string assets_dir();
void set_assets_dir(const std::string& dir);
// assets_dir() joined with a relative path ("i18n").
std::string asset_path(const std::string& relative);

}  // namespace qv

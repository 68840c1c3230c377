#pragma once
// Where the game keeps its files: the per-user data folder (saves, settings, the log) and the
// assets folder (translation tables, sounds). Both can be redirected for tests and packaging.

#include <string>

namespace qv {

// The per-user data folder, as SDL's pref path gives it on Linux for the organisation
// "Tovrel Game" and the game "The Quorvale": $XDG_DATA_HOME/Tovrel Game/The Quorvale, or
// ~/.local/share/Tovrel Game/The Quorvale. In order of precedence it is overridden by
// set_user_data_dir_override() and by the environment variable QUORVALE_USER_DIR.
// No trailing slash; the folder is not created (make_dirs does that).
std::string user_data_dir();
// "" removes the override.
void set_user_data_dir_override(const std::string& dir);

// The assets root (assets/ of the source tree by default), overridden by set_assets_dir() and by
// the environment variable QUORVALE_ASSETS_DIR.
std::string assets_dir();
void set_assets_dir(const std::string& dir);
// assets_dir() joined with a relative path ("i18n").
std::string asset_path(const std::string& relative);

}  // namespace qv

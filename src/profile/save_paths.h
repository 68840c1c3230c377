#pragma once
// The save directory: where every file the game keeps lives, and the one-time copy of files an older
// build kept in the per-user data folder.
//
// An empty path stands for "no save directory" (no per-user folder could be found): nothing is read
// from it and nothing is written.

#include <functional>
#include <string>
#include <string_view>

namespace qv {

// The environment as the resolution reads it: a variable's value, "" when unset.
using SaveEnvLookup = std::function<std::string(std::string_view name)>;

// The save directory for an operating system (os_name() of the engine), an environment and the
// per-user data folder. On "Windows": USERPROFILE/AppData/LocalLow/Tovrel Game/The Quorvale, else
// the parent of LOCALAPPDATA joined with LocalLow/Tovrel Game/The Quorvale (both variables trimmed;
// either separator accepted, "/" joins); else, and everywhere else, the per-user data folder made
// absolute. A pure function, so tests never touch the real home.
std::string resolve_save_directory(std::string_view os_name, const SaveEnvLookup& env,
                                   std::string_view user_data_dir);

struct SavePaths {
  SavePaths() = delete;

  // Resolved afresh at each call from the engine's OS name, the process environment and
  // user_data_dir().
  static std::string save_directory();
  // The save directory joined with the name ("" without a save directory).
  static std::string file_path(std::string_view file_name);
  // The folder that would hold `path` exists afterwards (created with its parents when missing).
  static bool ensure_parent_directory(const std::string& path);
  // file_path(file_name), after copying a file of that name from the per-user data folder once, when
  // the save directory has none yet; stale temporary files of the name are removed first.
  static std::string prepare_save_file(std::string_view file_name);
};

// prepare_save_file with its two folders given: the file in `save_dir`, copied once from `legacy_dir`
// (atomically, so a half copy never blocks later copies) unless both name the same folder.
std::string prepare_save_file_in(const std::string& save_dir, const std::string& legacy_dir,
                                 std::string_view file_name);

}  // namespace qv

/*
 * Decides which folder holds the save files and readies a file's path for use there.
 * prepare_save_file resolves the folder from the system and environment, then prepare_save_file_in
 * makes it, clears leftovers and brings over an older copy if none exists yet. An empty folder
 * passes through as an empty path, which callers have to check for.
 */
#include "profile/save_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "platform/system.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string_view s) {
  const size_t begin = s.find_first_not_of(" \t\r\n\f\v");
  if (begin == std::string_view::npos) return "";
  const size_t end = s.find_last_not_of(" \t\r\n\f\v");
  return std::string(s.substr(begin, end - begin + 1));
}

// Windows paths as the game joins them: every separator a forward slash, no trailing one.
std::string forward_slashes(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string absolute_path(std::string_view path) {
  if (path.empty()) return "";
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(std::string(path)), ec);
  if (ec) return std::string(path);
  return p.lexically_normal().string();
}

bool same_folder(const std::string& a, const std::string& b) {
  std::error_code ec1, ec2;
  // Resolves links and relative parts, so two spellings of one folder compare equal even if its
  // last parts do not exist yet. If either lookup fails, the normalized absolute texts are
  // compared instead.
  const fs::path ca = fs::weakly_canonical(fs::path(a), ec1);
  const fs::path cb = fs::weakly_canonical(fs::path(b), ec2);
  if (ec1 || ec2) return absolute_path(a) == absolute_path(b);
  return ca == cb;
}

std::string environment(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  // A std::string must not be built from a null pointer, so an unset variable becomes "".
  return v ? v : "";
}

}  // namespace

std::string resolve_save_directory(std::string_view os, const SaveEnvLookup& env,
                                   std::string_view user_data_dir) {
  if (os == "Windows") {
    const std::string profile = trimmed(env("USERPROFILE"));
    if (!profile.empty()) return forward_slashes(profile) + "/AppData/LocalLow/Tovrel Game/The Quorvale";
    const std::string local = forward_slashes(trimmed(env("LOCALAPPDATA")));
    if (!local.empty()) {
      const size_t cut = local.find_last_of('/');
      // "C:/Users/me/AppData/Local" gives the parent "C:/Users/me/AppData". A value without a
      // separator gives ".", and "/Local" gives "/", which the next line drops to avoid a double
      // slash.
      const std::string parent = cut == std::string::npos ? "." : local.substr(0, cut == 0 ? 1 : cut);
      return (parent == "/" ? "" : parent) + "/LocalLow/Tovrel Game/The Quorvale";
    }
  }
  // Also reached on Windows when both variables are unset or blank.
  return absolute_path(user_data_dir);
}

std::string SavePaths::save_directory() {
  return resolve_save_directory(os_name(), environment, user_data_dir());
}

std::string SavePaths::file_path(std::string_view file_name) {
  const std::string dir = save_directory();
  if (dir.empty()) return "";
  return join_path(dir, file_name);
}

bool SavePaths::ensure_parent_directory(const std::string& path) {
  if (path.empty()) return false;
  const std::string absolute = absolute_path(path);
  if (dir_exists(parent_dir(absolute))) return true;
  return ensure_parent_dir(absolute);
}

std::string SavePaths::prepare_save_file(std::string_view file_name) {
  return prepare_save_file_in(save_directory(), absolute_path(user_data_dir()), file_name);
}

std::string prepare_save_file_in(const std::string& save_dir, const std::string& legacy_dir,
                                 std::string_view file_name) {
  if (save_dir.empty()) return "";
  const std::string target = join_path(save_dir, file_name);
  // When the folder cannot be made the path is still returned, so a non-empty result does not
  // prove that the file can be written.
  if (!SavePaths::ensure_parent_directory(target)) return target;
  remove_stale_temp_files(parent_dir(target), file_name);
  // A file already in the save folder wins, so an older copy never overwrites newer progress.
  if (file_exists(target) || legacy_dir.empty() || same_folder(save_dir, legacy_dir)) return target;
  const std::string legacy = join_path(legacy_dir, file_name);
  if (file_exists(legacy) && !copy_file(legacy, target)) {
    log_warning("Could not copy {} to {}", legacy, target);
  }
  return target;
}

}  // namespace qv

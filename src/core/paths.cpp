/*
 * Answers where saves and assets live, working the answer out per call instead of caching it.
 * Setters store process-wide overrides under one mutex, and the getters consult those before
 * falling back to the environment. The choice of data folder works only on the lookups passed in,
 * so it can run against a made-up environment. Until start-up settles the folder, a changed
 * variable can change what user_data_dir() returns.
 */
#include "core/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "core/files.h"

#ifndef QV_SOURCE_DIR
// With no root defined by the build, assets default to ./assets and so depend on the current
// folder.
#define QV_SOURCE_DIR "."
#endif

namespace qv {

namespace {

// Guards the three values below; it is released before the environment is read.
std::mutex g_mutex;
std::string g_user_dir_override;
// Three states: nullopt is not settled yet, "" is settled on having no folder, anything else is
// the folder.
std::optional<std::string> g_user_dir_settled;
std::string g_assets_override;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::optional<std::string> process_env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

// "/data//" becomes "/data"; the size check keeps the root "/" from becoming empty.
std::string strip_trailing_slash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool is_absolute(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

// The variable's value when it is an absolute path. Unset and empty are alike (the XDG rule); a
// relative value is ignored with a note rather than taken relative to wherever the game started.
std::optional<std::string> absolute_var(const EnvLookup& lookup, const char* name,
                                        std::vector<std::string>& notes) {
  // Calling an empty std::function would throw, so a missing lookup counts as an unset variable.
  std::optional<std::string> value = lookup ? lookup(name) : std::nullopt;
  if (!value || value->empty()) return std::nullopt;
  if (!is_absolute(*value)) {
    notes.push_back(std::string(name) + " is not an absolute path ('" + *value + "'); ignored");
    return std::nullopt;
  }
  return strip_trailing_slash(*value);
}

}  // namespace

UserDataDirChoice choose_user_data_dir(const EnvLookup& lookup, const AccountHomeLookup& account_home) {
  UserDataDirChoice choice;
  if (auto dir = absolute_var(lookup, "QUORVALE_USER_DIR", choice.notes)) {
    choice.dir = *dir;
    return choice;
  }
  if (auto base = absolute_var(lookup, "XDG_DATA_HOME", choice.notes)) {
    choice.dir = join_path(*base, USER_DATA_SUBDIR);
    return choice;
  }
  std::optional<std::string> home = absolute_var(lookup, "HOME", choice.notes);
  if (!home && account_home) {
    std::optional<std::string> entry = account_home();
    // A relative entry is dropped without its own note; the one below covers it.
    if (entry && is_absolute(*entry)) home = strip_trailing_slash(*entry);
  }
  if (!home) {
    choice.notes.push_back(
        "no home folder (HOME is not an absolute path and the user has no password entry)");
    return choice;
  }
  choice.dir = join_path(join_path(*home, ".local/share"), USER_DATA_SUBDIR);
  return choice;
}

UserDataDirChoice choose_user_data_dir() {
  return choose_user_data_dir(process_env, account_home_dir);
}

std::optional<std::string> account_home_dir() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit, hence the fallback size.
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  for (;;) {
    const int rc = getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found);
    // ERANGE means the buffer is too small: 16384 doubles up to six times, to 1 MiB, after which
    // the error gives nullopt.
    if (rc == ERANGE && buf.size() < (size_t(1) << 20)) {
      buf.resize(buf.size() * 2);
      continue;
    }
    if (rc != 0 || !found || !found->pw_dir) return std::nullopt;
    // pw_dir points into buf, so the text is copied out before buf goes away.
    return std::string(found->pw_dir);
  }
}

std::string user_data_dir() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_user_dir_override.empty()) return g_user_dir_override;
    // Tests the optional, not the string: a settled "" must not fall through to the environment.
    if (g_user_dir_settled) return *g_user_dir_settled;
  }
  return choose_user_data_dir().dir;
}

void set_user_data_dir_override(const std::string& dir) {
  std::lock_guard lock(g_mutex);
  g_user_dir_override = dir.empty() ? dir : strip_trailing_slash(dir);
}

void settle_user_data_dir(std::optional<std::string> dir) {
  std::lock_guard lock(g_mutex);
  g_user_dir_settled = std::move(dir);
}

std::string assets_dir() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_assets_override.empty()) return g_assets_override;
  }
  std::string from_env = env("QUORVALE_ASSETS_DIR");
  // Unlike the data folder's variables, a relative path is accepted here.
  if (!from_env.empty()) return strip_trailing_slash(from_env);
  return std::string(QV_SOURCE_DIR) + "/assets";
}

void set_assets_dir(const std::string& dir) {
  std::lock_guard lock(g_mutex);
  g_assets_override = dir.empty() ? dir : strip_trailing_slash(dir);
}

std::string asset_path(const std::string& relative) {
  return join_path(assets_dir(), relative);
}

}  // namespace qv

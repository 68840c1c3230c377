#include "core/paths.h"

#include <cstdlib>
#include <mutex>

#include "core/files.h"

#ifndef QV_SOURCE_DIR
#define QV_SOURCE_DIR "."
#endif

namespace qv {

namespace {

std::mutex g_mutex;
std::string g_user_dir_override;
std::string g_assets_override;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string strip_trailing_slash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::string user_data_dir() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_user_dir_override.empty()) return g_user_dir_override;
  }
  std::string override_dir = env("QUORVALE_USER_DIR");
  if (!override_dir.empty()) return strip_trailing_slash(override_dir);
  // SDL_GetPrefPath: XDG_DATA_HOME when set, else $HOME/.local/share.
  std::string base = env("XDG_DATA_HOME");
  if (base.empty()) {
    std::string home = env("HOME");
    base = join_path(home.empty() ? std::string(".") : home, ".local/share");
  }
  return join_path(strip_trailing_slash(base), "Tovrel Game/The Quorvale");
}

void set_user_data_dir_override(const std::string& dir) {
  std::lock_guard lock(g_mutex);
  g_user_dir_override = dir.empty() ? dir : strip_trailing_slash(dir);
}

std::string assets_dir() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_assets_override.empty()) return g_assets_override;
  }
  std::string from_env = env("QUORVALE_ASSETS_DIR");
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

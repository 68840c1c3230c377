/*
 * Wraps SDL's system calls so that a failure comes back as false or a fallback string. A locale
 * set through set_platform_locale() lives in one static value and from then on wins over what SDL
 * reports.
 */
#include "platform/system.h"

#include <SDL.h>

#include <optional>

#include "core/log.h"
#include "platform/text.h"

namespace qv {

namespace {
// An empty locale, once set, still counts as set and keeps SDL from being asked.
std::optional<std::string>& locale_override() {
  static std::optional<std::string> value;
  return value;
}

std::string system_locale() {
  SDL_Locale* list = SDL_GetPreferredLocales();
  std::string out;
  if (list && list[0].language) {
    out = list[0].language;
    // The country may be missing: "ja" alone stays "ja", "zh" with "CN" gives "zh_CN".
    if (list[0].country && *list[0].country) out += std::string("_") + list[0].country;
  }
  // SDL allocates the list as one block, so this also frees the strings, already copied into
  // `out`.
  SDL_free(list);
  return out.empty() ? "en" : out;
}
}  // namespace

bool open_url(const std::string& url) {
  if (url.empty()) return false;
  if (SDL_OpenURL(url.c_str()) != 0) {
    log_warning("Could not open the link {}: {}", url, SDL_GetError());
    return false;
  }
  return true;
}

bool show_alert(const std::string& text, const std::string& title) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    log_warning("Alert{}{}: {}", title.empty() ? "" : " ", title, text);
    return false;
  }
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) != 0) {
    log_warning("Alert could not be shown ({}): {}", SDL_GetError(), text);
    return false;
  }
  return true;
}

std::string os_name() {
  const char* p = SDL_GetPlatform();
  return p ? p : "";
}

std::string platform_locale() {
  if (locale_override()) return *locale_override();
  return system_locale();
}

void set_platform_locale(std::string_view locale) {
  locale_override() = std::string(locale);
  set_text_locale(locale);
}

}  // namespace qv

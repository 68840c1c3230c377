#pragma once
// Calls to the operating system: web links, alert boxes, the OS name and the platform locale.
// Without a display every call has a defined empty answer.

#include <string>
#include <string_view>

namespace qv {

// Opens a link in the system's browser; false when SDL could not hand it over.
bool open_url(const std::string& url);

// A modal message box. Without a display (headless) it only logs the text and returns false.
bool show_alert(const std::string& text, const std::string& title = {});

// "Linux", "Windows", "Mac OS X", ... as SDL names the platform.
std::string os_name();

// The locale of the platform as "ll" or "ll_CC" (e.g. "zh_CN"): the first of SDL's preferred locales
// until the game sets one, "en" when the system names none. It picks the text font.
std::string platform_locale();
// Sets the locale (the settings' language); the text layer's font follows it.
void set_platform_locale(std::string_view locale);

}  // namespace qv

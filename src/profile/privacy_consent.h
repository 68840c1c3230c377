#pragma once
// Opening the privacy-policy page in the system browser.

#include <functional>
#include <string>

namespace qv {

struct PrivacyConsent {
  // What opens a web page in the system browser; tests put a fake here, since the real one cannot be.
  using Opener = std::function<bool(const std::string& url)>;
  // Null puts the engine's opener back.
  static void set_opener(Opener opener);
  // Opens the build's privacy-policy address; false when there is none or it could not be opened.
  static bool open_policy();
  // The build's privacy-policy address ("" when the build has none).
  static std::string policy_url();
};

}  // namespace qv

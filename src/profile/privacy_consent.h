#pragma once
// The player's acceptance of the privacy policy, kept in its own small file in the per-user data
// folder, and opening the policy page in the system browser.

#include <functional>
#include <string>
#include <string_view>

namespace qv {

struct PrivacyConsent {
  // The policy version a stored acceptance must carry; a new one asks every player again.
  static constexpr std::string_view POLICY_VERSION = "2026-10-21";
  static constexpr std::string_view FILE_NAME = "privacy_consent.cfg";

  // The consent file in the per-user data folder (not the save directory; "" without a folder).
  static std::string save_path();
  // Whether the file holds a valid acceptance: it loads, `accepted` is true, and `version` and `url`
  // are texts equal to this build's. Anything else, a missing or damaged file included, is none. The
  // file is never moved aside: it holds no progress, and accepting rewrites it whole.
  static bool has_consent(const std::string& path);
  // Writes the acceptance (accepted, version, url) whole and atomically; false when it could not be.
  static bool save_consent(const std::string& path);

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

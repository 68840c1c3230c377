#pragma once
// The profile's answers the front end needs before the profile's own files and pages exist: whether
// a character may be played, and opening the privacy-policy page. The profile replaces these.

#include <functional>
#include <string>
#include <string_view>

namespace qv {

struct Game;

// The stored override when there is one, else the profile's unlock state (only the witch is
// unlocked from the start); the six expansion characters always; an unknown id never.
bool is_character_unlocked(const Game& g, std::string_view character_id);
// What unlocks a base character, localized; "" for the witch, the expansion characters and any
// other id.
std::string character_unlock_requirement_text(const Game& g, std::string_view character_id);
// How far the player is toward that unlock, localized; "" where there is no requirement. Until the
// profile records the progress, every count reads 0.
std::string character_unlock_progress_text(const Game& g, std::string_view character_id);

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

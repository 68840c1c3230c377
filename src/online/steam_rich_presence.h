#pragma once
// SteamRichPresence: turns the screen on show, the run and the co-op lobby into the rich-presence
// keys (all values texts). Stateless; the frame loop pushes the result every 0.5 s in Steam builds.

#include <map>
#include <string>
#include <string_view>

#include "game/screen_id.h"

namespace qv {

struct Game;
class SteamMultiplayerService;

struct SteamRichPresence {
  // The activity token of a screen (27 screens in 16 rows); any other screen gives "menu".
  static std::string_view screen_activity(ScreenId screen);
  // `lobby` null: no co-op service in this process.
  static std::map<std::string, std::string> build(const Game& game, const SteamMultiplayerService* lobby);
};

}  // namespace qv

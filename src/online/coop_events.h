#pragma once
// The game's side of the co-op service's signals: screen refreshes, the co-op game start on every
// member, the save before an invitation, the dispatch of game messages, the chat history and the
// latency labels; and the end of a co-op run whose lobby was lost.

#include <cstdint>
#include <string>

#include "core/value.h"
#include "profile/profile_services.h"

namespace qv {

struct Game;
class SteamMultiplayerService;
struct GameStartConfig;

inline constexpr size_t MULTIPLAYER_CHAT_HISTORY_LIMIT = 80;

// Fills the service's handlers for the game it serves.
void install_coop_events(Game& g, SteamMultiplayerService& service);

void on_multiplayer_game_start(Game& g, SteamMultiplayerService& s, const GameStartConfig& config);
void on_multiplayer_lobby_state_changed(Game& g, SteamMultiplayerService& s, const std::string& state);
void on_multiplayer_chat_message(Game& g, SteamMultiplayerService& s, int64_t sender,
                                 const std::string& text);

// The profile's services with the lobby's member names for chat senders and teammates.
class CoopServices : public ProfileServices {
 public:
  CoopServices(Game& g, SteamMultiplayerService& service);
  std::string multiplayer_chat_sender_name(const Game& g, int64_t sender_id) const override;

 private:
  SteamMultiplayerService* service_;
};

}  // namespace qv

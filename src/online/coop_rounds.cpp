#include "online/coop_rounds.h"

#include "game/game.h"
#include "online/steam_multiplayer_service.h"

namespace qv {

// Stand-ins until the co-op rounds are built.
Task<void> submit_multiplayer_turn_ready(Game&, SteamMultiplayerService&) {
  co_return;
}
void handle_multiplayer_round_message(Game&, SteamMultiplayerService&, SteamId, const Value&) {}
void host_try_begin_multiplayer_enemy_phase(Game&, SteamMultiplayerService&) {}
void host_finalize_multiplayer_round(Game&, SteamMultiplayerService&) {}
void resend_multiplayer_round_reports(Game&, SteamMultiplayerService&) {}

}  // namespace qv

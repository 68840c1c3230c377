#include "online/coop_card_transactions.h"

#include "game/game.h"
#include "online/steam_multiplayer_service.h"

namespace qv {

// Stand-ins until the card transactions are built.
void request_multiplayer_card_play(Game&, SteamMultiplayerService&, int64_t, NodeHandle) {}
void begin_multiplayer_card_feedback(Game&, SteamMultiplayerService&, NodeHandle, const Value&, int64_t) {}
Task<WaitResult> finish_multiplayer_card_feedback(Game&, SteamMultiplayerService&, NodeHandle, const Value&) {
  co_return WaitResult::done;
}
void clear_multiplayer_card_feedback(Game& g) {
  g.multiplayer.multiplayer_pending_card_feedback = false;
  g.multiplayer.multiplayer_pending_card_feedback_request = 0;
}
void finish_multiplayer_card_action(Game&, SteamMultiplayerService&) {}
void host_queue_multiplayer_card_action(Game&, SteamMultiplayerService&, SteamId, const Value&) {}
void accept_multiplayer_card_grant(Game&, SteamMultiplayerService&, const Value&) {}
void host_accept_multiplayer_card_result(Game&, SteamMultiplayerService&, SteamId, const Value&) {}
void accept_multiplayer_card_commit(Game&, SteamMultiplayerService&, const Value&) {}
void host_answer_multiplayer_card_state_request(Game&, SteamMultiplayerService&, const Value&) {}
void host_answer_multiplayer_card_heartbeat(Game&, SteamMultiplayerService&, SteamId, const Value&) {}
void accept_multiplayer_card_action_wait(Game&, SteamMultiplayerService&, const Value&) {}
void host_cancel_multiplayer_card_action(Game&, SteamMultiplayerService&, SteamId, const Value&) {}
void accept_multiplayer_card_unlock(Game&, SteamMultiplayerService&, const Value&) {}
bool host_grant_next_multiplayer_card_action(Game&, SteamMultiplayerService&) {
  return false;
}
void process_multiplayer_combat_watchdog(Game&, SteamMultiplayerService&, double) {}

}  // namespace qv

#pragma once
// Co-op card transactions: one card play at a time across the party. The host grants the lock,
// the owner plays the card against its copy of the enemy and reports the enemy, and the host
// commits that state to everyone. Every step is re-sent until answered, and every answer can be
// given again from what the host keeps.

#include <cstdint>

#include "core/value.h"
#include "online/steam_api.h"
#include "platform/ref.h"
#include "platform/task.h"

namespace qv {

struct Game;
class SteamMultiplayerService;

// The rules' side (through the co-op card hooks).
void request_multiplayer_card_play(Game& g, SteamMultiplayerService& s, int64_t hand_index,
                                   NodeHandle card_node);
void begin_multiplayer_card_feedback(Game& g, SteamMultiplayerService& s, NodeHandle card_node,
                                     const Value& card, int64_t cost);
Task<WaitResult> finish_multiplayer_card_feedback(Game& g, SteamMultiplayerService& s, NodeHandle card_node,
                                                  const Value& card);
void clear_multiplayer_card_feedback(Game& g);
void finish_multiplayer_card_action(Game& g, SteamMultiplayerService& s);

// The dispatcher's targets (its sender and host checks already passed).
void host_queue_multiplayer_card_action(Game& g, SteamMultiplayerService& s, SteamId sender,
                                        const Value& payload);
void accept_multiplayer_card_grant(Game& g, SteamMultiplayerService& s, const Value& payload);
void host_accept_multiplayer_card_result(Game& g, SteamMultiplayerService& s, SteamId sender,
                                         const Value& payload);
void accept_multiplayer_card_commit(Game& g, SteamMultiplayerService& s, const Value& payload);
void host_answer_multiplayer_card_state_request(Game& g, SteamMultiplayerService& s, const Value& payload);
void host_answer_multiplayer_card_heartbeat(Game& g, SteamMultiplayerService& s, SteamId sender,
                                            const Value& payload);
void accept_multiplayer_card_action_wait(Game& g, SteamMultiplayerService& s, const Value& payload);
void host_cancel_multiplayer_card_action(Game& g, SteamMultiplayerService& s, SteamId sender,
                                         const Value& payload);
void accept_multiplayer_card_unlock(Game& g, SteamMultiplayerService& s, const Value& payload);

// Host: grants the next waiting request whose predecessor has ended (dropping departed owners);
// true when a grant went out.
bool host_grant_next_multiplayer_card_action(Game& g, SteamMultiplayerService& s);
// The frame loop's watchdog over a stalled lock (runs while paused).
void process_multiplayer_combat_watchdog(Game& g, SteamMultiplayerService& s, double delta);

}  // namespace qv

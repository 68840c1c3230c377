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

// Every co-op combat message that is re-sent until answered (card results, round reports, the
// enemy phase) waits this long between tries.
inline constexpr double MULTIPLAYER_MESSAGE_RETRY_SECONDS = 0.7;
inline constexpr int MULTIPLAYER_CARD_RESULT_RETRIES = 18;
inline constexpr double MULTIPLAYER_WATCHDOG_SECONDS = 0.25;
inline constexpr int64_t MULTIPLAYER_ACTION_HEARTBEAT_MSEC = 1500;
inline constexpr int64_t MULTIPLAYER_LOCK_RECOVERY_MSEC = 4500;
inline constexpr int64_t MULTIPLAYER_RECOVERY_REQUEST_MSEC = 1800;
inline constexpr int64_t MULTIPLAYER_LOCK_FORCE_RELEASE_MSEC = 15000;
// The optimistic flight of a waiting card.
inline constexpr double MULTIPLAYER_FEEDBACK_MIN_SECONDS = 0.26;
inline constexpr double MULTIPLAYER_FEEDBACK_MAX_SECONDS = 0.65;
inline constexpr float MULTIPLAYER_FEEDBACK_SCALE = 0.86f;
inline constexpr float MULTIPLAYER_FEEDBACK_LIFT = 42;
inline constexpr int MULTIPLAYER_FEEDBACK_DRAW_ORDER = 95;
// Every integer read from a peer is held within this bound before any arithmetic.
inline constexpr int64_t MULTIPLAYER_WIRE_INT_BOUND = 1000000000;

// The co-op card-play queue's operations that the card protocol calls (the combat screen's
// MultiplayerCardQueue carries them). The default reaches the game's co-op queue; tests install
// their own.
class CoopCardQueueCalls {
 public:
  virtual ~CoopCardQueueCalls() = default;
  // Queues a hand card, asks the host for its lock and starts its feedback.
  virtual void enqueue(Game& g, int64_t hand_index, NodeHandle card_node);
  // Makes the first queued play the local request in flight when none is.
  virtual void select_head_if_idle(Game& g);
  // Re-resolves a grant of a local request: the grant with the card's present hand index, or an
  // empty record when the card has left the hand (the queue has then cancelled it).
  virtual Value prepare_grant(Game& g, const Value& grant);
  // Plays the granted local request (deferred by the caller), or cancels it.
  virtual void execute(Game& g, int64_t request_id);
  // The transaction has ended (committed or cancelled).
  virtual void retire(Game& g, int64_t owner_id, int64_t request_id);
  // The grant every member now sees as the active play.
  virtual void observe_grant(Game& g, const Value& grant);
};
CoopCardQueueCalls& coop_card_queue_calls();
// Null puts the default back. The caller keeps ownership.
void set_coop_card_queue_calls(CoopCardQueueCalls* calls);

// How long the optimistic flight of a waiting card takes (before the animation speed): 0.26 s on
// the host; on a guest the latency to the host, held within 0.26..0.65 s, 0.26 s when unknown.
double multiplayer_card_feedback_seconds(bool host, int64_t latency_ms);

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
// Host: gives the lock to the request (the owner's own steps run inside the send).
void host_grant_multiplayer_card_action(Game& g, SteamMultiplayerService& s, const Value& request);
// Whether the request's predecessor of the same owner has ended (or it has none).
bool multiplayer_queue_dependency_finished(const Game& g, const Value& request);
// The frame loop's watchdog over a stalled lock (runs while paused).
void process_multiplayer_combat_watchdog(Game& g, SteamMultiplayerService& s, double delta);
// Hands the host's published commit of the local request in flight, or of the lock seen, to the
// commit step; true when it ended the one or the other.
bool recover_multiplayer_card_commit_snapshot(Game& g, SteamMultiplayerService& s);
// Ends a lock nobody has answered for: the host unlocks it with its own enemy, a guest asks again.
void force_release_stalled_multiplayer_card_lock(Game& g, SteamMultiplayerService& s);
// Re-sends the kept card result of the request in flight every 0.7 s, at most 18 times.
Task<void> retry_multiplayer_card_result(Game& g, SteamMultiplayerService& s, int64_t request_id);
// The lobby owner changed: the kept card result goes to the new host again, with a fresh retry
// budget (the queue keeps re-sending its requests on its own).
void resend_multiplayer_card_requests(Game& g, SteamMultiplayerService& s);

}  // namespace qv

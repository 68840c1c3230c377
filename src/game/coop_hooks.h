#pragma once
// What the combat rules ask of co-op: the card lock of the host, the flight a waiting card has
// already begun, the shared enemy state and the combat-start sync. The rules call these only while
// `game_mode` is "multiplayer". The co-op subsystem installs its own; the default is offline.

#include <cstddef>
#include <cstdint>

#include "core/value.h"
#include "platform/ref.h"
#include "platform/task.h"

namespace qv {

struct Game;

class CoopCardHooks {
 public:
  virtual ~CoopCardHooks() = default;
  // Asks the host for the card lock of the hand card (`card` and `cost` travel along when known).
  virtual void request_multiplayer_card_play(Game&, int64_t /*hand_index*/, NodeHandle /*card_node*/,
                                             const Value& /*card*/, int64_t /*cost*/) {}
  // The member's card action is over: the host may release its lock.
  virtual void finish_multiplayer_card_action(Game&) {}
  // Ends the flight the waiting card began when it was requested; stands in for the flight to
  // the target.
  virtual Task<WaitResult> finish_multiplayer_card_feedback(Game&, NodeHandle /*card_node*/,
                                                            const Value& /*card*/) {
    co_return WaitResult::done;
  }
  // The enemy fields members exchange, as they are now.
  virtual Value capture_shared_enemy_state(const Game&) { return Value::object(); }
  // Hands a started combat over to the co-op sync, which frees the input when the host begins.
  virtual void begin_multiplayer_combat_sync(Game&) {}
  // Stops the pending-card highlight of a co-op card request (the default forgets the request).
  virtual void clear_multiplayer_card_feedback(Game&);
  // The co-op queue's own calls into the card protocol: the optimistic flight of the play that just
  // became the local request in flight, and a commit the queue learnt of (a grant's previous
  // action).
  virtual void begin_multiplayer_card_feedback(Game&, NodeHandle /*card_node*/, const Value& /*card*/,
                                               int64_t /*cost*/) {}
  virtual void accept_multiplayer_card_commit(Game&, const Value& /*payload*/) {}
};

// The installed hooks (the offline default unless co-op or a test installs others).
CoopCardHooks& coop_card_hooks();
// Null puts the default back. The caller keeps ownership.
void set_coop_card_hooks(CoopCardHooks* hooks);

}  // namespace qv

#pragma once
// What the turn cycle asks of co-op: reporting the member's turn to the host and taking the host's
// shared enemy. The rules call these only while `game_mode` is "multiplayer". The co-op subsystem
// installs its own; the default is offline and does nothing.

#include "core/value.h"
#include "platform/task.h"

namespace qv {

struct Game;

class CoopRoundHooks {
 public:
  virtual ~CoopRoundHooks() = default;
  // Runs the end of the member's turn on its own state, rolls the shared enemy back and reports the
  // change to the host. Leaves the combat input locked; nothing when already reported or while a
  // round is being resolved.
  virtual Task<void> submit_multiplayer_turn_ready(Game&) { co_return; }
  // Puts the host's enemy state (a record) onto the local active enemy.
  virtual void apply_shared_enemy_state(Game&, const Value& /*state*/) {}
};

// The installed hooks (the offline default unless co-op or a test installs others).
CoopRoundHooks& coop_round_hooks();
// Null puts the default back. The caller keeps ownership.
void set_coop_round_hooks(CoopRoundHooks* hooks);

}  // namespace qv

#include "combat/shared_enemy_state.h"

#include "game/game.h"

namespace qv {

// Stand-ins until the shared enemy state is built.
Value capture_shared_enemy_state(const Game&) {
  return Value::object();
}
void apply_shared_enemy_state(Game&, const Value&) {}
Value multiplayer_enemy_delta(const Value&, const Value&) {
  return Value::object();
}
Value combine_multiplayer_enemy_deltas(const Game&, const Value& base, const Value&) {
  return base;
}
Value apply_multiplayer_enemy_deltas(const Game&, const Value& base, const Value&) {
  return base;
}

}  // namespace qv

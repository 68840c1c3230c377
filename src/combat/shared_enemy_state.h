#pragma once
// The shared enemy of a co-op combat: every member fights its own copy of one enemy, and the
// members keep the copies equal by exchanging these records (capture, apply) and by merging the
// changes each member made (the combat-start merge and the round merge). Pure functions over the
// combat state; a copy from another member carries reals and decimal texts, the sender's own copy
// native values, and every reader takes both.

#include "core/value.h"

namespace qv {

struct Game;

// The local active enemy's shared fields as a record.
Value capture_shared_enemy_state(const Game& g);
// Makes the local active enemy equal to a received record.
void apply_shared_enemy_state(Game& g, const Value& state);
// The change of every numeric field from `before` to `after`.
Value multiplayer_enemy_delta(const Value& before, const Value& after);
// The combat-start merge of the members' states (member id -> state) onto `base`.
Value combine_multiplayer_enemy_deltas(const Game& g, const Value& base, const Value& states);
// The round merge of the members' reports (member id -> {enemy_delta, ...}, in order of arrival).
Value apply_multiplayer_enemy_deltas(const Game& g, const Value& base, const Value& reports);

}  // namespace qv

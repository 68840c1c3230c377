#pragma once
// The per-combat co-op state: what every co-op combat start clears (and a run start with it).

namespace qv {

struct Game;

// Clears the local request in flight, the pending-card feedback, the host-kept card and round
// records, the lock, the combat-ready states and the turn marks of this member. Leaves the combat
// id, the sync flags, the queues, the request counter, the watchdog seconds and the enemy-half
// marks alone (their owners reset them).
void reset_coop_combat_fields(Game& g);

}  // namespace qv

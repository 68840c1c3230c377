#pragma once
// A fingerprint of what the members of a co-op combat must agree on, so that tests and scripted
// runs can compare members. The game itself never reads it.

#include <string>

namespace qv {

struct Game;

// Where this member's combat stands: "fighting" on the combat screen, "victory" on the reward page
// or a won ending, "defeat" on a lost ending, "left" on the co-op screen, else the screen's name.
std::string coop_combat_outcome(const Game& g);
// Lowercase hex SHA-256 of the canonical JSON (keys sorted, no blanks) of the shared enemy state,
// the enemy's turn, the combat id and the outcome.
std::string coop_combat_digest(const Game& g);

}  // namespace qv

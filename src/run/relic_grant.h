#pragma once
// Random relics and unique card draws, shared by the combat reward and the event pages.

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct Game;

// The first min(n, pool size) ids of the character's and route's card pool, shuffled with the
// process-wide source (the run seed does not reproduce an offer).
std::vector<std::string> pick_unique_cards(Game& g, int64_t n);
// A relic not yet held, drawn from `rng` in table order, or "" (and event gold) when all are held.
std::string grant_random_relic(Game& g);

}  // namespace qv

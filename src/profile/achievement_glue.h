#pragma once
// Facts handed from the game's fields to the achievement service.

#include "core/value.h"

namespace qv {

struct Game;

// {upgraded_cards, deck_size, uncommon_cards, relic_count, ink}; only record entries of the deck count.
Value achievement_run_state(const Game& g);
// Passes the five run facts, in that order, to the service.
void achievement_record_run_state(Game& g);
// Passes the collection counts and totals to the service (event total: the 75 event titles).
void achievement_sync_collections(Game& g);

}  // namespace qv

#pragma once
// The shop's removal page: the whole deck, one card washed out per visit for the removal price.

#include <cstdint>

namespace qv {

struct Game;

// Shows the shop instead once the service of this visit is used.
void render_remove_card(Game& g, int64_t cost);
void request_remove_card(Game& g, int64_t index, int64_t cost);
// Reached only through the confirmation; re-checks the service, the index, the gold and the deck.
void remove_card(Game& g, int64_t index, int64_t cost);

}  // namespace qv

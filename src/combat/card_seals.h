#pragma once
// Cards an enemy seals away from the player's piles, and their return to the discard pile.

#include <cstdint>

namespace qv {

struct Game;

// Seals `amount` cards, each from the draw pile (the discard pile when that is empty), one `rng`
// index per card; in highest-cost mode the first card of strictly highest cost replaces the pick.
// A sealed card stays away for max(turns, 1) + 1 turn starts. Answers the cards sealed.
int64_t seal_player_cards(Game& g, int64_t amount, int64_t turns, bool highest_cost = false);

// At each turn start: every sealed card loses a turn; those at 0 return to the discard pile.
void tick_enemy_sealed_cards(Game& g);

}  // namespace qv

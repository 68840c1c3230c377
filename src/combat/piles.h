#pragma once
// Card piles: drawing into the hand and the pile a played card goes to.

#include <cstdint>
#include <string>

#include "core/value.h"

namespace qv {

struct Game;

inline constexpr size_t HAND_LIMIT = 10;

// Moves up to `amount` cards one at a time from the end of the draw pile into the hand. An empty
// draw pile first takes the discard pile, shuffled with the process-wide source (the first such
// reshuffle of a turn gives 1 energy with "bottomless_inkpot"); both empty ends the draw. A card
// drawn at a full hand goes to the discard pile. Answers the cards that reached the hand.
int64_t draw_cards(Game& g, int64_t amount);

// "exhaust" for an effective card record with `exhaust` or `temporary`, else "discard".
std::string card_pile_kind(const Value& card);

}  // namespace qv

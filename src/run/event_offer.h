#pragma once
// The silent auction's offer: up to three cards of the rare pool, saved with the run until one is
// taken. The page has no way out but taking a card; an offer with nothing to show finishes the node.

#include <cstdint>

namespace qv {

struct Game;

inline constexpr const char* EVENT_OFFER_INDEX = "event_offer_index";

// Shuffles the rare pool with the process-wide source and offers its first three; an empty rare pool
// offers up to three "稀有" cards (else any) of the pool; with none at all, the 70 coins come back.
void start_event_card_offer(Game& g);
// The offer page ("event_offer"); ids the card table lacks are dropped, an empty offer finishes.
void render_event_card_offer(Game& g);
// Appends and discovers the card, empties the offer and finishes; an index outside it is ignored.
bool event_take_offered_card(Game& g, int64_t index);

}  // namespace qv

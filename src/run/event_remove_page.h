#pragma once
// The sealed door's removal page: any deck card, confirmed, removed for good. No sound and no deck
// floor, by design of that event.

#include <cstdint>

namespace qv {

struct Game;

inline constexpr const char* EVENT_REMOVE_INDEX = "event_remove_index";

// The page ("event_remove"); an empty deck finishes the node.
void render_event_remove(Game& g);
// The click on a card: the removal confirmation.
void request_event_remove_card(Game& g, int64_t index);
// Removes the card and finishes; an index outside the deck is ignored.
bool event_remove_card(Game& g, int64_t index);

}  // namespace qv

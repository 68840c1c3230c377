#pragma once
// The map's deck page: every card of the deck, in deck order, as read-only cards.

namespace qv {

struct Game;

void show_deck(Game& g);

}  // namespace qv

#pragma once
// The rule part of drawing the combat page.

namespace qv {

struct Game;

// Makes the party match the active enemy (a party of one when it does not), stores the active member,
// shows the combat screen and asks the presentation to rebuild the page. While a card is dragged it
// only asks for the rebuild, which the page makes after the drop.
void render_combat(Game& g);

}  // namespace qv

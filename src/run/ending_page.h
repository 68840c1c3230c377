#pragma once
// The end of a climb: the run is recorded, the next difficulty may unlock, the run and its save
// end, and the last page offers a new climb, the main menu, or in co-op leaving the party.

namespace qv {

struct Game;

// Every defeat of the rules and the top floor's boss arrive here (the run's outcome handler).
void render_run_ending(Game& g, bool victory);

}  // namespace qv

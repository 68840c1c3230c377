#pragma once
// The old compass ("the next node of the map is surely not a fight"): gained, it turns the fights
// the player can enter next into rest sites. It rewrites the saved map, so it needs no saved flag.

#include <cstdint>

namespace qv {

struct Game;

// Every combat or elite node of row `current_row` that the vote would accept becomes a rest; links,
// positions and every other node stay. Returns the number of nodes rewritten.
int64_t apply_old_compass(Game& g);

}  // namespace qv

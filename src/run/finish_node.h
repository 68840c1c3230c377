#pragma once
// The single exit of every node: pays an event's promised ink drops, shows the map and saves.

namespace qv {

struct Game;

void finish_node(Game& g);

}  // namespace qv

#pragma once
// The run's tower map: its floor count per difficulty, its generator, and the operations the run
// save and the map page share.

#include <cstdint>

#include "core/value.h"

namespace qv {

struct Game;

// Converts a map saved with chapters of 20 rows (a one-node entrance row opening each chapter) into
// chapters of 19: the entrance rows and their path entries go, the position follows. Any map of
// another shape is left as it is, so calling it again changes nothing.
void migrate_map_entrances(Game& g);
// 95 floors from difficulty 15, 76 from difficulty 5, else 57: a tower always ends on a boss floor.
int64_t tower_floor_count_for_difficulty(int64_t difficulty);

// A new map for the run's difficulty: one row per floor, each a list of nodes {"type", "x",
// "links"}. Seed 0 draws from the run's generator; another seed from a fresh one, so co-op members
// sharing a seed share the map.
//
// The lattice and the random node types come with the map page; until then every floor is one
// "combat" node (every 19th a "boss"), centred and linked to the single node above, drawing nothing.
Value generate_tower_map(Game& g, int64_t seed_value = 0);

}  // namespace qv

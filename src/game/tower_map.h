#pragma once
// Tower map operations the run save and the map page share.

namespace qv {

struct Game;

// Converts a map saved with chapters of 20 rows (a one-node entrance row opening each chapter) into
// chapters of 19: the entrance rows and their path entries go, the position follows. Any map of
// another shape is left as it is, so calling it again changes nothing.
void migrate_map_entrances(Game& g);

}  // namespace qv

#pragma once
// The permanent-talent readers. During a run they read the snapshot of the ranks taken when the run
// began, so a forge change acts from the next run on; the forge and the file writer read the
// permanent ranks.

#include <cstdint>
#include <string_view>

namespace qv {

struct Game;

// The rank of a talent: 0 for an id the tree lacks; from `run_talent_snapshot` when
// `use_run_snapshot` and a run is active, else from the permanent `meta_talent_ranks`; clamped to
// 0..max_rank. (The two-argument form of game/services.h reads the snapshot through the services.)
int64_t meta_talent_rank(const Game& g, std::string_view talent_id, bool use_run_snapshot);
// The talent's value at that rank (0 at rank 0).
int64_t meta_talent_value(const Game& g, std::string_view talent_id, bool use_run_snapshot);

}  // namespace qv

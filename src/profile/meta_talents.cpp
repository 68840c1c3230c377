/*
 * Chooses the rank map to read, the run's snapshot or the permanent ranks, then leaves clamping
 * and the step from rank to value to the MetaTalentData functions.
 */
#include "profile/meta_talents.h"

#include "game/game.h"
#include "profile/meta_talent_data.h"

namespace qv {

int64_t meta_talent_rank(const Game& g, std::string_view talent_id, bool use_run_snapshot) {
  const Value& source =
      use_run_snapshot && g.run.run_active ? g.run.run_talent_snapshot : g.profile.meta_talent_ranks;
  return MetaTalentData::stored_rank(source, talent_id);
}

int64_t meta_talent_value(const Game& g, std::string_view talent_id, bool use_run_snapshot) {
  return MetaTalentData::rank_value(talent_id, meta_talent_rank(g, talent_id, use_run_snapshot));
}

}  // namespace qv

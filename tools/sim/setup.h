#pragma once
// The run fields a combat reads, filled the way a run start leaves them, and the simulator's own
// talent service.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/rng.h"
#include "game/services.h"
#include "sim.h"

namespace qv::sim {

// The permanent talents the combat rules (and the run start's max HP) read, with their values per
// rank.
struct TalentRow {
  std::string_view id;
  std::array<int64_t, 5> values;  // value at rank 1.. (0 past the max rank)
  int64_t max_rank;
};
const std::vector<TalentRow>& sim_talents();

// Answers talent values from the ranks in the run's talent snapshot; records nothing.
class SimServices : public Services {
 public:
  int64_t meta_talent_value(const Game& g, std::string_view talent_id) const override;
};

// Fills `g` for one combat of the plan: character, route, buff, difficulty, floor, mode, deck,
// gold, relics, HP and talent ranks. The random set-up draws from `setup_rng` only.
void apply_setup(Game& g, const CombatPlan& plan, Rng& setup_rng);

}  // namespace qv::sim

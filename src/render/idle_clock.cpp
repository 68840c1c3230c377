#include "render/idle_clock.h"

#include <map>

#include "platform/scene_tree.h"

namespace qv {

double IdleClock::step(double delta, int64_t engine_frame) {
  if (delta > 0 && engine_frame != frame) {
    frame = engine_frame;
    time += delta;
  }
  return time;
}

IdleClock& idle_clock_for(const SceneTree* tree) {
  static IdleClock detached;
  if (!tree || !tree->root()) return detached;
  struct Slot {
    uint64_t root_id = 0;  // tells a new tree at a reused address from the old one
    IdleClock clock;
  };
  static std::map<const SceneTree*, Slot> clocks;
  Slot& slot = clocks[tree];
  const uint64_t root_id = tree->root()->instance_id();
  if (slot.root_id != root_id) slot = Slot{root_id, IdleClock{}};
  return slot.clock;
}

}  // namespace qv

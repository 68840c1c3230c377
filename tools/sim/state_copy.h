#pragma once
// A copy of the rules' state made only through the state groups' field lists, never a C++ copy
// of a group: a field the lists forget keeps its start value in the copy, and the copy then plays
// on differently. The soak uses it to prove the lists hold every field the rules touch.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/rng.h"
#include "game/game.h"

namespace qv::sim {

// Each listed field of `from` assigned to the same field of `to`.
template <class S>
void copy_listed_fields(const S& from, S& to) {
  std::vector<const void*> fields;
  visit_fields(from, [&](std::string_view, const auto& field, FieldInfo) { fields.push_back(&field); });
  size_t i = 0;
  visit_fields(to, [&](std::string_view, auto& field, FieldInfo) {
    using T = std::remove_cvref_t<decltype(field)>;
    field = *static_cast<const T*>(fields[i++]);
  });
}

struct StateCopy {
  bool valid = false;
  RunState run;
  CombatState combat;
  ScreenId screen = ScreenId::none;
  uint64_t rng_state = 0;
  uint64_t shuffle_state = 0;
  uint64_t policy_state = 0;
};

StateCopy copy_state(const Game& g, const Rng& policy_rng);
void restore_state(Game& g, Rng& policy_rng, const StateCopy& copy);

}  // namespace qv::sim

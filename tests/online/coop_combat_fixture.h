#pragma once
// Co-op combats over the in-process harness: a started run of witches, and the node entry's fight.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/combat_start.h"
#include "support/coop_harness.h"
#include "support/coop_party.h"
#include "support/run_now.h"

namespace qv::test {

// A started co-op run of `n` witches (the first is the host), every member on its run pages.
inline std::vector<CoopMember*> coop_party(CoopHarness& h, int n) {
  bool ok = false;
  std::vector<CoopMember*> out = start_coop_party(h, n, ok);
  EXPECT_TRUE(ok) << "the lobby or the run start failed";
  return out;
}

// The node entry's combat on one member, at map row `row` (the witch's passive puts 2 burn on the
// enemy).
inline void coop_fight(CoopMember& m, int64_t row) {
  m.game.run.current_row = row;
  run_now(start_combat(m.game, "combat"));
}

inline bool coop_started(const CoopMember& m) {
  return m.game.multiplayer.multiplayer_combat_authoritative_started;
}

}  // namespace qv::test

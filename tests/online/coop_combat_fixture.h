#pragma once
// Co-op combats over the in-process harness: a started run of witches, and the node entry's fight.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/combat_start.h"
#include "support/coop_harness.h"
#include "support/run_now.h"

namespace qv::test {

// A started co-op run of `n` witches (the first is the host), every member on its run pages.
inline std::vector<CoopMember*> coop_party(CoopHarness& h, int n) {
  CoopMember& host = h.add("host");
  host.show(ScreenId::multiplayer_lobby);
  EXPECT_TRUE(host.coop->create_public_lobby());
  h.pump(4);
  std::vector<CoopMember*> out = {&host};
  for (int i = 1; i < n; ++i) {
    CoopMember& g = h.add("guest" + std::to_string(i));
    g.show(ScreenId::multiplayer_lobby);
    EXPECT_TRUE(g.coop->join_lobby(host.coop->lobby_id));
    h.pump(6);
    out.push_back(&g);
  }
  for (CoopMember* m : out) m->coop->set_local_ready(true);
  h.pump(4);
  EXPECT_TRUE(host.coop->start_lobby_game());
  EXPECT_TRUE(h.pump_until([&] {
    for (CoopMember* m : out)
      if (!m->game.run.run_active) return false;
    return true;
  }));
  h.pump(4);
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

#pragma once
// A started co-op run over the in-process harness, without GoogleTest, so the benchmarks can build
// the same party the tests fight with.

#include <string>
#include <vector>

#include "support/coop_harness.h"

namespace qv::test {

// A started co-op run of `n` witches (the first is the host), every member on its run pages. A step
// that fails sets `ok` false and the rest still runs, so a test sees every member it asked for.
inline std::vector<CoopMember*> start_coop_party(CoopHarness& h, int n, bool& ok) {
  ok = true;
  auto check = [&ok](bool step) { ok = ok && step; };
  CoopMember& host = h.add("host");
  host.show(ScreenId::multiplayer_lobby);
  check(host.coop->create_public_lobby());
  h.pump(4);
  std::vector<CoopMember*> out = {&host};
  for (int i = 1; i < n; ++i) {
    CoopMember& g = h.add("guest" + std::to_string(i));
    g.show(ScreenId::multiplayer_lobby);
    check(g.coop->join_lobby(host.coop->lobby_id));
    h.pump(6);
    out.push_back(&g);
  }
  for (CoopMember* m : out) m->coop->set_local_ready(true);
  h.pump(4);
  check(host.coop->start_lobby_game());
  check(h.pump_until([&] {
    for (CoopMember* m : out)
      if (!m->game.run.run_active) return false;
    return true;
  }));
  h.pump(4);
  return out;
}

}  // namespace qv::test

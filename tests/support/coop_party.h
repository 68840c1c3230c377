#pragma once
// A started co-op run over the in-process harness, without GoogleTest, so the benchmarks can build
// the same party the tests fight with.

#include <string>
#include <vector>

#include "support/coop_harness.h"

namespace qv::test {

// A started co-op run with one member per name (the first is the host), every member's run
// active. A step that fails sets `ok` false and the rest still runs, so a test sees every member it
// asked for.
inline std::vector<CoopMember*> start_coop_party(CoopHarness& h, const std::vector<std::string>& names,
                                                 bool& ok) {
  ok = true;
  auto check = [&ok](bool step) { ok = ok && step; };
  CoopMember& host = h.add(names.at(0));
  host.show(ScreenId::multiplayer_lobby);
  check(host.coop->create_public_lobby());
  h.pump(4);
  std::vector<CoopMember*> out = {&host};
  for (size_t i = 1; i < names.size(); ++i) {
    CoopMember& g = h.add(names[i]);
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
  return out;
}

// The same for `n` witches named host, guest1, ..., every member on its run pages.
inline std::vector<CoopMember*> start_coop_party(CoopHarness& h, int n, bool& ok) {
  std::vector<std::string> names = {"host"};
  for (int i = 1; i < n; ++i) names.push_back("guest" + std::to_string(i));
  std::vector<CoopMember*> out = start_coop_party(h, names, ok);
  h.pump(4);
  return out;
}

}  // namespace qv::test

// The latency refresh on a co-op combat page: update_multiplayer_latency_labels walks the whole page
// of at least 200 controls and rewrites the three member labels and the header's line; at most a
// tenth of a 60 fps frame (counter frame_share).
#include <benchmark/benchmark.h>

#include <chrono>

#include "combat/combat_page.h"
#include "combat/enemy_party.h"
#include "platform/controls/label.h"
#include "shell/coop_latency.h"
#include "shell/widget_kit.h"
#include "support/coop_harness.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kPageControls = 200;

int count_controls(qv::Node* n) {
  int c = n->as<qv::Control>() ? 1 : 0;
  for (qv::Node* child : n->get_children()) c += count_controls(child);
  return c;
}

void BM_UpdateLatencyLabels(benchmark::State& state) {
  qv::test::CoopHarness h;
  qv::test::CoopMember& host = h.add("host");
  host.show(qv::ScreenId::multiplayer_lobby);
  host.coop->create_public_lobby();
  h.pump(4);
  for (const char* name : {"a", "b"}) {
    qv::test::CoopMember& g = h.add(name);
    g.show(qv::ScreenId::multiplayer_lobby);
    g.coop->join_lobby(host.coop->lobby_id);
    h.pump(6);
  }
  for (auto& m : h.members) m->coop->set_local_ready(true);
  h.pump(4);
  host.coop->start_lobby_game();
  h.pump_until([&] { return h.members[2]->game.run.run_active; });
  qv::Game& g = host.game;
  g.run.battles_won = 1;
  g.run.current_row = 2;
  qv::initialize_enemy_party(g, {"origami_hound"});
  g.shell.current_screen = qv::ScreenId::combat;
  qv::render_combat(g);
  h.pump_seconds(4.5);  // measured latencies
  // A page of at least 200 controls, however many the combat page has today.
  int controls = count_controls(host.root());
  for (; controls < kPageControls; ++controls)
    qv::add_label(g, "·", qv::Rect2(0, 0, 10, 10), 12, qv::Color(0, 0, 0, 1));
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    qv::update_multiplayer_latency_labels(g);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    ++n;
  }
  state.counters["controls"] = count_controls(host.root());
  state.counters["update_us"] = total / static_cast<double>(n) * 1e6;
  // Goal: at most 0.1.
  state.counters["frame_share"] = total / static_cast<double>(n) / kFrameSeconds;
}
BENCHMARK(BM_UpdateLatencyLabels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

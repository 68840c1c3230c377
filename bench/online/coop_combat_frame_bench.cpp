// The per-frame co-op work on the combat screen (the watchdog tick, the card-play queue's step and
// the host's snapshot publish inside it) costs at most a hundredth of a 60 fps frame, measured on
// every member of a party of three through whole co-op combats (common/coop_fight.h), pages and all.
// The watchdog is timed inside the frame loop's own slot; the queue's step is taken out of the
// tree's processing and run, timed, just before the frame (the frame's order otherwise unchanged).
//
// Counters, as shares of 1/60 s per member frame: `mean_share` (the goal), `worst_share` (the
// worst single frame of any member), `p99_share`; and `frames` (member frames measured).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "combat_screen/card_queues.h"
#include "combat_screen/multiplayer_card_queue.h"
#include "common/coop_fight.h"

namespace {

using namespace qv;
using test::CoopHarness;
using test::CoopMember;

using Clock = std::chrono::steady_clock;
constexpr double FRAME = 1.0 / 60.0;

// One whole co-op combat; the co-op work of each member frame on the combat screen goes to
// `samples`. An error text when the fight did not end as it should.
std::string measured_fight(uint64_t seed, std::vector<double>& samples) {
  CoopHarness h(seed);
  const std::vector<CoopMember*> party = bench::ready_coop_party(h, nullptr);
  if (party.empty()) return "the co-op party did not start its run";
  std::vector<double> work(party.size(), 0.0);
  std::vector<bool> measured(party.size(), false);
  for (size_t i = 0; i < party.size(); ++i) {
    Game& g = party[i]->game;
    auto watchdog = g.hooks.process_multiplayer_combat_watchdog;
    g.hooks.process_multiplayer_combat_watchdog = [watchdog, &work, i](Game& game, double dt) {
      const auto t0 = Clock::now();
      watchdog(game, dt);
      work[i] += std::chrono::duration<double>(Clock::now() - t0).count();
    };
  }
  auto before_frame = [&] {
    // The last frame's work of the members that were on the combat screen.
    for (size_t i = 0; i < party.size(); ++i) {
      if (measured[i]) samples.push_back(work[i]);
      work[i] = 0;
      measured[i] = false;
    }
    for (size_t i = 0; i < party.size(); ++i) {
      MultiplayerCardQueue* q = present_card_queue(party[i]->game);
      if (!q || party[i]->screen() != ScreenId::combat) continue;
      measured[i] = true;
      q->set_process(false);
      const auto t0 = Clock::now();
      q->process(FRAME);
      work[i] += std::chrono::duration<double>(Clock::now() - t0).count();
    }
  };
  return bench::play_coop_combat(h, party, 1, seed, seed + 1, seed + 2, before_frame).error;
}

void BM_CoopCombatFrameWork(benchmark::State& state) {
  std::vector<double> samples;  // seconds of co-op work per member frame
  // A first fight loads what is built on first use (fonts, tables); its frames are not counted.
  measured_fight(1000, samples);
  samples.clear();
  uint64_t seed = 1;
  for (auto _ : state) {
    const std::string error = measured_fight(seed++, samples);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  double sum = 0;
  for (double s : samples) sum += s;
  const double n = static_cast<double>(samples.size());
  state.counters["mean_share"] = sum / n / FRAME;
  state.counters["worst_share"] = samples.back() / FRAME;
  state.counters["p99_share"] = samples[static_cast<size_t>(0.99 * (n - 1))] / FRAME;
  state.counters["frames"] = n;
}
BENCHMARK(BM_CoopCombatFrameWork)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return qv::bench::run_quiet_benchmarks(argc, argv);
}

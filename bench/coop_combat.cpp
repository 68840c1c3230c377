// A headless co-op combat of three in-process members on the fake clock, no faults, against a
// single-player headless combat of the same seed and character (combat.cpp's combat, the greedy
// witch), both in every iteration of one run: the co-op combat should cost at most 20 times the
// single one.
//
// Each iteration plays the single-player combat, then builds a party of three witches (lobby, run
// start: not timed) and plays its fight on map row 1 from the node entry to every member's victory,
// the members' run generators seeded like the single combat's (common/coop_fight.h). The fake clock
// makes waiting free: what is timed is the work of three games and the in-process network, frame by
// frame.
//
// `pages:0` is the like-for-like case the goal is judged on: the members get the simulator's kind of
// presentation (no page rebuilt, no sound mixed) and its ending, the rules' default outcome handler,
// so each member's victory is taken with its 1-HP floor and ends there, as the simulator's does (no
// pay-out, no reward page). `pages:1` keeps the combat page, rebuilt on every member at every play
// and commit, and the run's outcome handler up to every member's reward page, for comparison.
//
// Counters: `single_ms` and `coop_ms` (means of this thread's CPU time), `ratio` (their quotient,
// the goal), `wall_ratio` (the same of wall time, which with `pages:1` adds the co-op victory's run
// saves waiting on the disk), `coop_frames`, the plays and turns of both, and `single_won`. A co-op
// fight that does not end in a victory on every member with equal digests stops the run with an
// error.
//
// For repeatable counts (one timed combat of each kind after the warm-up):
//   valgrind --tool=callgrind --toggle-collect='*timed_single_combat*'
//     --toggle-collect='*timed_coop_combat*' bench_coop_combat --benchmark_min_time=0
//     --benchmark_filter=pages:0
// and read the two functions' inclusive counts (callgrind_annotate --inclusive=yes).

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <vector>

#include "combat/combat_outcome.h"
#include "common/coop_fight.h"
#include "sim.h"

namespace {

using namespace qv;
using bench::CoopFightResult;
using test::CoopHarness;
using test::CoopMember;

constexpr int64_t FIGHT_ROW = 1;  // the single-player combat's floor

using Clock = std::chrono::steady_clock;

// This thread's CPU time: the work of a combat, without the waits of the run saves' flushes to disk
// (a co-op victory saves every member's run) or of a loaded machine.
double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

sim::CombatPlan plan_for(uint64_t seed) {
  sim::CombatPlan plan;
  plan.character = "witch";
  plan.seed = seed;
  plan.encounter = "combat";
  plan.floor = FIGHT_ROW;
  plan.policy = sim::Policy::greedy;
  return plan;
}

// The run's generators start where the single-player combat's start, so both meet their enemy from
// the same seed.
CoopFightResult coop_combat(CoopHarness& h, const std::vector<CoopMember*>& party,
                            const sim::CombatPlan& plan) {
  const sim::SeedStreams streams = sim::derive_streams(plan.seed);
  return bench::play_coop_combat(h, party, plan.floor, streams.run, streams.shuffle, streams.policy);
}

// The timed calls, apart from the warm-up's, for callgrind's --toggle-collect.
[[gnu::noinline]] sim::CombatResult timed_single_combat(const sim::CombatPlan& plan) {
  return sim::run_combat(plan);
}
[[gnu::noinline]] CoopFightResult timed_coop_combat(CoopHarness& h, const std::vector<CoopMember*>& party,
                                                    const sim::CombatPlan& plan) {
  return coop_combat(h, party, plan);
}

// One fight of each kind before the timing: the first opens the audio device, the fonts and the
// tables built on first use.
void warm_up() {
  static bool done = false;
  if (done) return;
  done = true;
  const sim::CombatPlan plan = plan_for(1000);
  sim::run_combat(plan);
  std::vector<std::unique_ptr<Presentation>> pageless;
  CoopHarness h(1000);
  const std::vector<CoopMember*> party = bench::ready_coop_party(h, &pageless);
  set_combat_outcomes(nullptr);
  if (!party.empty()) coop_combat(h, party, plan);
}

void BM_CoopCombatAgainstSingle(benchmark::State& state) {
  warm_up();
  const bool pages = state.range(0) != 0;
  uint64_t seed = 1;
  double single_s = 0, coop_s = 0, single_cpu = 0, coop_cpu = 0;
  int64_t frames = 0, coop_plays = 0, coop_turns = 0, single_plays = 0, single_turns = 0, single_won = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const sim::CombatPlan plan = plan_for(seed);
    // The single-player combat first: it sets the process-wide combat outcomes back to the default,
    // which the party's run screens then install again.
    const auto t0 = Clock::now();
    const double c0 = thread_seconds();
    const sim::CombatResult single = timed_single_combat(plan);
    single_cpu += thread_seconds() - c0;
    single_s += std::chrono::duration<double>(Clock::now() - t0).count();
    single_plays += single.cards_played;
    single_turns += single.player_turns;
    single_won += single.outcome == sim::Outcome::won ? 1 : 0;

    state.PauseTiming();
    CoopFightResult fight;
    double coop_once = 0, coop_cpu_once = 0;
    {
      std::vector<std::unique_ptr<Presentation>> pageless;  // outlives the games that use it
      CoopHarness h(seed);
      const std::vector<CoopMember*> party = bench::ready_coop_party(h, pages ? nullptr : &pageless);
      if (party.empty()) {
        state.SkipWithError("the co-op party did not start its run");
        break;
      }
      // The party's run screens installed the run's outcome handler; the judged case ends as the
      // simulator's combat ends.
      if (!pages) set_combat_outcomes(nullptr);
      state.ResumeTiming();
      const auto t2 = Clock::now();
      const double c2 = thread_seconds();
      fight = timed_coop_combat(h, party, plan);
      coop_cpu_once = thread_seconds() - c2;
      coop_once = std::chrono::duration<double>(Clock::now() - t2).count();
      state.PauseTiming();
    }
    state.ResumeTiming();
    if (!fight.error.empty()) {
      state.SkipWithError(fight.error.c_str());
      break;
    }
    coop_s += coop_once;
    coop_cpu += coop_cpu_once;
    frames += fight.frames;
    coop_plays += fight.plays;
    coop_turns += fight.turns;
    ++n;
    ++seed;
  }
  if (n == 0) return;
  const double k = static_cast<double>(n);
  state.counters["single_ms"] = single_cpu / k * 1e3;
  state.counters["coop_ms"] = coop_cpu / k * 1e3;
  state.counters["ratio"] = single_cpu > 0 ? coop_cpu / single_cpu : 0;
  state.counters["wall_ratio"] = single_s > 0 ? coop_s / single_s : 0;
  state.counters["coop_frames"] = static_cast<double>(frames) / k;
  state.counters["coop_plays"] = static_cast<double>(coop_plays) / k;
  state.counters["coop_turns"] = static_cast<double>(coop_turns) / k;
  state.counters["single_plays"] = static_cast<double>(single_plays) / k;
  state.counters["single_turns"] = static_cast<double>(single_turns) / k;
  state.counters["single_won"] = static_cast<double>(single_won) / k;
}
BENCHMARK(BM_CoopCombatAgainstSingle)->ArgName("pages")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return qv::bench::run_quiet_benchmarks(argc, argv);
}

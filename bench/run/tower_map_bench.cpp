// Tower map speed goals (release preset):
//  - generating a map of 57, 76 or 95 floors costs at most 3x a deep copy of the map it makes
//    (the copy is the reference, measured in the same run: the price of building that value at all);
//  - the row offsets of a 95-floor map (one running sum over the rows) cost under 1 us per row.
// Each case reports its per-row time; the generation cases report "x_copy", their time over the
// copy of the same map measured just before them.

#include <benchmark/benchmark.h>

#include <time.h>

#include <map>

#include "game/game.h"
#include "game/tower_map.h"

namespace {

// CPU time of this thread: ratios measured in one run hold on a busy machine too.
double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

using namespace qv;

// 0 -> 57 floors, 5 -> 76, 15 -> 95.
int64_t difficulty_for(int64_t floors) {
  return floors == 95 ? 15 : floors == 76 ? 5 : 0;
}

std::map<int64_t, double>& copy_seconds() {
  static std::map<int64_t, double> per_floors;
  return per_floors;
}

void BM_CopyTowerMap(benchmark::State& state) {
  const int64_t floors = state.range(0);
  Game g;
  g.run.selected_difficulty = difficulty_for(floors);
  const Value map = generate_tower_map(g, 99);
  const double start = thread_cpu_seconds();
  for (auto _ : state) {
    Value copy = map;
    benchmark::DoNotOptimize(copy);
  }
  const double seconds = thread_cpu_seconds() - start;
  copy_seconds()[floors] = seconds / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(map.size());
}

void BM_GenerateTowerMap(benchmark::State& state) {
  const int64_t floors = state.range(0);
  Game g;
  g.run.selected_difficulty = difficulty_for(floors);
  int64_t seed = 1;
  const double start = thread_cpu_seconds();
  for (auto _ : state) {
    Value map = generate_tower_map(g, seed++);
    benchmark::DoNotOptimize(map);
  }
  const double seconds = thread_cpu_seconds() - start;
  const double per_map = seconds / static_cast<double>(state.iterations());
  if (const auto it = copy_seconds().find(floors); it != copy_seconds().end() && it->second > 0)
    state.counters["x_copy"] = per_map / it->second;
  state.counters["rows"] = static_cast<double>(floors);
}

// Microseconds per row of `rows`-row work done `iterations` times in `seconds`.
double us_per_row(double seconds, int64_t iterations, int64_t rows) {
  return seconds * 1e6 / static_cast<double>(iterations) / static_cast<double>(rows);
}

void BM_MapRowOffsets(benchmark::State& state) {
  Game g;
  g.run.selected_difficulty = 15;
  const Value map = generate_tower_map(g, 7);
  const double start = thread_cpu_seconds();
  for (auto _ : state) {
    auto offsets = map_row_offsets(map);
    benchmark::DoNotOptimize(offsets);
  }
  const double seconds = thread_cpu_seconds() - start;
  state.counters["us_per_row"] = us_per_row(seconds, state.iterations(), static_cast<int64_t>(map.size()));
}

// The offset of every row one call at a time, as a reader that asks per row would.
void BM_MapRowOffsetEachRow(benchmark::State& state) {
  Game g;
  g.run.selected_difficulty = 15;
  const Value map = generate_tower_map(g, 7);
  const auto rows = static_cast<int64_t>(map.size());
  const double start = thread_cpu_seconds();
  for (auto _ : state) {
    double sum = 0;
    for (int64_t row = 0; row < rows; ++row) sum += map_row_offset(map, row);
    benchmark::DoNotOptimize(sum);
  }
  const double seconds = thread_cpu_seconds() - start;
  state.counters["us_per_row"] = us_per_row(seconds, state.iterations(), rows);
}

// Each copy runs right before the generation of the same size, so the ratio compares like with like.
BENCHMARK(BM_CopyTowerMap)->Arg(57)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateTowerMap)->Arg(57)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyTowerMap)->Arg(76)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateTowerMap)->Arg(76)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyTowerMap)->Arg(95)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateTowerMap)->Arg(95)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapRowOffsets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapRowOffsetEachRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

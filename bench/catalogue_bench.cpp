// Catalogue speed goals:
//  - the full build (parse, merge, rework pass) takes at most 3x parsing the same JSON bytes alone;
//  - resolving an upgraded card takes at most 2x a deep copy of its row.
// The ratios are printed after the runs.

#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "content/card_entry.h"
#include "content/catalogue.h"
#include "content/game_data.h"

namespace {

using qv::Value;

void BM_ParseOnly(benchmark::State& state) {
  for (auto _ : state) {
    for (const qv::DataFile& f : qv::embedded_data_files()) {
      Value v = Value::parse(f.text.begin(), f.text.end());
      benchmark::DoNotOptimize(v);
    }
  }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_FullBuild(benchmark::State& state) {
  for (auto _ : state) {
    qv::Catalogue cat = qv::build_catalogue(qv::load_catalogue_sources(qv::embedded_data_files()));
    benchmark::DoNotOptimize(cat);
  }
}
BENCHMARK(BM_FullBuild)->Unit(benchmark::kMillisecond);

const char* const kCards[] = {"raven_scraps", "abacus_strike", "shadow_strike"};

void BM_RowCopy(benchmark::State& state) {
  const Value& row = *qv::Data::CARDS().find(kCards[state.range(0)]);
  for (auto _ : state) {
    Value copy = row;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_RowCopy)->DenseRange(0, 2);

void BM_CardValueUpgraded(benchmark::State& state) {
  const Value entry = qv::make_card_entry(kCards[state.range(0)], true);
  for (auto _ : state) {
    Value card = qv::Data::card_value(entry);
    benchmark::DoNotOptimize(card);
  }
}
BENCHMARK(BM_CardValueUpgraded)->DenseRange(0, 2);

// Keeps each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      times[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  // Seconds per iteration, by benchmark name.
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const std::string& a, const std::string& b) {
    auto ia = reporter.times.find(a), ib = reporter.times.find(b);
    return ia == reporter.times.end() || ib == reporter.times.end() || ib->second <= 0
               ? -1.0
               : ia->second / ib->second;
  };
  std::printf("\nbuild / parse: %.2f (goal <= 3)\n", ratio("BM_FullBuild", "BM_ParseOnly"));
  for (int i = 0; i < 3; ++i) {
    std::string n = std::to_string(i);
    std::printf("card_value(%s+) / row copy: %.2f (goal <= 2)\n", kCards[i],
                ratio("BM_CardValueUpgraded/" + n, "BM_RowCopy/" + n));
  }
  benchmark::Shutdown();
  return 0;
}

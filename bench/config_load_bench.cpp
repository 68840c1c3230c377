// Load speed goals: loading a file grows with its size, not with the square of it.
//  - a config file of 10,000 keys loads in at most 20x the time of one of 1,000 keys, whether the
//    keys stand in a section or in a dictionary value;
//  - a translation table of 10,000 rows loads in at most 20x the time of one of 1,000 rows.
// The ratios, of CPU time (a load is one thread, and CPU time holds steadier than wall time on a
// busy machine), are printed after the runs.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "core/config_file.h"
#include "core/files.h"
#include "core/localization.h"

namespace {

// A settings-like section of `n` keys of mixed types.
std::string section_text(int64_t n) {
  std::string out = "[s]\n";
  for (int64_t i = 0; i < n; ++i) {
    std::string k = "key_" + std::to_string(i);
    switch (i % 4) {
      case 0:
        out += k + " = " + std::to_string(i) + "\n";
        break;
      case 1:
        out += k + " = \"文本 " + std::to_string(i) + "\"\n";
        break;
      case 2:
        out += k + " = [" + std::to_string(i) + ", 0.5, true]\n";
        break;
      default:
        out += k + " = { \"@pair\" = [" + std::to_string(i) + ", 720] }\n";
    }
  }
  return out;
}

// One key holding a dictionary of `n` keys, as a saved record would.
std::string dictionary_text(int64_t n) {
  std::string out = "[run]\ndata = { ";
  for (int64_t i = 0; i < n; ++i) {
    if (i) out += ", ";
    out += "k" + std::to_string(i) + " = " + std::to_string(i);
  }
  return out + " }\n";
}

void load(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    qv::ConfigFile cfg;
    bool ok = cfg.parse(text);
    if (!ok) state.SkipWithError(cfg.last_error().c_str());
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ConfigLoadSection(benchmark::State& state) {
  load(state, section_text(state.range(0)));
}
BENCHMARK(BM_ConfigLoadSection)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ConfigLoadDictionary(benchmark::State& state) {
  load(state, dictionary_text(state.range(0)));
}
BENCHMARK(BM_ConfigLoadDictionary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TranslationLoad(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "qv_bench_i18n_XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string text = "{\n";
  for (int64_t i = 0; i < state.range(0); ++i) {
    std::string n = std::to_string(i);
    if (i) text += ",\n";
    text += "\"第 " + n + " 行 %s\": {\"en\": \"Row " + n + " %s\", \"ja\": \"" + n + " 行目 %s\"}";
  }
  text += "\n}\n";
  qv::write_file_atomic(dir + "/table.json", text);
  for (auto _ : state) {
    bool ok = qv::Localization::load_tables(dir);
    if (!ok) state.SkipWithError("the table did not load");
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  qv::Localization::reset_tables();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_TranslationLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      times[r.benchmark_name()] = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  // CPU seconds per iteration, by benchmark name.
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* name : {"BM_ConfigLoadSection", "BM_ConfigLoadDictionary", "BM_TranslationLoad"}) {
    auto large = reporter.times.find(std::string(name) + "/10000");
    auto small = reporter.times.find(std::string(name) + "/1000");
    if (large == reporter.times.end() || small == reporter.times.end() || small->second <= 0) continue;
    std::printf("%s 10,000 / 1,000: %.1f (goal <= 20)\n", name, large->second / small->second);
  }
  benchmark::Shutdown();
  return 0;
}

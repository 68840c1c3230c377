// The settings file's cost: a save (every key set on a fresh store, then the whole file written
// through a temporary file and a rename) and a load (read, parse, every key checked, applied), each
// beside one plain atomic write of the same bytes in the same run. Goals, printed after the runs:
//  - a save under a quarter of a 60 fps frame (4.17 ms), so a slider drag that saves at every step
//    keeps the frame rate;
//  - a load under 1 ms.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "core/files.h"
#include "front_end/settings_file.h"
#include "game/controller_actions.h"
#include "game/game.h"

namespace {

using namespace qv;

// A game whose settings fill every key of the file: bindings for every action, every tour done,
// values off their defaults; its file in a fresh folder.
struct FullSettings {
  FullSettings() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv_settings_bench_XXXXXX").string();
    const char* made = mkdtemp(tmpl.data());
    dir = made ? made : "/tmp";
    game.save_paths.settings = dir + "/quorvale_settings.cfg";
    SettingsState& s = game.settings;
    for (const ControllerAction& a : CONTROLLER_ACTIONS)
      s.controller_bindings[std::to_string(a.button)] = (a.button + 1) % 15;
    s.controller_vibration_enabled = false;
    s.vsync_enabled = false;
    s.window_width = 1600;
    s.window_height = 900;
    s.screen_shake_enabled = false;
    s.music_volume = 0.37;
    s.sfx_volume = 0.123456789012;
    s.animation_speed = 1.25;
    s.opening_comic_seen = true;
    for (const char* context : {"game_hub", "character_select", "difficulty_select", "buff_select",
                                "talent_tree", "map", "first_combat"})
      game.shell.tutorial_completed[context] = true;
  }
  ~FullSettings() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Game game;
  std::string dir;
};

void BM_SettingsSave(benchmark::State& state) {
  FullSettings f;
  for (auto _ : state)
    if (!save_settings(f.game)) return state.SkipWithError("the settings file was not written");
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMicrosecond);

void BM_SettingsLoad(benchmark::State& state) {
  FullSettings f;
  if (!save_settings(f.game)) return state.SkipWithError("the settings file was not written");
  for (auto _ : state) {
    if (!load_settings(f.game)) return state.SkipWithError("the settings file was not read");
  }
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMicrosecond);

// The floor under both: the same bytes written whole and renamed, nothing else.
void BM_PlainAtomicWrite(benchmark::State& state) {
  FullSettings f;
  if (!save_settings(f.game)) return state.SkipWithError("the settings file was not written");
  const std::string bytes = read_file(f.game.save_paths.settings).value_or("");
  const std::string path = f.dir + "/plain.cfg";
  for (auto _ : state)
    if (!write_file_atomic(path, bytes)) return state.SkipWithError("the plain write failed");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainAtomicWrite)->Unit(benchmark::kMicrosecond);

// Keeps each run's wall time per iteration (milliseconds) for the goal lines.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        ms[r.benchmark_name()] =
            r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ms;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto figure = [&](const char* name) {
    auto it = reporter.ms.find(name);
    return it == reporter.ms.end() ? -1.0 : it->second;
  };
  const double save = figure("BM_SettingsSave"), load = figure("BM_SettingsLoad");
  const double plain = figure("BM_PlainAtomicWrite");
  std::printf("settings save %.3f ms (goal < 4.17 ms, a quarter frame), plain atomic write %.3f ms\n", save,
              plain);
  std::printf("settings load %.3f ms (goal < 1 ms)\n", load);
  benchmark::Shutdown();
  return 0;
}

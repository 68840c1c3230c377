// Windowed start-up: from opening the window to the first presented frame (the logo splash), with
// the platform services and the start-up of a fresh Game in between; under 1 s is the goal. It runs
// on the display in use, else on an Xvfb of its own. The catalogue is built once beforehand and
// reported on its own.
#include <benchmark/benchmark.h>

#include <string>

#include "common/windowed_main.h"
#include "content/game_data.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/scene_tree.h"
#include "platform/window.h"
#include "shell/startup.h"

namespace {

using namespace qv;

void BM_CatalogueBuildOnce(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GameData::CARDS().size());
}
BENCHMARK(BM_CatalogueBuildOnce)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WindowedStartupToFirstFrame(benchmark::State& state) {
  ScopedAnimations display(true);
  for (auto _ : state) {
    WindowOptions o;
    if (!Window::get().open(o)) return state.SkipWithError("no display");
    {
      SceneTree tree;
      start_platform_services(tree, false);
      Game game;
      game.hooks.prepare_save_file = [](std::string_view name) {
        return "/tmp/qv_bench_" + std::string(name);
      };
      start_game(game, tree);
      tree.step_frame(1.0 / 60.0);
      Window::get().render(tree);
      benchmark::DoNotOptimize(game.shell.current_screen);
      state.PauseTiming();
    }
    Window::get().close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowedStartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return qv::bench::windowed_main(argc, argv, "1920x1200x24");
}

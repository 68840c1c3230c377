// Start-up without a display: from a fresh Game to the main menu, with the catalogue built once
// beforehand and reported on its own.
#include <benchmark/benchmark.h>

#include "content/game_data.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/scene_tree.h"
#include "shell/startup.h"

namespace {

void BM_CatalogueBuild(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qv::GameData::CARDS().size());
}
BENCHMARK(BM_CatalogueBuild)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HeadlessStartupToMainMenu(benchmark::State& state) {
  qv::ScopedAnimations headless(false);
  for (auto _ : state) {
    qv::Game game;
    qv::SceneTree tree;
    game.hooks.prepare_save_file = [](std::string_view name) { return std::string(name); };
    qv::start_game(game, tree);
    tree.step_frame(1.0 / 60.0);
    benchmark::DoNotOptimize(game.shell.current_screen);
  }
}
BENCHMARK(BM_HeadlessStartupToMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

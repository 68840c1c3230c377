// Screen-change speed goal, headless: a teardown plus the rebuild of a page of 60 kit controls (a
// run header page with the pause menu over it) costs less than one 60 fps frame (16.7 ms); the page
// layout does no work on frames where nothing changed (its apply count stays put).
#include <benchmark/benchmark.h>

#include <string>

#include "common/reference_page.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/scene_tree.h"
#include "shell/game_canvas_layout.h"
#include "shell/startup.h"

namespace {

using namespace qv;

using bench::build_run_page;

void BM_TeardownAndRebuild(benchmark::State& state) {
  ScopedAnimations headless(false);
  Game game;
  SceneTree tree;
  game.hooks.prepare_save_file = [](std::string_view name) { return std::string(name); };
  start_game(game, tree);
  game.run.run_active = true;
  game.run.selected_character = "witch";
  bool deck = false;
  for (auto _ : state) {
    game.hooks.render_screen(game, deck ? ScreenId::deck : ScreenId::map);
    build_run_page(game);
    tree.step_frame(1.0 / 60.0);
    deck = !deck;
  }
}
BENCHMARK(BM_TeardownAndRebuild)->Unit(benchmark::kMillisecond);

void BM_StillFrameLayoutWork(benchmark::State& state) {
  ScopedAnimations headless(false);
  Game game;
  SceneTree tree;
  game.hooks.prepare_save_file = [](std::string_view name) { return std::string(name); };
  start_game(game, tree);
  GameCanvasLayout* layout = game_canvas_layout(game);
  const int64_t before = layout->apply_count();
  for (auto _ : state) {
    layout->update_layout();
    tree.step_frame(1.0 / 60.0);
  }
  state.counters["layout_applies"] = static_cast<double>(layout->apply_count() - before);
}
BENCHMARK(BM_StillFrameLayoutWork);

}  // namespace

BENCHMARK_MAIN();

// Screen-change speed goal, headless: a teardown plus the rebuild of a page of 60 kit controls (a
// run header page with the pause menu over it) costs less than one 60 fps frame (16.7 ms); the page
// layout does no work on frames where nothing changed (its apply count stays put).
#include <benchmark/benchmark.h>

#include <string>

#include "game/game.h"
#include "game/palette.h"
#include "platform/animations.h"
#include "platform/scene_tree.h"
#include "shell/game_canvas_layout.h"
#include "shell/pause_menu.h"
#include "shell/run_header.h"
#include "shell/startup.h"
#include "shell/widget_kit.h"

namespace {

using namespace qv;

void build_run_page(Game& g) {
  add_header(g, "墨城外 · 第一层");
  for (int i = 0; i < 30; ++i) {
    const float x = 60.0f + static_cast<float>(i % 3) * 400;
    const float y = 110.0f + static_cast<float>(i / 3) * 58;
    add_label(g, "第" + std::to_string(i + 1) + "行", Rect2(x, y, 180, 28), 18);
    add_button(
        g, "选择", Rect2(x + 200, y, 150, 40), [] {}, Palette::BLUE_GRAY);
  }
  show_pause_menu(g);
}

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

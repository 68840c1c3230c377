// Page-turn speed goal, measured in a real window (the display in use, else an Xvfb of its own;
// SDL_RENDER_DRIVER=opengl to measure the GPU path): a frame of the turning page costs at most 2x a
// frame of the still page, at 1280x720 and 1920x1080, measured in the same run; the old page is
// captured once per turn. Skipped without a display.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/bench_window.h"
#include "common/windowed_main.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/animations.h"
#include "platform/scene_tree.h"
#include "platform/window.h"
#include "shell/game_canvas_layout.h"
#include "shell/paper_page_transition.h"
#include "shell/startup.h"
#include "shell/widget_kit.h"

namespace {

using namespace qv;

using bench::ensure_window;

struct Page {
  ScopedAnimations animations{true};
  Game game;
  SceneTree tree;
  Page() {
    game.hooks.prepare_save_file = [](std::string_view name) { return std::string(name); };
    start_game(game, tree);
    game.hooks.render_screen(game, ScreenId::main_menu);
    for (int i = 0; i < 20; ++i) {
      add_label(
          game, "第" + std::to_string(i + 1) + "行：澄霁书阁的书页",
          Rect2(60.0f + static_cast<float>(i % 2) * 600, 120.0f + static_cast<float>(i / 2) * 52, 560, 30),
          18);
    }
    for (int i = 0; i < 4; ++i)
      add_button(
          game, "按钮", Rect2(80.0f + static_cast<float>(i) * 280, 650, 240, 48), [] {}, Palette::RED);
    frame();
    frame();
  }
  void frame() {
    tree.step_frame(1.0 / 60.0);
    Window::get().render(tree);
  }
};

void BM_StillPageFrame(benchmark::State& state) {
  const Vec2i size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  if (!ensure_window(size)) return state.SkipWithError("no display");
  Page p;
  for (auto _ : state) p.frame();
}
BENCHMARK(BM_StillPageFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_PageTurnFrame(benchmark::State& state) {
  const Vec2i size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  if (!ensure_window(size)) return state.SkipWithError("no display");
  Page p;
  int captures = 0;
  PaperPageTransition* turn = nullptr;
  double progress = 1;
  for (auto _ : state) {
    if (progress >= 1) {
      // A new turn: one capture of the last drawn frame.
      state.PauseTiming();
      if (turn) turn->queue_free();
      auto snapshot = game_canvas_layout(p.game)->capture_page();
      ++captures;
      turn = p.game.nodes.root.get()->make_child<PaperPageTransition>();
      turn->setup(snapshot, captures % 2 ? 1 : -1, Vec2(1280, 720));
      progress = 0;
      state.ResumeTiming();
    }
    progress += 1.0 / 34;
    turn->set_progress(progress);
    p.frame();
  }
  state.counters["captures"] = captures;
}
BENCHMARK(BM_PageTurnFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return qv::bench::windowed_main(argc, argv, "1920x1200x24");
}

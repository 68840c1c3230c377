// Opening comic speed, in a real window (the display in use, else an Xvfb of its own):
//  - each page's first draw (build, then the first composite, nothing of it cached) at window
//    scale 1 (1280x720) and 1.5 (1920x1080), reported;
//  - a frame of a moving page (1, 2, 5, 6) costs at most 1.5 x a frame of the still page 0 in the
//    same run and at the same scale: only the moving shapes are painted again.
// The ratios are printed after the runs, of wall time (judged: the frame as the player waits for it,
// the X server's compositing included) and of CPU time (the game's own work, for information).

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "common/bench_window.h"
#include "common/windowed_main.h"
#include "front_end/front_end.h"
#include "front_end/opening_comic.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/render_cache.h"
#include "platform/scene_tree.h"
#include "platform/text.h"
#include "platform/window.h"
#include "shell/startup.h"

namespace {

using namespace qv;

using bench::ensure_window;

Vec2i window_for(int64_t scale_percent) {
  return scale_percent == 150 ? Vec2i{1920, 1080} : Vec2i{1280, 720};
}

struct Comic {
  Comic() {
    game.hooks.prepare_save_file = [](std::string_view name) {
      return "/tmp/qv_bench_comic_" + std::string(name);
    };
    install_front_end(game);
    game.hooks.save_settings = [](Game&) { return false; };
    start_game(game, tree);
    game.shell.page_transitions_enabled = false;
    frame();
  }
  void frame() {
    tree.step_frame(1.0 / 60.0);
    Window::get().render(tree);
  }
  void show(int64_t page) {
    game.shell.current_screen = ScreenId::opening_comic;
    game.screens.opening_comic_page = page;
    render_opening_comic_page(game);
  }
  SceneTree tree;
  Game game;
};

// Args: page, window scale in percent.
void BM_ComicPageFirstDraw(benchmark::State& state) {
  ScopedAnimations display(true);
  if (!ensure_window(window_for(state.range(1)))) return state.SkipWithError("no display");
  set_text_locale("zh_CN");
  Comic c;
  for (auto _ : state) {
    state.PauseTiming();
    SharedPictureCache::get().clear();
    state.ResumeTiming();
    c.show(state.range(0));
    c.frame();
  }
}
BENCHMARK(BM_ComicPageFirstDraw)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {100, 150}})
    ->Unit(benchmark::kMillisecond);

// Args: page, window scale in percent. The page after its fade-in, its turn stopped, frame by frame.
void BM_ComicPageFrame(benchmark::State& state) {
  ScopedAnimations display(true);
  if (!ensure_window(window_for(state.range(1)))) return state.SkipWithError("no display");
  set_text_locale("zh_CN");
  Comic c;
  c.show(state.range(0));
  for (int i = 0; i < 75; ++i) c.frame();
  // The page stays: its hold and turn are stopped, its picture keeps its own clock.
  stop_opening_comic(c.game);
  c.frame();
  for (auto _ : state) c.frame();
}
BENCHMARK(BM_ComicPageFrame)->ArgsProduct({{0, 1, 2, 5, 6}, {100, 150}})->Unit(benchmark::kMicrosecond);

// Keeps each run's wall and CPU time per iteration (microseconds) for the ratio lines.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
        wall_us[r.benchmark_name()] = r.GetAdjustedRealTime() / unit * 1e6;
        cpu_us[r.benchmark_name()] = r.GetAdjustedCPUTime() / unit * 1e6;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> wall_us, cpu_us;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  const int code =
      bench::windowed_main(argc, argv, "1920x1080x24", [&] { benchmark::RunSpecifiedBenchmarks(&reporter); });
  auto ratio = [](const std::map<std::string, double>& us, const std::string& page, const char* scale) {
    const auto still = us.find(std::string("BM_ComicPageFrame/0/") + scale);
    const auto moving = us.find("BM_ComicPageFrame/" + page + "/" + scale);
    if (still == us.end() || moving == us.end() || still->second <= 0) return -1.0;
    return moving->second / still->second;
  };
  for (const char* scale : {"100", "150"})
    for (const char* page : {"1", "2", "5", "6"}) {
      const double cpu = ratio(reporter.cpu_us, page, scale), wall = ratio(reporter.wall_us, page, scale);
      if (wall < 0) continue;
      std::printf("comic frame, page %s / still page 0 at scale %s%%: %.2f (goal <= 1.5)%s, CPU %.2f\n", page,
                  scale, wall, wall <= 1.5 ? "" : "  MISSED", cpu);
    }
  return code;
}

// Run setup page speed, in a 1920x1080 window (the display in use, else an Xvfb of its own): the
// teardown, the build and the first composite of each page, beside the reference page of 60 kit
// controls in the same run. Goals, printed after the runs:
//  - character select stepping back to a character already shown, difficulty select, buff select,
//    the settings page and a rebuild of the joypad bindings overlay: each under one 60 fps frame;
//  - a step to a character not yet shown (its portrait's first draw): under two frames;
//  - stepping back rasterises no portrait (counted, not timed).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "common/bench_window.h"
#include "common/reference_page.h"
#include "common/windowed_main.h"
#include "front_end/controller_bindings_overlay.h"
#include "front_end/front_end.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/render.h"
#include "platform/render_cache.h"
#include "platform/scene_tree.h"
#include "platform/text.h"
#include "platform/window.h"
#include "render/ink_canvas.h"
#include "shell/startup.h"

namespace {

using namespace qv;

constexpr Vec2i kWindow{1920, 1080};

bool ensure_window() {
  return bench::ensure_window(kWindow);
}

// A started game with the front end, every first-visit tour done, on a tree drawn in the window.
struct Pages {
  Pages() {
    game.hooks.prepare_save_file = [](std::string_view name) {
      return "/tmp/qv_bench_setup_" + std::string(name);
    };
    install_front_end(game);
    game.hooks.save_settings = [](Game&) { return false; };
    start_game(game, tree);
    for (const char* context : {"game_hub", "character_select", "difficulty_select", "buff_select"})
      game.shell.tutorial_completed[context] = true;
    game.settings.animation_speed = 1.0;
    game.shell.page_transitions_enabled = false;
    game.run.selected_character = "witch";
    game.profile.highest_unlocked_difficulty = 15;
    frame();
  }
  void frame() {
    tree.step_frame(1.0 / 60.0);
    Window::get().render(tree);
  }
  Control* portrait() {
    Control* found = nullptr;
    if (Control* root = game.nodes.root.get())
      root->walk_pre_order([&](Node* n) {
        if (!found && n->has_meta("character_stage_picture") && !n->is_queued_for_deletion())
          found = n->as<Control>();
      });
    return found;
  }
  SceneTree tree;
  Game game;
};

// One page change per iteration: `change` tears down and builds, then one frame composites it.
void measure(benchmark::State& state, const std::function<void(Pages&, int64_t)>& change,
             const std::function<void(Pages&)>& between = nullptr) {
  ScopedAnimations display(true);
  if (!ensure_window()) return state.SkipWithError("no display");
  set_text_locale("zh_CN");
  Pages p;
  int64_t i = 0;
  for (auto _ : state) {
    if (between) {
      state.PauseTiming();
      between(p);
      state.ResumeTiming();
    }
    change(p, i++);
    p.frame();
  }
}

void BM_ReferencePage(benchmark::State& state) {
  measure(state, [](Pages& p, int64_t i) {
    p.game.run.run_active = true;
    p.game.hooks.render_screen(p.game, i % 2 ? ScreenId::deck : ScreenId::map);
    bench::build_run_page(p.game);
  });
}
BENCHMARK(BM_ReferencePage)->Unit(benchmark::kMillisecond);

// A character not shown before: the shared picture cache is emptied between steps, so each step
// draws its portrait for the first time.
void BM_CharacterSelectNewCharacter(benchmark::State& state) {
  measure(
      state,
      [](Pages& p, int64_t i) {
        p.game.screens.character_preview_id = i % 2 ? "witch" : "ninja";
        p.game.hooks.render_screen(p.game, ScreenId::character_select);
      },
      [](Pages&) { SharedPictureCache::get().clear(); });
}
BENCHMARK(BM_CharacterSelectNewCharacter)->Unit(benchmark::kMillisecond);

void BM_CharacterSelectBackToShown(benchmark::State& state) {
  int64_t steps = 0, portrait_drawn = 0;
  measure(
      state,
      [&](Pages& p, int64_t i) {
        p.game.screens.character_preview_id = i % 2 ? "witch" : "ninja";
        p.game.hooks.render_screen(p.game, ScreenId::character_select);
      },
      // The frame the last step composited: from the third step on, both characters were shown.
      [&](Pages& p) {
        if (++steps > 3 && render_stats().rasterized_control(p.portrait())) ++portrait_drawn;
      });
  state.counters["portraits_rasterised"] = static_cast<double>(portrait_drawn);
}
BENCHMARK(BM_CharacterSelectBackToShown)->Unit(benchmark::kMillisecond);

void BM_DifficultySelect(benchmark::State& state) {
  measure(state, [](Pages& p, int64_t i) {
    p.game.hooks.render_screen(p.game, i % 2 ? ScreenId::character_select : ScreenId::difficulty_select);
  });
}
BENCHMARK(BM_DifficultySelect)->Unit(benchmark::kMillisecond);

void BM_BuffSelect(benchmark::State& state) {
  measure(state, [](Pages& p, int64_t) {
    p.game.run.pending_buff_candidates.clear();  // a fresh offer each time
    p.game.hooks.render_screen(p.game, ScreenId::buff_select);
  });
}
BENCHMARK(BM_BuffSelect)->Unit(benchmark::kMillisecond);

void BM_SettingsPage(benchmark::State& state) {
  measure(state, [](Pages& p, int64_t i) {
    p.game.hooks.render_screen(p.game, i % 2 ? ScreenId::main_menu : ScreenId::settings);
  });
}
BENCHMARK(BM_SettingsPage)->Unit(benchmark::kMillisecond);

void BM_BindingsOverlayRebuild(benchmark::State& state) {
  measure(state, [](Pages& p, int64_t i) {
    if (i == 0) p.game.hooks.render_screen(p.game, ScreenId::settings);
    show_controller_bindings(p.game);
  });
}
BENCHMARK(BM_BindingsOverlayRebuild)->Unit(benchmark::kMillisecond);

// Keeps each run's wall time per iteration (milliseconds) and counters for the goal lines.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        ms[r.benchmark_name()] =
            r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
        for (const auto& [name, counter] : r.counters)
          counters[r.benchmark_name() + ":" + name] = counter.value;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ms;
  std::map<std::string, double> counters;
};

}  // namespace

int main(int argc, char** argv) {
  GoalReporter reporter;
  const int code =
      bench::windowed_main(argc, argv, "1920x1080x24", [&] { benchmark::RunSpecifiedBenchmarks(&reporter); });
  const double frame = 1000.0 / 60.0;
  const auto ref = reporter.ms.find("BM_ReferencePage");
  if (ref != reporter.ms.end()) std::printf("reference page of 60 kit controls: %.2f ms\n", ref->second);
  struct Goal {
    const char* name;
    double frames;
  } goals[] = {{"BM_CharacterSelectNewCharacter", 2},
               {"BM_CharacterSelectBackToShown", 1},
               {"BM_DifficultySelect", 1},
               {"BM_BuffSelect", 1},
               {"BM_SettingsPage", 1},
               {"BM_BindingsOverlayRebuild", 1}};
  for (const Goal& g : goals) {
    const auto it = reporter.ms.find(g.name);
    if (it == reporter.ms.end()) continue;
    std::printf("%s: %.2f ms (goal < %.1f ms)%s", g.name, it->second, g.frames * frame,
                it->second < g.frames * frame ? "" : "  MISSED");
    if (ref != reporter.ms.end() && ref->second > 0)
      std::printf(", %.2f x the reference", it->second / ref->second);
    std::printf("\n");
  }
  const auto back = reporter.counters.find("BM_CharacterSelectBackToShown:portraits_rasterised");
  if (back != reporter.counters.end())
    std::printf("portraits rasterised stepping back: %.0f (goal 0)\n", back->second);
  return code;
}

// The combat page at its busiest, measured in a real window with the opengl renderer (run under
// `xvfb-run -a -s "-screen 0 1920x1080x24"` with SDL_RENDER_DRIVER=opengl; with no display the
// program starts an Xvfb of its own). The moment:
//  - the witch with her familiar against a lone enemy carrying all seven aura statuses at their caps;
//  - a 10-card hand under a pointer sweeping across it (hover lifts, the inverted hover text, the
//    keyword popup following);
//  - 5 draw copies in the air, restarted as they land;
//  - 3 effects at once ("attack", "hurt" with its number, "burn" with its number), restarted as
//    they end;
//  - the enemy's bar sliding, the idle portraits and the ink drift.
// Goals at 1920x1080: the mean frame at most 2.75 x P (P: one full-window texture uploaded, then
// present, measured in turns with the page in the same run); the 95th percentile, the fps and the
// rasterisations per frame are printed, and 1280x720 is reported. Medians of 5 rounds.
// --turn_frames=N sets the frames of each block measured in turns (the CI run asks for few).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "combat/combat_page.h"
#include "combat/enemy_party.h"
#include "combat_screen/card_flights.h"
#include "combat_screen/combat_effects.h"
#include "combat_screen/combat_presentation.h"
#include "combat_screen/hand_fan.h"
#include "common/bench_window.h"
#include "common/present_reference.h"
#include "common/windowed_main.h"
#include "content/card_entry.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "platform/render.h"
#include "platform/scene_tree.h"
#include "platform/task.h"
#include "platform/text.h"
#include "platform/window.h"
#include "shell/startup.h"

namespace {

using namespace qv;

constexpr Vec2i kFull{1920, 1080};
constexpr Vec2i kSmall{1280, 720};
constexpr double kDelta = 1.0 / 60.0;

bool ensure_window(Vec2i size) {
  const bool first = !Window::get().has_display();
  if (!bench::ensure_window(size)) return false;
  if (first) set_animations_available(true);  // as the engine does once a window shows
  return true;
}

std::vector<Value> cards(int n) {
  const char* ids[] = {"strike", "defend", "incinerate", "cat_hair_catalyst", "strike", "defend"};
  std::vector<Value> out;
  for (int i = 0; i < n; ++i) out.push_back(make_card_entry(ids[i % 6]));
  return out;
}

// The busiest moment, kept going: every motion restarts as it ends until stop().
struct Busiest {
  Game game;
  SceneTree tree;
  bool running = true;
  int loops = 0;  // motions still looping
  float pointer_x = HAND_AREA.position.x;
  float pointer_step = 13;

  Busiest() {
    const std::string dir = std::filesystem::temp_directory_path().string();
    game.hooks.prepare_save_file = [dir](std::string_view name) {
      return dir + "/qv_bench_" + std::string(name);
    };
    install_combat_screen(game);
    start_game(game, tree);
    game.run.run_active = true;
    game.run.selected_character = "witch";
    game.run.battles_won = 1;
    initialize_enemy_party(game, {"origami_hound"});
    CombatState& c = game.combat;
    c.witch_familiar = "raven";
    c.enemy_burn = c.enemy_paralyze = c.enemy_freeze = c.enemy_poison = c.enemy_stain = 10;
    c.enemy_virulent_poison = c.enemy_vulnerable = 10;
    c.hand = cards(10);
    c.draw_pile = cards(12);
    c.player_energy = 3;
    render_combat(game);
    frame();
    spawn(keep_drawing());
    spawn(keep_effect("attack", FxTarget::player, 8, ""));
    spawn(keep_effect("hurt", FxTarget::enemy, 6, "physical"));
    spawn(keep_effect("burn", FxTarget::enemy, 3, ""));
    spawn(keep_sliding());
  }
  ~Busiest() { stop(); }

  Vec2 point(FxTarget side) const {
    return side == FxTarget::player ? player_fx_point(game) : enemy_fx_point(game);
  }
  Task<void> keep_drawing() {
    ++loops;
    while (running) {
      co_await animate_draw_cards_on_page(game, 5);
      co_await qv::next_frame();
    }
    --loops;
  }
  Task<void> keep_effect(std::string kind, FxTarget from, int64_t value, std::string style) {
    ++loops;
    while (running) {
      co_await play_combat_fx_on_page(game, kind, point(from), enemy_fx_point(game), value, 0.45, true,
                                      style);
      co_await qv::next_frame();
    }
    --loops;
  }
  Task<void> keep_sliding() {
    ++loops;
    int64_t value = 20;
    while (running) {
      game.presentation->animate_hp_bar(game, FxTarget::enemy, value);
      value = value == 20 ? 40 : 20;
      co_await wait_seconds(0.6);
    }
    --loops;
  }
  // One frame: the pointer moves across the fan, the tree runs, the window draws.
  void frame() {
    pointer_x += pointer_step;
    if (pointer_x > HAND_AREA.end().x || pointer_x < HAND_AREA.position.x) pointer_step = -pointer_step;
    if (Input* input = Input::of(&tree))
      input->dispatch(InputEvent::make_mouse_motion({pointer_x, HAND_AREA.position.y + 120}));
    tree.step_frame(kDelta);
    flush_container_layouts();
    Window::get().render(tree);
  }
  void stop() {
    running = false;
    for (int i = 0; i < 600 && loops > 0; ++i) frame();
  }
};

using bench::Present;

void BM_PresentOnly(benchmark::State& state) {
  if (!ensure_window(kFull)) return state.SkipWithError("no display");
  Present p;
  for (auto _ : state) p.frame();
}

void BM_BusiestFrame(benchmark::State& state) {
  if (!ensure_window(kFull)) return state.SkipWithError("no display");
  Busiest b;
  int64_t rasters = 0, frames = 0;
  for (auto _ : state) {
    b.frame();
    rasters += render_stats().rasterizations;
    ++frames;
  }
  state.counters["rasters/frame"] =
      static_cast<double>(rasters) / static_cast<double>(std::max<int64_t>(1, frames));
}

BENCHMARK(BM_PresentOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);
BENCHMARK(BM_BusiestFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

struct Round {
  double p = 0;        // ms per present-only frame
  double mean = 0;     // ms per busiest frame
  double p95 = 0;      // ms
  double rasters = 0;  // per frame
  int most_rasters = 0;
};

Round measure(Present& present, Busiest& busy, int frames) {
  Round r;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) present.frame();
  r.p = ms_since(t0) / frames;
  std::vector<double> times;
  int64_t rasters = 0;
  for (int i = 0; i < frames; ++i) {
    t0 = std::chrono::steady_clock::now();
    busy.frame();
    times.push_back(ms_since(t0));
    rasters += render_stats().rasterizations;
    r.most_rasters = std::max(r.most_rasters, render_stats().rasterizations);
  }
  double sum = 0;
  for (double t : times) sum += t;
  r.mean = sum / frames;
  std::sort(times.begin(), times.end());
  r.p95 = times[std::min(times.size() - 1, static_cast<size_t>(0.95 * static_cast<double>(times.size())))];
  r.rasters = static_cast<double>(rasters) / frames;
  return r;
}

// Five rounds at one size, P and the busiest frame in turns; prints the medians, returns the ratio.
double report(Vec2i size, int frames) {
  if (!ensure_window(size)) return -1;
  Present present;
  Busiest busy;
  for (int i = 0; i < 30; ++i) busy.frame();  // every motion under way
  std::vector<double> p, mean, p95, ratio, rasters, most;
  for (int round = 0; round < 5; ++round) {
    const Round r = measure(present, busy, frames);
    p.push_back(r.p);
    mean.push_back(r.mean);
    p95.push_back(r.p95);
    ratio.push_back(r.mean / r.p);
    rasters.push_back(r.rasters);
    most.push_back(r.most_rasters);
  }
  // Which controls rasterised, by name, over one more block (not timed).
  std::map<std::string, int> by_name;
  for (int i = 0; i < frames; ++i) {
    busy.frame();
    busy.tree.root()->walk_pre_order([&](Node* n) {
      auto* c = n->as<Control>();
      if (!c || !render_stats().rasterized_control(c)) return;
      // Unnamed controls by kind and parent; a named one by its name.
      std::string key(c->get_name());
      if (key.empty() || key == "InkCanvas")
        key = std::string(c->kind_name()) +
              (c->get_parent() ? "<" + std::string(c->get_parent()->get_name()) : "");
      ++by_name[key];
    });
  }
  const double m = median(mean), rt = median(ratio);
  std::printf(
      "  %dx%d: P %.2f ms; mean frame %.2f ms = %.2f x P (%.0f fps), p95 %.2f ms;"
      " rasterisations %.1f per frame (most %.0f)\n",
      size.x, size.y, median(p), m, rt, 1000.0 / m, median(p95), median(rasters), median(most));
  std::printf("    rasterised per frame, by control:");
  for (const auto& [name, count] : by_name)
    std::printf(" %s %.2f;", name.c_str(), static_cast<double>(count) / frames);
  std::printf("\n");
  return rt;
}

struct Settings {
  int turn_frames = 60;
};

Settings read_settings(int& argc, char** argv) {
  Settings s;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    constexpr std::string_view kTurnFrames = "--turn_frames=";
    if (arg.substr(0, kTurnFrames.size()) == kTurnFrames) {
      s.turn_frames = std::max(1, std::atoi(argv[i] + kTurnFrames.size()));
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const Settings settings = read_settings(argc, argv);
  return qv::bench::windowed_main(argc, argv, "1920x1080x24", [&settings] {
    warm_up_text();
    benchmark::RunSpecifiedBenchmarks();
    if (!ensure_window(kFull)) return;
    std::printf("\nThe busiest combat frame (medians of 5 rounds, measured in turns with P)\n");
    const double full = report(kFull, settings.turn_frames);
    report(kSmall, settings.turn_frames);
    const bool ok = full >= 0 && full <= 2.75;
    std::printf("  goal at 1920x1080: mean frame <= 2.75 x P: %s\n", ok ? "met" : "MISSED");
    Window::get().close();
  });
}

// Combat page speed goals, measured in a real window (run under
// `xvfb-run -a -s "-screen 0 1920x1080x24"` with SDL_RENDER_DRIVER=opengl), 1920x1080:
//  - P: one full-window texture uploaded, then present (the reference);
//  - the still page (a lone enemy, 5 cards, no statuses, idle portraits and drift) costs at most
//    1.5 x P per frame;
//  - the full status aura (all seven layers at their caps) costs at most 0.5 x P per frame for its
//    raster and upload (the same page with and without it, measured in turns);
//  - an in-place refresh of a busy page (10 cards, a formation of 3, a merchant's full badge row)
//    plus its first composited frame costs at most 5.5 x P, so a card play drops at most one frame;
//  - the busy page's full build and its headless refresh are reported, with the rasterisations of a
//    refresh.
// Medians of 5 repetitions; the goals are judged on ratios measured in turns with P.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat/combat_page.h"
#include "combat/enemy_party.h"
#include "combat_screen/combat_presentation.h"
#include "common/bench_window.h"
#include "common/present_reference.h"
#include "content/card_entry.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene_tree.h"
#include "platform/text.h"
#include "platform/window.h"
#include "shell/startup.h"

namespace {

using namespace qv;

constexpr Vec2i kSize{1920, 1080};

bool ensure_window() {
  const bool first = !Window::get().has_display();
  if (!bench::ensure_window(kSize)) return false;
  // As the engine does once a window shows: portraits, drift and aura move.
  if (first) set_animations_available(true);
  return true;
}

std::vector<Value> cards(int n) {
  const char* ids[] = {"strike", "defend", "incinerate", "cat_hair_catalyst", "lunge", "riposte"};
  std::vector<Value> out;
  for (int i = 0; i < n; ++i) out.push_back(make_card_entry(ids[i % 6]));
  return out;
}

// A started game on the combat page in the window.
struct Fight {
  Game game;
  SceneTree tree;

  Fight(std::string_view character, const std::vector<std::string>& enemies, int hand) {
    const std::string dir = std::filesystem::temp_directory_path().string();
    game.hooks.prepare_save_file = [dir](std::string_view name) {
      return dir + "/qv_bench_" + std::string(name);
    };
    install_combat_screen(game);
    start_game(game, tree);
    game.run.run_active = true;
    game.run.selected_character = std::string(character);
    game.run.battles_won = 1;
    initialize_enemy_party(game, enemies);
    game.combat.hand = cards(hand);
    game.combat.draw_pile = cards(12);
    game.combat.discard_pile = cards(4);
    render_combat(game);
    frame();
  }
  void frame() {
    tree.step_frame(1.0 / 60.0);
    flush_container_layouts();
    Window::get().render(tree);
  }
  void full_aura() {
    CombatState& c = game.combat;
    c.enemy_burn = c.enemy_paralyze = c.enemy_freeze = c.enemy_poison = c.enemy_stain = 10;
    c.enemy_virulent_poison = c.enemy_vulnerable = 10;
    render_combat(game);
    frame();
  }
  void merchant_badges() {
    CombatState& c = game.combat;
    c.player_block = 6;
    c.player_strength = 2;
    c.merchant_money = c.merchant_profit = c.merchant_turn_volume = c.merchant_trade_chain = 3;
    c.merchant_goods = c.merchant_debt = c.merchant_credit_rating = c.merchant_interest = 2;
    c.merchant_supply = c.merchant_dividend_rate = 4;
  }
};

std::unique_ptr<Fight> still_fight() {
  return std::make_unique<Fight>("witch", std::vector<std::string>{"origami_hound"}, 5);
}

std::unique_ptr<Fight> busy_fight() {
  auto f =
      std::make_unique<Fight>("merchant", std::vector<std::string>{"origami_hound", "drifter", "guard"}, 10);
  f->merchant_badges();
  render_combat(f->game);
  f->frame();
  return f;
}

using bench::Present;

void BM_PresentOnly(benchmark::State& state) {
  if (!ensure_window()) return state.SkipWithError("no display");
  Present p;
  for (auto _ : state) p.frame();
}

void BM_StillPage(benchmark::State& state) {
  if (!ensure_window()) return state.SkipWithError("no display");
  auto f = still_fight();
  for (auto _ : state) f->frame();
}

void BM_FullAuraPage(benchmark::State& state) {
  if (!ensure_window()) return state.SkipWithError("no display");
  auto f = still_fight();
  f->full_aura();
  int64_t rasters = 0, frames = 0;
  for (auto _ : state) {
    f->frame();
    rasters += render_stats().rasterizations;
    ++frames;
  }
  state.counters["rasters/frame"] =
      static_cast<double>(rasters) / static_cast<double>(std::max<int64_t>(1, frames));
}

void BM_BusyRefresh(benchmark::State& state) {
  if (!ensure_window()) return state.SkipWithError("no display");
  auto f = busy_fight();
  int64_t rasters = 0, refreshes = 0;
  for (auto _ : state) {
    render_combat(f->game);
    f->frame();
    rasters += render_stats().rasterizations;
    ++refreshes;
  }
  state.counters["rasters/refresh"] =
      static_cast<double>(rasters) / static_cast<double>(std::max<int64_t>(1, refreshes));
}

void BM_BusyFullBuild(benchmark::State& state) {
  if (!ensure_window()) return state.SkipWithError("no display");
  for (auto _ : state) {
    state.PauseTiming();
    auto f =
        std::make_unique<Fight>("merchant", std::vector<std::string>{"origami_hound", "drifter", "guard"}, 0);
    f->merchant_badges();
    f->game.combat.hand = cards(10);
    f->game.screens.combat_layout_reuse_allowed = false;
    state.ResumeTiming();
    render_combat(f->game);
    f->frame();
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
}

void BM_BusyRefreshHeadless(benchmark::State& state) {
  ScopedAnimations headless(false);
  auto f =
      std::make_unique<Fight>("merchant", std::vector<std::string>{"origami_hound", "drifter", "guard"}, 10);
  f->merchant_badges();
  for (auto _ : state) {
    render_combat(f->game);
    f->tree.step_frame(1.0 / 60.0);
    flush_container_layouts();
  }
}

#define COMBAT_BENCH(fn) \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)

COMBAT_BENCH(BM_PresentOnly)->MinTime(0.5);
COMBAT_BENCH(BM_StillPage)->MinTime(0.5);
COMBAT_BENCH(BM_FullAuraPage)->MinTime(0.5);
COMBAT_BENCH(BM_BusyRefresh)->MinTime(0.5);
COMBAT_BENCH(BM_BusyFullBuild)->Iterations(5);
COMBAT_BENCH(BM_BusyRefreshHeadless)->MinTime(0.5);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

double time_block(int frames, const std::function<void()>& frame) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) frame();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  warm_up_text();
  benchmark::RunSpecifiedBenchmarks();
  if (!ensure_window()) {
    std::printf("no window (no display?)\n");
    return 0;
  }
  // The goals, measured in turns with P so a machine whose speed drifts weighs on all alike.
  Present present;
  auto still = still_fight();
  auto aura = still_fight();
  aura->full_aura();
  auto busy = busy_fight();
  std::vector<double> ps, still_r, aura_r, refresh_r;
  for (int round = 0; round < 5; ++round) {
    const double p = time_block(40, [&] { present.frame(); });
    const double s = time_block(40, [&] { still->frame(); });
    const double a = time_block(40, [&] { aura->frame(); });
    const double r = time_block(10, [&] {
      render_combat(busy->game);
      busy->frame();
    });
    ps.push_back(p);
    still_r.push_back(s / p);
    aura_r.push_back((a - s) / p);
    refresh_r.push_back(r / p);
  }
  const double p = median(ps), s = median(still_r), a = median(aura_r), r = median(refresh_r);
  const bool s_ok = s <= 1.5, a_ok = a <= 0.5, r_ok = r <= 5.5;
  std::printf("\nCombat page goals at %dx%d (ratios to P, medians of 5 rounds in turns)\n", kSize.x, kSize.y);
  std::printf("  P %.2f ms (%.0f fps)\n", p, 1000.0 / p);
  std::printf("  still page        %.2f x P (goal <= 1.5) %s\n", s, s_ok ? "ok" : "MISSED");
  std::printf("  full aura         %.2f x P (goal <= 0.5) %s\n", a, a_ok ? "ok" : "MISSED");
  std::printf("  busy refresh      %.2f x P (goal <= 5.5) %s\n", r, r_ok ? "ok" : "MISSED");
  std::printf("%s\n", s_ok && a_ok && r_ok ? "all goals met" : "some goals missed");
  still.reset();
  aura.reset();
  busy.reset();
  Window::get().close();
  benchmark::Shutdown();
  return 0;
}

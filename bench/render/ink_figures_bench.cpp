// Figure speed goals, headless (cairo only), at window scales 1 and 1.5:
//  - first draw (record and rasterise): a relic at 170 px, a status glyph at 56, a trait badge at
//    48 and the seal at 310 well under 1 ms each; a portrait at 500x420 or an enemy at 240x290
//    under 2 ms;
//  - a combat page of movers (the player, the familiar, a party of three enemies) costs per frame at
//    most 1/10 of drawing those five pictures from scratch;
//  - the compendium page (105 enemies at 108x145, all moving) at most 1/20 of redrawing them;
//  - the run header with all 65 relics at 36 px: a rebuild with the cache warm at most 1/5 of the
//    cold build; the shared cache's bytes for it are reported.
// The ratios are printed as counters ("ratio") beside each frame benchmark's pair.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/ink_bench.h"
#include "platform/canvas.h"
#include "platform/render.h"
#include "platform/render_cache.h"
#include "platform/scene_tree.h"
#include "render/enemies.h"
#include "render/figure_rows.h"
#include "render/idle_clock.h"
#include "render/ink_canvas.h"

namespace {

using namespace qv;

using ink_bench::add;
using ink_bench::Case;
using ink_bench::draw_from_scratch;
using ink_bench::first_draw;

const Case kFirstDraws[] = {
    {"collection_relic", "ink_lotus", {170, 170}},
    {"collection_relic", "no_such_relic", {170, 170}},
    {"status_icon", "freeze", {56, 56}},
    {"passive", "clockmaker|精密机芯", {48, 48}},
    {"seal", "", {310, 310}},
    {"witch", "", {500, 420}},
    {"musketeer", "", {500, 420}},
    {"familiar_companion", "toad", {116, 126}},
    {"enemy", "boss|boss_cinnabar_judge", {240, 290}},
    {"enemy", "wraith|drifter", {240, 290}},
};

// The pictures of a page, each redrawn from scratch into its own surface.
double scratch_seconds(const std::vector<InkCanvas*>& canvases, float scale) {
  const auto t0 = std::chrono::steady_clock::now();
  for (InkCanvas* c : canvases) draw_from_scratch(c, scale);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One frame of moving canvases (clock on, each draws, the scene is built) against redrawing them
// from scratch, as a ratio.
void movers_frame(benchmark::State& state, bool compendium, float scale) {
  SceneTree tree;
  std::vector<InkCanvas*> canvases;
  Vec2i px{static_cast<int>(1280 * scale), static_cast<int>(720 * scale)};
  if (compendium) {
    int i = 0;
    for (const EnemyRow& r : enemy_rows()) {
      canvases.push_back(add(tree.root(), "enemy", std::string(r.art) + "|" + std::string(r.id),
                             {10.0f + 112 * (i % 11), 10.0f + 150 * static_cast<float>(i / 11), 108, 145}));
      ++i;
    }
    px.y = static_cast<int>(1520 * scale);
  } else {
    canvases.push_back(add(tree.root(), "witch", "", {60, 200, 240, 290}));
    canvases.push_back(add(tree.root(), "familiar_companion", "black_cat", {250, 380, 116, 126}));
    for (int i = 0; i < 3; ++i)
      canvases.push_back(
          add(tree.root(), "enemy", "scribe|proofreading_ghost", {600.0f + 150 * i, 200, 144, 174}));
  }
  const Transform2D fit = Transform2D::scaling({scale, scale});
  build_scene(tree.root(), fit, px);
  double frame_total = 0, scratch_total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    idle_clock_for(&tree).time += 1.0 / 60;
    for (InkCanvas* c : canvases) {
      c->sync_idle_time(0);
      c->queue_redraw();
    }
    Scene s = build_scene(tree.root(), fit, px);
    benchmark::DoNotOptimize(s.items.data());
    frame_total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    scratch_total += scratch_seconds(canvases, scale);
    state.ResumeTiming();
    ++frames;
  }
  state.counters["ratio"] = frames ? frame_total / scratch_total : 0;
  state.counters["goal"] = compendium ? 1.0 / 20 : 1.0 / 10;
}

// The run header's 65 relic buttons: cold (empty shared cache) and warm builds of the page.
void run_header(benchmark::State& state, float scale) {
  const Vec2i px{static_cast<int>(1280 * scale), static_cast<int>(80 * scale)};
  const Transform2D fit = Transform2D::scaling({scale, scale});
  double cold = 0, warm = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    SharedPictureCache::get().clear();
    for (bool warm_pass : {false, true}) {
      SceneTree tree;
      int i = 0;
      for (const GlyphRow& r : relic_rows()) {
        InkCanvas* c =
            add(tree.root(), "collection_relic", std::string(r.id), {4.0f + 19.5f * i, 20, 36, 36});
        c->set_pivot_offset({18, 18});
        c->set_scale({0.62f, 0.62f});
        ++i;
      }
      const auto t0 = std::chrono::steady_clock::now();
      Scene s = build_scene(tree.root(), fit, px);
      benchmark::DoNotOptimize(s.items.data());
      (warm_pass ? warm : cold) +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    bytes = SharedPictureCache::get().bytes();
  }
  state.counters["ratio"] = cold > 0 ? warm / cold : 0;
  state.counters["goal"] = 1.0 / 5;
  state.counters["shared_cache_bytes"] = static_cast<double>(bytes);
}

int register_all() {
  for (const Case& c : kFirstDraws)
    for (float scale : {1.0f, 1.5f}) {
      const std::string tag =
          std::string(c.kind) + "/" + c.variant + "/" + std::to_string(static_cast<int>(c.size.x)) + "x" +
          std::to_string(static_cast<int>(c.size.y)) + "/scale" + (scale == 1.0f ? "1" : "1.5");
      benchmark::RegisterBenchmark(("first_draw/" + tag).c_str(), first_draw, c, scale)
          ->Unit(benchmark::kMicrosecond);
    }
  for (float scale : {1.0f, 1.5f}) {
    const std::string s = scale == 1.0f ? "1" : "1.5";
    benchmark::RegisterBenchmark(("frame/combat_movers/scale" + s).c_str(), movers_frame, false, scale)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("frame/compendium_105_enemies/scale" + s).c_str(), movers_frame, true,
                                 scale)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(("run_header_65_relics/scale" + s).c_str(), run_header, scale)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return qv::ink_bench::run(argc, argv, register_all);
}

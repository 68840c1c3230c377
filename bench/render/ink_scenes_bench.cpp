// Speed goals of the talent icons, the front-end scenes and the enemy features, headless (cairo
// only), at window scales 1 and 1.5:
//  - each of the 165 talent icons at 132 px draws first (record and rasterise) well under 1 ms
//    (the slowest is reported as "max_us");
//  - the collection's page of 15 icons at 54 px builds, cache cold, within one 60 fps frame
//    ("frame_fraction" at most 1); showing it again rasterises nothing ("rasterizations");
//  - the hub draws first in a few ms, and its cached placement is at least 20x cheaper ("ratio" at
//    most 1/20);
//  - a frame of the moving menu tower costs at most 1/10 of a full draw of the picture;
//  - an enemy with features at 240x290 draws first under 2 ms.
// Ratios are printed as counters beside their goals.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/ink_bench.h"
#include "content/game_data.h"
#include "platform/canvas.h"
#include "platform/render.h"
#include "platform/render_cache.h"
#include "platform/scene_tree.h"
#include "render/idle_clock.h"
#include "render/ink_canvas.h"
#include "render/talent_compositions.h"

namespace {

using namespace qv;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

using ink_bench::add;
using ink_bench::draw_from_scratch;

void talent_icons_132(benchmark::State& state, float scale) {
  SceneTree tree;
  std::vector<InkCanvas*> icons;
  for (const Composition& comp : talent_compositions())
    icons.push_back(add(tree.root(), "talent_icon", std::string(comp.id), {0, 0, 132, 132}));
  // Each icon's fastest draw over the runs, so a run the scheduler interrupted does not count.
  std::vector<double> best(icons.size(), 1e9);
  for (auto _ : state) {
    for (size_t i = 0; i < icons.size(); ++i) {
      const auto t0 = Clock::now();
      draw_from_scratch(icons[i], scale);
      best[i] = std::min(best[i], seconds_since(t0));
    }
  }
  double total = 0;
  for (double b : best) total += b;
  const auto slowest = std::max_element(best.begin(), best.end()) - best.begin();
  state.SetLabel("slowest: " + icons[static_cast<size_t>(slowest)]->variant());
  state.counters["mean_us"] = 1e6 * total / static_cast<double>(best.size());
  state.counters["max_us"] = 1e6 * best[static_cast<size_t>(slowest)];
  state.counters["goal_us"] = 1000;
}

void collection_page(benchmark::State& state, float scale) {
  const Vec2i px{static_cast<int>(1280 * scale), static_cast<int>(720 * scale)};
  const Transform2D fit = Transform2D::scaling({scale, scale});
  double cold = 0;
  int again_rasters = 0;
  int64_t builds = 0;
  for (auto _ : state) {
    SharedPictureCache::get().clear();
    SceneTree tree;
    int i = 0;
    for (const std::string& id : GameData::character_buff_ids("astrologer")) {
      add(tree.root(), "talent_icon", id,
          {100.0f + 70 * static_cast<float>(i % 5), 100.0f + 70 * (i / 5), 54, 54});
      ++i;
    }
    const auto t0 = Clock::now();
    Scene first = build_scene(tree.root(), fit, px);
    benchmark::DoNotOptimize(first.items.data());
    cold += seconds_since(t0);
    ++builds;
    state.PauseTiming();
    // The page shown again: another tree of the same icons, the shared cache warm.
    SceneTree again;
    i = 0;
    for (const std::string& id : GameData::character_buff_ids("astrologer")) {
      add(again.root(), "talent_icon", id,
          {100.0f + 70 * static_cast<float>(i % 5), 100.0f + 70 * (i / 5), 54, 54});
      ++i;
    }
    render_stats().reset();
    Scene second = build_scene(again.root(), fit, px);
    benchmark::DoNotOptimize(second.items.data());
    again_rasters = render_stats().rasterizations;
    state.ResumeTiming();
  }
  state.counters["frame_fraction"] = builds ? (cold / static_cast<double>(builds)) / (1.0 / 60) : 0;
  state.counters["goal"] = 1;
  state.counters["rasterizations"] = again_rasters;
}

void hub_page(benchmark::State& state, float scale) {
  const Vec2i px{static_cast<int>(1280 * scale), static_cast<int>(720 * scale)};
  const Transform2D fit = Transform2D::scaling({scale, scale});
  double cold = 0, warm = 0;
  for (auto _ : state) {
    SharedPictureCache::get().clear();
    for (bool warm_pass : {false, true}) {
      SceneTree tree;
      add(tree.root(), "hub", "", {0, 0, 1280, 720});
      const auto t0 = Clock::now();
      Scene s = build_scene(tree.root(), fit, px);
      benchmark::DoNotOptimize(s.items.data());
      (warm_pass ? warm : cold) += seconds_since(t0);
    }
  }
  state.counters["first_ms"] = 1e3 * cold / static_cast<double>(state.iterations());
  state.counters["ratio"] = cold > 0 ? warm / cold : 0;
  state.counters["goal"] = 1.0 / 20;
}

// The menu drawn whole on every frame, as it would be without its cached tower.
class WholeMenu : public Control {
 public:
  double t = 0;
  void draw(Canvas& c) override {
    PictureInput in;
    in.kind = "menu";
    in.size = get_size();
    in.t = t;
    paint_menu_still(c, in);
    paint_menu_ring(c, in);
  }
};

// Frames of the menu canvas against frames that draw the whole picture, both through the scene
// build, in separate runs so neither pollutes the other's caches.
void menu_frame(benchmark::State& state, float scale) {
  const Vec2i px{static_cast<int>(1280 * scale), static_cast<int>(720 * scale)};
  const Transform2D fit = Transform2D::scaling({scale, scale});
  SceneTree tree;
  InkCanvas* menu = add(tree.root(), "menu", "", {70, 82, 650, 565});
  SceneTree whole_tree;
  auto owned = std::make_unique<WholeMenu>();
  WholeMenu* whole = owned.get();
  owned->set_rect({70, 82, 650, 565});
  whole_tree.root()->add_child(std::move(owned));
  build_scene(tree.root(), fit, px);
  build_scene(whole_tree.root(), fit, px);
  constexpr int kFrames = 30;
  double frames = 0, full = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
      idle_clock_for(&tree).time += 1.0 / 60;
      menu->sync_idle_time(0);
      menu->queue_redraw();
      Scene s = build_scene(tree.root(), fit, px);
      benchmark::DoNotOptimize(s.items.data());
    }
    frames += seconds_since(t0);
    t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
      whole->t += 1.0 / 60;
      whole->queue_redraw();
      Scene s = build_scene(whole_tree.root(), fit, px);
      benchmark::DoNotOptimize(s.items.data());
    }
    full += seconds_since(t0);
  }
  const double n = static_cast<double>(state.iterations()) * kFrames;
  state.counters["frame_us"] = 1e6 * frames / n;
  state.counters["whole_us"] = 1e6 * full / n;
  state.counters["ratio"] = full > 0 ? frames / full : 0;
  state.counters["goal"] = 1.0 / 10;
}

void enemy_first_draw(benchmark::State& state, std::string variant, float scale) {
  SceneTree tree;
  InkCanvas* canvas = add(tree.root(), "enemy", variant, {0, 0, 240, 290});
  for (auto _ : state) draw_from_scratch(canvas, scale);
}

void scene_first_draw(benchmark::State& state, std::string kind, std::string variant, Vec2 size,
                      float scale) {
  SceneTree tree;
  InkCanvas* canvas = add(tree.root(), kind, variant, {{0, 0}, size});
  for (auto _ : state) draw_from_scratch(canvas, scale);
}

int register_all() {
  for (float scale : {1.0f, 1.5f}) {
    const std::string s = scale == 1.0f ? "/scale1" : "/scale1.5";
    benchmark::RegisterBenchmark(("talent_icons_165_at_132" + s).c_str(), talent_icons_132, scale)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(("collection_page_15_icons_at_54" + s).c_str(), collection_page, scale)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark(("hub_first_and_cached" + s).c_str(), hub_page, scale)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark(("frame/menu_tower" + s).c_str(), menu_frame, scale)
        ->Unit(benchmark::kMicrosecond);
    for (const char* v : {"boss|boss_crimson_archive_phoenix", "boss|boss_endless_binding_colossus",
                          "duelist|elite_echo_quill_duelist", "armor|elite_centipede_binder"})
      benchmark::RegisterBenchmark(("first_draw/enemy/" + std::string(v) + "/240x290" + s).c_str(),
                                   enemy_first_draw, std::string(v), scale)
          ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("first_draw/tower_intro/1280x720" + s).c_str(), scene_first_draw,
                                 std::string("tower_intro"), std::string(""), Vec2(1280, 720), scale)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("first_draw/hub_building/forge/260x182" + s).c_str(), scene_first_draw,
                                 std::string("hub_building"), std::string("forge"), Vec2(260, 182), scale)
        ->Unit(benchmark::kMicrosecond);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return qv::ink_bench::run(argc, argv, register_all);
}

// Ink renderer speed goals, headless (cairo only):
//  - first draw (record and rasterise) of every picture of the first families at its largest
//    caller size, at window scales 1 and 1.5: icons up to 64 px and the 120x172 ornament well
//    under 1 ms each, the 1920x1080 backdrop a few ms;
//  - cached placement (the control records a placement and the frame builds its scene without
//    rasterising): for the backdrop at least 20x cheaper than drawing it;
//  - the ink drift's frame at most 1/10 of drawing its 18 motes from scratch into a full page;
//  - the 628x420 stage's frame at most 1/4 of a backdrop draw;
//  - the shared cache's bytes for a 60-card collection page (reported).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ink_bench.h"
#include "platform/canvas.h"
#include "platform/render.h"
#include "platform/render_cache.h"
#include "platform/scene_tree.h"
#include "render/idle_clock.h"
#include "render/ink_canvas.h"
#include "render/kinds.h"

namespace {

using namespace qv;

using ink_bench::Case;
using ink_bench::draw_from_scratch;

const Case kCases[] = {
    {"background", "combat", {1920, 1080}},
    {"background", "shop", {1920, 1080}},
    {"ink_drift", "", {1280, 720}},
    {"character_stage", "witch", {628, 420}},
    {"map", "", {710, 1600}},
    {"map_node", "boss|available", {116, 116}},
    {"map_node", "combat|available", {34, 34}},
    {"card", "攻击|稀有|upgraded", {120, 172}},
    {"card", "防御|罕见|base", {120, 172}},
    {"collection_lock", "event", {350, 148}},
    {"character_lock", "", {350, 300}},
    {"header_icon", "settings", {48, 44}},
    {"energy_icon", "", {30, 30}},
    {"intent_icon", "freeze", {30, 30}},
    {"ink_drop", "", {34, 34}},
};

Value big_map() {
  Value rows = Value::array();
  for (int r = 0; r < 20; ++r) {
    Value row = Value::array();
    for (int c = 0; c < 5; ++c)
      row.push_back({{"type", "combat"}, {"x", 0.1 + 0.2 * c}, {"links", {0, 1, 2}}});
    rows.push_back(row);
  }
  return rows;
}

InkCanvas* make(SceneTree& tree, const Case& c) {
  auto owned = std::make_unique<InkCanvas>();
  InkCanvas* canvas = owned->setup(c.kind, c.variant);
  canvas->set_size(c.size);
  if (std::string(c.kind) == "map") canvas->set_map_state(big_map(), 5, 2, Value::parse("[0,1,2,1,2]"));
  tree.root()->add_child(std::move(owned));
  return canvas;
}

// Record from scratch and rasterise at the window scale.
void first_draw(benchmark::State& state, Case c, float scale) {
  SceneTree tree;
  InkCanvas* canvas = make(tree, c);
  for (auto _ : state) draw_from_scratch(canvas, scale);
}

// The canvas draws again and the frame builds its scene; the picture is already cached.
void cached_placement(benchmark::State& state, Case c, float scale) {
  SceneTree tree;
  InkCanvas* canvas = make(tree, c);
  const Vec2i px{static_cast<int>(c.size.x * scale), static_cast<int>(c.size.y * scale)};
  const Transform2D fit = Transform2D::scaling({scale, scale});
  build_scene(tree.root(), fit, px);
  render_stats().reset();
  for (auto _ : state) {
    canvas->queue_redraw();
    Scene s = build_scene(tree.root(), fit, px);
    benchmark::DoNotOptimize(s.items.data());
  }
  state.counters["rasterizations"] = render_stats().rasterizations;
}

// One frame of a moving canvas: the clock moves, the canvas draws, the scene is built.
void moving_frame(benchmark::State& state, Case c) {
  SceneTree tree;
  InkCanvas* canvas = make(tree, c);
  const Vec2i px{1280, 720};
  build_scene(tree.root(), Transform2D(), px);
  for (auto _ : state) {
    idle_clock_for(&tree).time += 1.0 / 60;
    canvas->sync_idle_time(0);
    canvas->queue_redraw();
    Scene s = build_scene(tree.root(), Transform2D(), px);
    benchmark::DoNotOptimize(s.items.data());
  }
}

// The 18 motes drawn from scratch into one full-page surface.
void drift_from_scratch(benchmark::State& state) {
  SceneTree tree;
  InkCanvas* canvas = make(tree, {"ink_drift", "", {1280, 720}});
  for (auto _ : state) {
    DrawList list;
    Canvas cv(list);
    canvas->paint_uncached(cv);
    Vec2 origin;
    Image img = rasterize(list, 0, list.size(), Transform2D(), Rect2(0, 0, 1280, 720), 1.0f, &origin);
    benchmark::DoNotOptimize(img.data());
  }
}

// A collection page of 60 cards with their cost flames: the page's frame, and the bytes its shared
// pictures take (each distinct look rasterised once over its cached bounds, as the cache holds it).
void collection_page(benchmark::State& state) {
  const char* types[] = {"攻击", "技能", "防御"};
  const char* rarities[] = {"基础", "罕见", "稀有"};
  for (auto _ : state) {
    SharedPictureCache::get().clear();
    SceneTree tree;
    for (int i = 0; i < 60; ++i) {
      auto card = std::make_unique<InkCanvas>();
      card->setup("card", std::string(types[i % 3]) + "|" + rarities[(i / 3) % 3] + "|" +
                              (i % 2 ? "upgraded" : "base"));
      card->set_rect({10.0f + 125 * (i % 10), 10.0f + 180 * static_cast<float>(i / 10), 120, 172});
      auto flame = std::make_unique<InkCanvas>();
      flame->setup("energy_icon");
      flame->set_rect({4, 4, 16, 16});
      card->add_child(std::move(flame));
      tree.root()->add_child(std::move(card));
    }
    Image page = render_to_image(tree.root(), {1280, 1090}, Transform2D());
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["rasterizations"] = render_stats().rasterizations;
  size_t bytes = 0;
  std::vector<std::pair<std::string, Vec2>> looks = {{"energy_icon|", {16, 16}}};
  for (const char* type : types)
    for (const char* rarity : rarities)
      for (const char* up : {"base", "upgraded"})
        looks.push_back({std::string("card|") + type + "|" + rarity + "|" + up, {120, 172}});
  for (const auto& [look, size] : looks) {
    const size_t bar = look.find('|');
    InkCanvas c;
    c.setup(look.substr(0, bar), look.substr(bar + 1));
    c.set_size(size);
    DrawList list;
    Canvas cv(list);
    c.paint_uncached(cv);
    Vec2 origin;
    const Image img =
        rasterize(list, 0, list.size(), Transform2D(), Rect2(-4, -4, size.x + 8, size.y + 8), 1.0f, &origin);
    bytes += static_cast<size_t>(img.stride()) * img.height();
  }
  state.counters["shared_cache_bytes"] = static_cast<double>(bytes);
}

int register_all() {
  for (const Case& c : kCases)
    for (float scale : {1.0f, 1.5f}) {
      const std::string tag =
          std::string(c.kind) + "/" + c.variant + "/" + std::to_string(static_cast<int>(c.size.x)) + "x" +
          std::to_string(static_cast<int>(c.size.y)) + "/scale" + (scale == 1.0f ? "1" : "1.5");
      benchmark::RegisterBenchmark(("first_draw/" + tag).c_str(), first_draw, c, scale)
          ->Unit(benchmark::kMicrosecond);
      if (!kind_moves(c.kind, c.size))
        benchmark::RegisterBenchmark(("cached_placement/" + tag).c_str(), cached_placement, c, scale)
            ->Unit(benchmark::kMicrosecond);
    }
  benchmark::RegisterBenchmark("frame/ink_drift", moving_frame, Case{"ink_drift", "", {1280, 720}})
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("frame/ink_drift_from_scratch", drift_from_scratch)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("frame/character_stage_628x420", moving_frame,
                               Case{"character_stage", "witch", {628, 420}})
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("frame/character_lock", moving_frame, Case{"character_lock", "", {350, 300}})
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("collection_page_60_cards", collection_page)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return qv::ink_bench::run(argc, argv, register_all);
}

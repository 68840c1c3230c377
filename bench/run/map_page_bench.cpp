// Map page speed goals (release preset), on a 95-floor map (500 node buttons, about 1,100 controls):
//  - render_map builds the page headless within one 60 fps frame (16.7 ms);
//  - the first picture of the page rasterises each distinct diamond and icon look once, not once
//    per node ("rasterizations" against "looks");
//  - a hover redraws only that button and its icon (at most 2 rasterisations);
//  - a scroll step rasterises nothing it scrolls ("content_rasterizations_worst"; the scroll area's
//    own bar moves and redraws);
//  - the route overlay is one still picture, drawn once per render ("route_draws").
// The pictures go through the headless page capture, which composites the same per-control
// caches as a window does; the counters come from RenderStats.

#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "platform/controls/scroll_container.h"
#include "platform/render.h"
#include "render/ink_canvas.h"
#include "support/run_fixture.h"

namespace {

using namespace qv;

constexpr Vec2i kPicture{1280, 720};

// A 95-floor climb in mid chapter 2: visited, available and closed nodes all show.
struct MapPage {
  MapPage() {
    test::begin_test_run(f.game, "witch", "", 15);
    std::vector<int64_t> path = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 4, 4, 3, 3, 2, 2, 1, 0, 0, 1, 1};
    f.game.run.path_taken = path;
    f.game.run.current_row = static_cast<int64_t>(path.size());
    f.game.run.current_col = path.back();
    render_map(f.game);
    f.step();
  }
  int controls() {
    int n = 0;
    f.root()->walk_pre_order([&](Node* node) {
      if (node->as<Control>() && !node->is_queued_for_deletion()) ++n;
    });
    return n;
  }
  // The distinct looks of the diamonds and their icons on the page.
  int looks() {
    std::set<std::string> seen;
    for (MapDiamondButton* b : f.all<MapDiamondButton>()) {
      seen.insert(std::to_string(b->visited) + std::to_string(b->available) + std::to_string(b->boss) +
                  b->accent.to_hex());
    }
    for (InkCanvas* c : f.all<InkCanvas>()) {
      if (c->get_parent() && dynamic_cast<MapDiamondButton*>(c->get_parent())) seen.insert(c->variant());
    }
    return static_cast<int>(seen.size());
  }
  InkCanvas* route_picture() {
    for (InkCanvas* c : f.all<InkCanvas>())
      if (c->kind() == "map") return c;
    return nullptr;
  }
  test::RunFixture f;
};

void BM_RenderMap95Floors(benchmark::State& state) {
  MapPage page;
  for (auto _ : state) {
    render_map(page.f.game);
    flush_container_layouts();
    state.PauseTiming();
    page.f.step();  // frees the old page
    state.ResumeTiming();
  }
  state.counters["buttons"] = static_cast<double>(page.f.all<MapDiamondButton>().size());
  state.counters["controls"] = page.controls();
}

void BM_MapFirstPicture(benchmark::State& state) {
  MapPage page;
  int rasters = 0, route_draws = 0;
  for (auto _ : state) {
    state.PauseTiming();
    render_map(page.f.game);
    page.f.step();
    state.ResumeTiming();
    render_to_image(page.f.root(), kPicture);
    rasters = render_stats().rasterizations;
    route_draws = render_stats().rasterized_control(page.route_picture()) ? 1 : 0;
  }
  state.counters["rasterizations"] = rasters;
  state.counters["looks"] = page.looks();
  state.counters["buttons"] = static_cast<double>(page.f.all<MapDiamondButton>().size());
  state.counters["route_draws"] = route_draws;
}

void BM_MapHover(benchmark::State& state) {
  MapPage page;
  render_to_image(page.f.root(), kPicture);
  MapDiamondButton* target = page.f.node_button(page.f.game.run.current_row, 0);
  for (MapDiamondButton* b : page.f.all<MapDiamondButton>()) {
    if (b->available) target = b;
  }
  Input* input = Input::of(&page.f.driver.tree());
  const Vec2 on = page.f.centre_of(target), off(1200, 700);
  int rasters = 0, worst = 0;
  bool inside = false;
  for (auto _ : state) {
    inside = !inside;
    input->dispatch(InputEvent::make_mouse_motion(inside ? on : off));
    render_to_image(page.f.root(), kPicture);
    rasters = render_stats().rasterizations;
    worst = std::max(worst, rasters);
  }
  state.counters["rasterizations_worst"] = worst;
  state.counters["route_draws"] = render_stats().rasterized_control(page.route_picture()) ? 1 : 0;
}

void BM_MapScrollStep(benchmark::State& state) {
  MapPage page;
  auto* scroll = dynamic_cast<ScrollContainer*>(page.f.game.screen_refs.map_scroll.get());
  render_to_image(page.f.root(), kPicture);
  int worst = 0, worst_below_bar = 0;
  float step = 40;
  for (auto _ : state) {
    const float at = scroll->get_scroll_vertical();
    if (at + step < 0 || at + step > 2000) step = -step;
    scroll->set_scroll_vertical(at + step);
    render_to_image(page.f.root(), kPicture);
    worst = std::max(worst, render_stats().rasterizations);
    // The scroll area draws its own bar, which moves with the scroll; what it scrolls must not redraw.
    const int bar = render_stats().rasterized_control(scroll) ? 1 : 0;
    worst_below_bar = std::max(worst_below_bar, render_stats().rasterizations - bar);
  }
  state.counters["rasterizations_worst"] = worst;
  state.counters["content_rasterizations_worst"] = worst_below_bar;
}

BENCHMARK(BM_RenderMap95Floors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFirstPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapHover)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapScrollStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

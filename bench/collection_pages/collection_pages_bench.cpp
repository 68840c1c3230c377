// Library speed goals, headless, pictures rendered as a frame would be:
//  - opening a character's card page (85 entries) and switching its tabs each cost at most 6 frames
//    at 60 fps (100 ms);
//  - only the entries inside the grid's visible rectangle, plus one row, are rasterised: reported as
//    entries_rasterised beside entries_visible (the rows the view shows, plus one, times six).

#include <benchmark/benchmark.h>

#include <cmath>

#include "content/game_data.h"
#include "front_end/collection_pages.h"
#include "front_end/front_end_fixture.h"
#include "platform/controls/scroll_container.h"
#include "platform/render.h"
#include "profile/discovery.h"

namespace {

struct Library : qv::test::FrontEndGame {
  Library() {
    qv::reset_card_collection(game);
    for (const char* section : {"witch", "priest"})
      for (const std::string& id : qv::Data::character_cards(section))
        qv::discover_character_card(game, id, false);
  }
  void frame() {
    driver.step();
    qv::render_to_image(root(), qv::Vec2i{1280, 720});
  }
  // Grid entries rasterised by the last picture, and the entries the view shows plus one row.
  std::pair<int, int> rasterised_entries() {
    qv::Control* grid = find([](qv::Control* c) { return c->has_meta("collection_grid"); });
    auto* scroll = grid ? grid->as<qv::ScrollContainer>() : nullptr;
    if (!scroll) return {0, 0};
    int drawn = 0;
    for (qv::Node* n : scroll->content()->get_children())
      if (auto* c = n->as<qv::Control>(); c && qv::render_stats().rasterized_control(c)) ++drawn;
    const int rows = static_cast<int>(std::ceil(scroll->viewport_rect().size.y / (172.0f + 20.0f))) + 1;
    return {drawn, rows * 6};
  }
};

void BM_OpenCardPage(benchmark::State& state) {
  Library f;
  for (auto _ : state) {
    qv::render_card_collection(f.game, "witch");
    f.frame();
  }
  const auto [drawn, visible] = f.rasterised_entries();
  state.counters["entries_rasterised"] = drawn;
  state.counters["entries_visible"] = visible;
}
BENCHMARK(BM_OpenCardPage)->Unit(benchmark::kMillisecond);

void BM_SwitchCardTab(benchmark::State& state) {
  Library f;
  qv::render_card_collection(f.game, "witch");
  f.frame();
  bool priest = false;
  for (auto _ : state) {
    priest = !priest;
    qv::render_card_collection(f.game, priest ? "priest" : "witch");
    f.frame();
  }
  const auto [drawn, visible] = f.rasterised_entries();
  state.counters["entries_rasterised"] = drawn;
  state.counters["entries_visible"] = visible;
}
BENCHMARK(BM_SwitchCardTab)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Forge page speed goals, headless:
//  - a purchase click (rules, file write, page rebuild) costs less than one 60 fps frame (16.7 ms);
//    reported per click over a buy and its undo;
//  - pointer moves inside the hovered node rebuild nothing (page_rebuilds and card_builds 0);
//  - entering another node rebuilds only the card (page_rebuilds 0, card_builds 1 per entry).

#include <benchmark/benchmark.h>

#include "front_end/forge_page.h"
#include "front_end/front_end_fixture.h"
#include "platform/controls/button.h"

namespace {

struct Forge : qv::test::FrontEndGame {
  Forge() {
    game.shell.tutorial_completed["talent_tree"] = true;
    game.profile.ink_drops = 1000000;
    show(qv::ScreenId::talent_tree);
    driver.pump(2);
    screens.clear();
  }
  qv::Vec2 centre(std::string_view id) { return find_tag("meta_talent_id", id)->get_global_rect().center(); }
  void move(qv::Vec2 at) {
    input()->dispatch(qv::InputEvent::make_mouse_motion(at));
    driver.step();
  }
  void press(qv::MouseButton b, qv::Vec2 at) {
    input()->dispatch(qv::InputEvent::make_mouse_button(b, true, at));
    input()->dispatch(qv::InputEvent::make_mouse_button(b, false, at));
  }
  const qv::Control* card() { return game.screen_refs.meta_talent_preview_root.get(); }
};

void BM_PurchaseClick(benchmark::State& state) {
  Forge f;
  const qv::Vec2 at = f.centre("sharp_brush");
  f.move(at);
  for (auto _ : state) {
    f.press(qv::MouseButton::left, at);
    f.press(qv::MouseButton::right, at);
    f.driver.step();
  }
  // Seconds per click (a buy and its undo each iteration).
  state.counters["per_click"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PurchaseClick)->Unit(benchmark::kMillisecond);

void BM_PointerMovesInsideNode(benchmark::State& state) {
  Forge f;
  const qv::Vec2 at = f.centre("ink_veins");
  f.move(at);
  const qv::Control* card = f.card();
  f.screens.clear();
  int card_builds = 0;
  int64_t step = 0;
  for (auto _ : state) {
    f.move(at + qv::Vec2(static_cast<float>(step++ % 20) - 10, 5));
    if (f.card() != card) ++card_builds, card = f.card();
  }
  state.counters["page_rebuilds"] = static_cast<double>(f.screens.size());
  state.counters["card_builds"] = card_builds;
}
BENCHMARK(BM_PointerMovesInsideNode)->Unit(benchmark::kMicrosecond);

void BM_EnterAnotherNode(benchmark::State& state) {
  Forge f;
  const qv::Vec2 a = f.centre("ink_veins"), b = f.centre("read_intent");
  f.move(a);
  const qv::Control* card = f.card();
  f.screens.clear();
  int card_builds = 0;
  bool on_a = true;
  for (auto _ : state) {
    on_a = !on_a;
    f.move(on_a ? a : b);
    if (f.card() != card) ++card_builds, card = f.card();
  }
  state.counters["page_rebuilds"] = static_cast<double>(f.screens.size());
  state.counters["card_builds_per_entry"] =
      state.iterations() ? static_cast<double>(card_builds) / static_cast<double>(state.iterations()) : 0;
}
BENCHMARK(BM_EnterAnotherNode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

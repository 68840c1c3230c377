// One localized card description against laying out the same text with pango at card size (the
// card widget's 12-unit text in a 104-unit column). The description should cost at most a tenth of
// its layout; the ratio is printed as description_over_layout.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "content/card_entry.h"
#include "game/game.h"
#include "platform/text.h"
#include "shell/card_description.h"

namespace {

using namespace qv;

const char* const kCard = "shuriken";

void BM_OneCardDescription(benchmark::State& state) {
  Game g;
  const Value entry = make_card_entry(kCard, state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(localized_card_description(g, entry));
}
BENCHMARK(BM_OneCardDescription)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

void BM_OneCardTextLayout(benchmark::State& state) {
  Game g;
  warm_up_text();
  const std::string text = localized_card_description(g, make_card_entry(kCard, state.range(0) != 0));
  for (auto _ : state) benchmark::DoNotOptimize(text_content_height(text, 12.0f, 104.0f, Autowrap::word));
}
BENCHMARK(BM_OneCardTextLayout)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// Both measured in turns within one run, so the ratio holds on a loaded machine.
void BM_DescriptionOverLayout(benchmark::State& state) {
  Game g;
  warm_up_text();
  const Value entry = make_card_entry(kCard, true);
  const std::string text = localized_card_description(g, entry);
  using clock = std::chrono::steady_clock;
  double desc = 0, layout = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    for (int i = 0; i < 200; ++i) benchmark::DoNotOptimize(localized_card_description(g, entry));
    auto t1 = clock::now();
    for (int i = 0; i < 200; ++i)
      benchmark::DoNotOptimize(text_content_height(text, 12.0f, 104.0f, Autowrap::word));
    auto t2 = clock::now();
    desc += std::chrono::duration<double>(t1 - t0).count();
    layout += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["description_over_layout"] = layout > 0 ? desc / layout : 0;
}
BENCHMARK(BM_DescriptionOverLayout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

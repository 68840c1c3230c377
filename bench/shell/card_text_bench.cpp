// Card descriptions: every catalogue card, base and upgraded, against laying out the same texts
// with pango at card size. A description should cost at most a tenth of its layout.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "content/card_entry.h"
#include "content/game_data.h"
#include "game/game.h"
#include "platform/text.h"
#include "shell/card_description.h"

namespace {

std::vector<qv::Value> all_entries() {
  std::vector<qv::Value> out;
  for (const auto& [id, row] : qv::GameData::CARDS()) {
    out.push_back(qv::make_card_entry(id, false));
    out.push_back(qv::make_card_entry(id, true));
  }
  return out;
}

void BM_CardDescriptions(benchmark::State& state) {
  qv::Game g;
  const auto entries = all_entries();
  for (auto _ : state) {
    for (const auto& e : entries) benchmark::DoNotOptimize(qv::localized_card_description(g, e));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(entries.size()));
}
BENCHMARK(BM_CardDescriptions)->Unit(benchmark::kMillisecond);

// The same texts laid out at the card widget's text size and width.
void BM_CardTextLayouts(benchmark::State& state) {
  qv::Game g;
  qv::warm_up_text();
  std::vector<std::string> texts;
  for (const auto& e : all_entries()) texts.push_back(qv::localized_card_description(g, e));
  for (auto _ : state) {
    for (const auto& t : texts) {
      benchmark::DoNotOptimize(qv::text_content_height(t, 12.0f, 104.0f, qv::Autowrap::word));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_CardTextLayouts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

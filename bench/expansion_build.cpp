// Expansion speed goals, on one core:
//  - the first build of the card registries (510 rows with clean-up, upgrades and both Chinese
//    descriptions) stays within 2 % of the 1 s cold start: at most 20 ms;
//  - composing the English text of all 510 rows fits in one 60 fps frame: under 16.7 ms.

#include <string>

#include <benchmark/benchmark.h>

#include "expansion/new_character_data.h"

namespace {

using qv::NewCharacterData;
using qv::Value;

void BM_BuildCards(benchmark::State& state) {
  for (auto _ : state) {
    qv::Table<Value> cards = NewCharacterData::_build_cards();
    benchmark::DoNotOptimize(cards);
  }
}
BENCHMARK(BM_BuildCards)->Unit(benchmark::kMillisecond);

void BM_EnglishTextOfAllCards(benchmark::State& state) {
  const auto& cards = NewCharacterData::CARDS();
  for (auto _ : state) {
    size_t bytes = 0;
    for (const auto& [id, row] : cards) {
      const std::string text =
          NewCharacterData::localized_card_description(id.substr(0, id.size() - 4), row, "en");
      bytes += text.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_EnglishTextOfAllCards)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

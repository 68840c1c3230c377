// Full headless combats per second, per character and policy, beside one card_value of a starter
// card as the reference: a full combat should cost no more than about 1,000 of those.

#include <benchmark/benchmark.h>

#include "content/card_entry.h"
#include "content/game_data.h"
#include "sim.h"

namespace {

void BM_CardValueReference(benchmark::State& state) {
  const qv::Value entry = qv::make_card_entry("strike");
  for (auto _ : state) benchmark::DoNotOptimize(qv::Data::card_value(entry));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CardValueReference);

void BM_Combat(benchmark::State& state, std::string character, qv::sim::Policy policy) {
  qv::sim::CombatPlan plan;
  plan.character = std::move(character);
  plan.policy = policy;
  uint64_t seed = 1;
  for (auto _ : state) {
    plan.seed = seed++;
    benchmark::DoNotOptimize(qv::sim::run_combat(plan));
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  for (const auto& [id, row] : qv::Data::CHARACTERS().rows()) {
    benchmark::RegisterBenchmark(("BM_Combat/" + id + "/random").c_str(), BM_Combat, id,
                                 qv::sim::Policy::random);
    benchmark::RegisterBenchmark(("BM_Combat/" + id + "/greedy").c_str(), BM_Combat, id,
                                 qv::sim::Policy::greedy);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

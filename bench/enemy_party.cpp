// Enemy party speed goals (one core):
//  - a store plus a load of one member, deep copies of its enemy record included: at least 200,000
//    round trips per second;
//  - a defeat resolution that replaces the fallen member with two spawns, for reference (it includes
//    setting the party up again).

#include <benchmark/benchmark.h>

#include "combat/enemy_party.h"
#include "content/game_data.h"
#include "game/game.h"

namespace {

void BM_StoreLoadRoundTrip(benchmark::State& state) {
  qv::Game g;
  qv::initialize_enemy_party(g, {"origami_hound", "ink_scribble_rat", "ink_pool_parasite"});
  int64_t index = 0;
  for (auto _ : state) {
    qv::store_enemy_party_member(g);
    index = (index + 1) % 3;
    qv::load_enemy_party_member(g, index);
    benchmark::DoNotOptimize(g.combat.enemy_hp);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["round_trips_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoreLoadRoundTrip);

void BM_DefeatWithTwoSpawns(benchmark::State& state) {
  qv::Game g;
  (void)qv::Data::ENEMIES();
  for (auto _ : state) {
    qv::initialize_enemy_party(g, {"ink_pool_parasite", "origami_hound"});
    g.combat.enemy_hp = 0;
    benchmark::DoNotOptimize(qv::combat_enemy_defeated(g));
    g.combat.battle_log.clear();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DefeatWithTwoSpawns);

}  // namespace

BENCHMARK_MAIN();

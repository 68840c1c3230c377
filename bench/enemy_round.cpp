// Enemy round speed goals (one core):
//  - one enemy's full headless round (ticks, attack and step effects, the next turn's draw): at most
//    about 20 µs, so at least 50,000 rounds per second;
//  - one enemy attack of three hits;
//  - for reference in the same run, one deep copy of the active enemy's record: a round should cost
//    at most about 10 of them, else whole records or tables are copied in the hot path.

#include <benchmark/benchmark.h>

#include "combat/enemy_attack.h"
#include "combat/enemy_party.h"
#include "combat/turn_cycle.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "game/game.h"

namespace {

// Runs a task that completes inside the call, as every wait does without a display.
template <class T>
void run_now(qv::Task<T> task) {
  auto wrap = [](qv::Task<T> t) -> qv::Task<void> { (void)co_await std::move(t); };
  qv::Task<void> w = wrap(std::move(task));
  auto h = w.release();
  h.resume();
  h.destroy();
}

void setup(qv::Game& g) {
  g.run.selected_character = "witch";
  qv::initialize_enemy_party(g, {"origami_hound"});
  g.shell.current_screen = qv::ScreenId::combat;
}

void BM_EnemyRound(benchmark::State& state) {
  qv::Game g;
  setup(g);
  for (auto _ : state) {
    state.PauseTiming();
    g.run.player_hp = 70;
    g.combat.enemy_hp = 40;
    g.combat.enemy_burn = 2;
    g.combat.enemy_poison = 2;
    g.combat.battle_log.clear();
    g.combat.hand.clear();
    g.combat.discard_pile.clear();
    g.combat.draw_pile.assign(5, qv::make_card_entry("strike"));
    state.ResumeTiming();
    run_now(qv::resolve_enemy_round_and_start_next_turn(g));
  }
  state.counters["rounds_per_s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EnemyRound);

void BM_ThreeHitAttack(benchmark::State& state) {
  qv::Game g;
  setup(g);
  for (auto _ : state) {
    g.run.player_hp = 70;
    g.combat.player_block = 5;
    benchmark::DoNotOptimize(qv::resolve_enemy_attack(g, 6, 3));
    g.combat.battle_log.clear();
  }
}
BENCHMARK(BM_ThreeHitAttack);

void BM_EnemyRecordCopy(benchmark::State& state) {
  qv::Game g;
  setup(g);
  for (auto _ : state) {
    qv::Value copy = g.combat.enemy;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_EnemyRecordCopy);

}  // namespace

BENCHMARK_MAIN();

// Whole witch runs at difficulty 0 through the real pages, beside one headless combat of the combat
// simulator (greedy) as the reference of the same build. With fights won, a run is the node screens
// alone (about 57 map rebuilds and their node pages); with fights played, about 30 fights more. The
// node-page builds of a 40-card deck are timed on their own.

#include <benchmark/benchmark.h>

#include "content/card_entry.h"
#include "content/game_data.h"
#include "front_end/run_start.h"
#include "game/game.h"
#include "run/event_card_choice.h"
#include "run/rest_page.h"
#include "run/shop_page.h"
#include "run/shop_remove_page.h"
#include "run/upgrade_page.h"
#include "run_session.h"
#include "run_sim.h"
#include "sim.h"

namespace {

using qv::run_sim::FightMode;

void BM_ReferenceCombat(benchmark::State& state) {
  qv::sim::CombatPlan plan;
  plan.character = "witch";
  plan.policy = qv::sim::Policy::greedy;
  uint64_t seed = 1;
  for (auto _ : state) {
    plan.seed = seed++;
    benchmark::DoNotOptimize(qv::sim::run_combat(plan));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReferenceCombat);

void BM_WholeRun(benchmark::State& state, FightMode fights) {
  qv::run_sim::RunPlan plan;
  plan.character = "witch";
  plan.fights = fights;
  plan.policy = qv::sim::Policy::greedy;
  uint64_t seed = 1;
  int64_t floors = 0, pages = 0, controls = 0;
  for (auto _ : state) {
    plan.seed = seed++;
    const qv::run_sim::RunResult r = qv::run_sim::play_run(plan);
    floors += r.floor;
    pages += r.pages;
    controls += r.controls_created;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["runs_per_min"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 60.0, benchmark::Counter::kIsRate);
  state.counters["floors_per_s"] =
      benchmark::Counter(static_cast<double>(floors), benchmark::Counter::kIsRate);
  state.counters["pages_per_s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.counters["controls_per_page"] =
      pages > 0 ? static_cast<double>(controls) / static_cast<double>(pages) : 0;
}
BENCHMARK_CAPTURE(BM_WholeRun, fights_won, FightMode::won)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeRun, fights_played_greedy, FightMode::played)->Unit(benchmark::kMillisecond);

// One node page built on a run whose deck holds 40 cards, settled as a frame would.
void BM_NodePageBuild(benchmark::State& state, void (*build)(qv::Game&)) {
  qv::run_sim::RunSession session;
  qv::Game& g = session.game();
  qv::start_run_with_character(g, "witch");
  session.settle(2000);
  const auto pool = qv::GameData::card_pool("witch");
  g.run.deck.clear();
  for (size_t i = 0; g.run.deck.size() < 40; ++i)
    g.run.deck.push_back(qv::make_card_entry(pool[i % pool.size()]));
  g.run.player_hp = g.run.player_max_hp / 2;
  g.run.gold = 300;
  for (auto _ : state) {
    build(g);
    session.settle(2000);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_NodePageBuild, rest, qv::render_rest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NodePageBuild, upgrade, qv::render_upgrade)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NodePageBuild, shop, qv::render_shop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    BM_NodePageBuild, remove, +[](qv::Game& g) { qv::render_remove_card(g, qv::shop_remove_price(g)); })
    ->Unit(benchmark::kMillisecond);
// An event's upgrade pick: every one of the 40 cards is eligible.
BENCHMARK_CAPTURE(
    BM_NodePageBuild, event_pick,
    +[](qv::Game& g) { qv::start_event_card_choice(g, "upgrade", "重铸笔锋", "选择要升级的牌"); })
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

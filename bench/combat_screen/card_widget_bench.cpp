// The card widget headless, as the node pages use it: a 20-card deck built onto the page and freed
// again (the upgrade and removal pages show the whole deck), and one card highlighted and let go
// (hover and focus recolour its texts). Reported per card, beside the combat simulator's headless
// combat of the same build as the reference; no goal is judged here.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "combat_screen/ink_card_button.h"
#include "content/card_entry.h"
#include "sim.h"
#include "support/run_fixture.h"

namespace {

using namespace qv;

std::vector<Value> deck() {
  const char* ids[] = {"strike", "defend", "incinerate", "cat_hair_catalyst", "lunge", "riposte"};
  std::vector<Value> out;
  for (int i = 0; i < 20; ++i) out.push_back(make_card_entry(ids[i % 6], i % 4 == 3));
  return out;
}

void BM_ReferenceCombat(benchmark::State& state) {
  sim::CombatPlan plan;
  plan.character = "witch";
  plan.policy = sim::Policy::greedy;
  uint64_t seed = 1;
  for (auto _ : state) {
    plan.seed = seed++;
    benchmark::DoNotOptimize(sim::run_combat(plan));
  }
}
BENCHMARK(BM_ReferenceCombat)->Unit(benchmark::kMillisecond);

// Built, added to the page and freed with the next step, as a page teardown frees it.
void BM_CardWidgetDeck(benchmark::State& state) {
  test::RunFixture f;
  test::begin_test_run(f.game, "witch");
  const std::vector<Value> cards = deck();
  for (auto _ : state) {
    std::vector<InkCardButton*> made;
    for (const Value& entry : cards)
      made.push_back(f.root()->add_child(make_card_button(f.game, entry, [] {})));
    for (InkCardButton* card : made) card->queue_free();
    f.step();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cards.size()));
}
BENCHMARK(BM_CardWidgetDeck)->Unit(benchmark::kMillisecond);

void BM_CardWidgetHighlight(benchmark::State& state) {
  test::RunFixture f;
  test::begin_test_run(f.game, "witch");
  InkCardButton* card = f.root()->add_child(make_card_button(f.game, make_card_entry("incinerate")));
  // The recolouring alone: the keyword popup is a page of its own.
  card->keyword_help_requested.disconnect(card, "card_keyword_help");
  for (auto _ : state) {
    card->set_highlight(true);
    card->set_highlight(false);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CardWidgetHighlight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

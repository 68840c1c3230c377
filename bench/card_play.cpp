// Card play speed goals (one core, headless):
//  - card plays of a base character's starter deck, of an expansion character's starter deck and of
//    a multi-hit attack with statuses: at least 50,000 plays per second each, so the combat
//    simulator's 1,000 combats per second are in reach;
//  - start_combat: at least 10,000 calls per second.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "combat/card_play.h"
#include "combat/combat_start.h"
#include "combat/enemy_party.h"
#include "combat/expansion_turns.h"
#include "combat/piles.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "game/game.h"

namespace {

// Runs a task that completes inside the call, as every wait does without a display.
void run_now(qv::Task<void> task) {
  auto h = task.release();
  h.resume();
  h.destroy();
}

// A long fight: an enemy that never falls and a player who never does, with the deck in the piles.
void setup(qv::Game& g, const std::string& character, std::vector<qv::Value> deck) {
  g.run.selected_character = character;
  g.run.player_hp = g.run.player_max_hp = 80;
  g.run.deck = std::move(deck);
  qv::initialize_enemy_party(g, {"origami_hound"});
  qv::initialize_expansion_combat(g);
  g.shell.current_screen = qv::ScreenId::combat;
  g.combat.draw_pile = g.run.deck;
}

// Plays hand card 0, refilling what a long fight would use up between plays (untimed).
void play_cards(benchmark::State& state, qv::Game& g) {
  qv::CombatState& c = g.combat;
  int64_t plays = 0;
  for (auto _ : state) {
    if (c.hand.empty() || c.battle_log.size() > 256) {
      state.PauseTiming();
      c.battle_log.clear();
      if (c.draw_pile.size() + c.discard_pile.size() + c.hand.size() < 5) {
        c.draw_pile = g.run.deck;
        c.discard_pile.clear();
        c.exhaust_pile.clear();
      }
      if (c.hand.empty()) qv::draw_cards(g, 5);
      state.ResumeTiming();
    }
    c.player_energy = 9;
    c.enemy_hp = 100000;
    c.enemy_block = 0;
    g.run.player_hp = 80;
    for (auto& amount : c.expansion_resources) amount = 6;
    run_now(qv::play_card(g, 0, {}, true));
    ++plays;
  }
  state.counters["plays_per_s"] = benchmark::Counter(double(plays), benchmark::Counter::kIsRate);
}

void BM_CardPlayBaseStarterDeck(benchmark::State& state) {
  qv::Game g;
  setup(g, "swordsman", qv::Data::starter_deck("swordsman"));
  play_cards(state, g);
}
BENCHMARK(BM_CardPlayBaseStarterDeck);

void BM_CardPlayExpansionStarterDeck(benchmark::State& state) {
  qv::Game g;
  setup(g, "musketeer", qv::Data::starter_deck("musketeer"));
  play_cards(state, g);
}
BENCHMARK(BM_CardPlayExpansionStarterDeck);

void BM_CardPlayMultiHitAttackWithStatuses(benchmark::State& state) {
  qv::Game g;
  setup(g, "witch", std::vector<qv::Value>(10, qv::make_card_entry("witch_ember_chain")));
  play_cards(state, g);
}
BENCHMARK(BM_CardPlayMultiHitAttackWithStatuses);

void BM_StartCombat(benchmark::State& state) {
  qv::Game g;
  g.run.selected_character = "ninja";
  g.run.deck = qv::Data::starter_deck("ninja");
  g.run.current_row = 1;
  int64_t starts = 0;
  for (auto _ : state) {
    run_now(qv::start_combat(g, "combat"));
    ++starts;
  }
  state.counters["starts_per_s"] = benchmark::Counter(double(starts), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StartCombat);

}  // namespace

BENCHMARK_MAIN();

#pragma once
// The pay-out of every won fight, installed as the rules' victory outcome.

#include "combat/combat_outcome.h"
#include "run/ending_page.h"

namespace qv {

struct Game;

inline constexpr double NINJA_ESCAPE_GOLD_MULTIPLIER = 0.5;
inline constexpr int64_t NINJA_ESCAPE_REWARD_CARD_COUNT = 2;

// Settlement, records, ink drops, heals, gold, elite relics and the card offer, in that order;
// then the reward page (or, after the top floor's boss, the ending).
void run_combat_victory(Game& g, bool escaped);

// The rules' outcome handler of a run: victories pay out here, every ending lands on the run's page.
class RunOutcomes : public CombatOutcomes {
 public:
  void combat_victory(Game& g, bool escaped) override { run_combat_victory(g, escaped); }
  void render_ending(Game& g, bool won) override { render_run_ending(g, won); }
};

// The process-wide run outcome handler (one serves every game).
RunOutcomes& run_outcomes();

}  // namespace qv

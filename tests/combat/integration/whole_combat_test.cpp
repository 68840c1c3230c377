// Whole combats from start_combat to their one outcome, played by the simulator's driver with the
// greedy policy for every character and node type: the instant, the frame-waiting (animations
// available, frames pumped) and the cancelling presentations give the same battle log, final state
// and rng state.

#include <gtest/gtest.h>

#include "content/game_data.h"
#include "sim.h"

namespace qv::sim {
namespace {

// The three presenters give the same fight for every character (greedy policy, starter decks).
TEST(WholeCombat, PresentersGiveTheSameFight) {
  for (const auto& [character, row] : Data::CHARACTERS().rows()) {
    for (const char* encounter : {"combat", "elite", "boss"}) {
      CombatPlan plan;
      plan.character = character;
      plan.encounter = encounter;
      plan.policy = Policy::greedy;
      plan.seed = 7;
      plan.check = true;
      plan.keep_log = true;
      const CombatResult instant = run_combat(plan);
      ASSERT_NE(instant.outcome, Outcome::failed) << character << " " << encounter << ": " << instant.failure;
      for (Presenter p : {Presenter::waiting, Presenter::cancelling}) {
        plan.presenter = p;
        const CombatResult other = run_combat(plan);
        EXPECT_EQ(other.battle_log, instant.battle_log) << character << " " << encounter;
        EXPECT_EQ(other.digest, instant.digest) << character << " " << encounter;
      }
    }
  }
}

}  // namespace
}  // namespace qv::sim

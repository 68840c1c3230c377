// Whole runs of every character played headless with every run invariant checked after each step:
// difficulties 0, 5 and 15, fights won and played by both policies, permanent talents none and
// random. QUORVALE_RUN_SOAK_RUNS sets the runs per case of every character; unset, each character
// plays two of its six cases once, in rotation, so the characters together still meet every case.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

#include "content/game_data.h"
#include "run_sim.h"

namespace qv::run_sim {
namespace {

// 0 when unset: the rotation of the default soak.
int64_t runs_per_case() {
  const char* text = std::getenv("QUORVALE_RUN_SOAK_RUNS");
  if (!text) return 0;
  const long long n = std::atoll(text);
  return n > 0 ? n : 1;
}

TEST(RunSoak, EveryCharacterClimbsWithItsInvariantsHeld) {
  static constexpr int64_t DIFFICULTIES[] = {0, 5, 15};
  struct FightCase {
    FightMode mode;
    sim::Policy policy;
  };
  static constexpr FightCase FIGHTS[] = {
      {FightMode::won, sim::Policy::random},
      {FightMode::played, sim::Policy::random},
      {FightMode::played, sim::Policy::greedy},
  };
  const int64_t per_case = runs_per_case();
  std::set<std::string> covered;
  std::set<int> cases_met;
  uint64_t seed = 5000;
  int character_index = 0;
  for (const auto& [character, row] : GameData::CHARACTERS()) {
    // Six cases per character pair every difficulty with every kind of fight, talents alternating.
    for (int k = 0; k < 6; ++k) {
      if (per_case == 0 && k % 3 != character_index % 3) continue;
      cases_met.insert(k);
      RunPlan plan;
      plan.character = character;
      plan.difficulty = DIFFICULTIES[k % 3];
      plan.fights = FIGHTS[(k + k / 3) % 3].mode;
      plan.policy = FIGHTS[(k + k / 3) % 3].policy;
      plan.random_talents = k % 2 == 1;
      plan.buff = "random";
      plan.check = true;
      for (int64_t i = 0; i < std::max<int64_t>(1, per_case); ++i) {
        plan.seed = seed++;
        const RunResult r = play_run(plan);
        ASSERT_NE(r.outcome, RunOutcome::failed) << r.failure << "\n  replay: " << replay_command(plan);
      }
    }
    covered.insert(character);
    ++character_index;
  }
  std::cout << "run soak covered " << covered.size() << " characters\n";
  EXPECT_EQ(covered.size(), GameData::CHARACTERS().size());
  EXPECT_EQ(cases_met.size(), 6u);
}

}  // namespace
}  // namespace qv::run_sim

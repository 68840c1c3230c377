// Many random combats of every character, checked after every action: piles, caps, valid forms,
// the log, exactly one outcome, the same digest when replayed, and a copy made through the field
// lists that plays on the same way. QUORVALE_SOAK_COMBATS sets the combats per case.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

#include "content/game_data.h"
#include "sim.h"

namespace qv::sim {
namespace {

int64_t combats_per_case() {
  const char* text = std::getenv("QUORVALE_SOAK_COMBATS");
  if (!text) return 1;
  const long long n = std::atoll(text);
  return n > 0 ? n : 1;
}

TEST(CombatSoak, EveryCharacterKeepsItsInvariants) {
  static constexpr int64_t DIFFICULTIES[] = {0, 4, 11, 15};
  static constexpr const char* ENCOUNTERS[] = {"combat", "elite", "boss"};
  static constexpr int64_t FLOORS[] = {1, 20, 39};
  static constexpr Presenter PRESENTERS[] = {Presenter::instant, Presenter::waiting, Presenter::cancelling};
  const int64_t per_case = combats_per_case();
  std::set<std::string> covered;
  uint64_t seed = 1000;
  for (const auto& [character, row] : Data::CHARACTERS().rows()) {
    // Twelve cases per character cross every difficulty, encounter, floor, policy and presenter.
    for (int k = 0; k < 12; ++k) {
      CombatPlan plan;
      plan.character = character;
      plan.difficulty = DIFFICULTIES[k % 4];
      plan.encounter = ENCOUNTERS[k % 3];
      plan.floor = FLOORS[(k / 3) % 3];
      plan.policy = k % 2 == 0 ? Policy::random : Policy::greedy;
      plan.presenter = PRESENTERS[(k / 4) % 3];
      plan.setup = SetupKind::random;
      plan.check = true;
      plan.replay_copy = true;
      for (int64_t i = 0; i < per_case; ++i) {
        plan.seed = seed++;
        const CombatResult first = run_combat(plan);
        ASSERT_NE(first.outcome, Outcome::failed) << first.failure << "\n  replay: " << replay_command(plan);
        if (i == 0) {
          plan.replay_copy = false;
          const CombatResult again = run_combat(plan);
          plan.replay_copy = true;
          ASSERT_EQ(again.digest, first.digest) << "replayed differently\n  replay: " << replay_command(plan);
        }
      }
    }
    covered.insert(character);
  }
  std::cout << "soak covered " << covered.size() << " characters:";
  for (const auto& c : covered) std::cout << " " << c;
  std::cout << "\n";
  EXPECT_EQ(covered.size(), Data::CHARACTERS().size());
}

}  // namespace
}  // namespace qv::sim

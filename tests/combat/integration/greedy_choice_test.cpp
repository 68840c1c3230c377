// The greedy policy's choice as the simulator exposes it: what is open in a state and what the
// policy picks there, read by drivers that play through the screens.

#include <gtest/gtest.h>

#include "../combat_fixture.h"
#include "content/card_entry.h"
#include "sim.h"

namespace qv::sim {
namespace {

class GreedyChoice : public test::CombatTest {};

TEST_F(GreedyChoice, OffersAffordablePlaysPerLivingMemberAndPicksTheWeakestTarget) {
  start({"origami_hound", "origami_hound", "origami_hound"});
  c.hand = {make_card_entry("defend"), make_card_entry("strike")};
  c.player_energy = 1;
  c.enemy_party[1]["enemy_hp"] = 5;
  c.enemy_party[2]["enemy_hp"] = 0;

  const std::vector<Action> actions = legal_actions(g);
  std::vector<std::pair<int64_t, int64_t>> plays;
  for (const Action& a : actions)
    if (a.kind == Action::play) plays.emplace_back(a.index, a.target);
  // The block card has no target; the strike is offered on the two living members only.
  EXPECT_EQ(plays, (std::vector<std::pair<int64_t, int64_t>>{{0, -1}, {1, 0}, {1, 1}}));
  EXPECT_EQ(actions.back().kind, Action::end_turn);

  const Action pick = greedy_choice(g);
  EXPECT_EQ(pick.kind, Action::play);
  EXPECT_EQ(pick.index, 1);
  EXPECT_EQ(pick.target, 1) << "the strike goes to the weakest living member";

  c.player_energy = 0;
  EXPECT_EQ(greedy_choice(g).kind, Action::end_turn) << "nothing affordable ends the turn";
}

TEST_F(GreedyChoice, AChoiceOnShowOffersItsOptionsAndPicksTheFirst) {
  start();
  c.hand = {make_card_entry("strike"), make_card_entry("defend")};
  c.pending_combat_choice = Value{{"kind", "exhaust_hand"}};
  const std::vector<Action> actions = legal_actions(g);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].kind, Action::hand_pick);
  const Action pick = greedy_choice(g);
  EXPECT_EQ(pick.kind, Action::hand_pick);
  EXPECT_EQ(pick.index, 0);

  c.pending_combat_choice = Value::object();
  c.combat_animating = true;
  EXPECT_TRUE(legal_actions(g).empty()) << "nothing is open while the rules animate";
}

}  // namespace
}  // namespace qv::sim

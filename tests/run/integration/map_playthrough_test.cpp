// A climb through the map as a player makes it: a test run starts, the row-0 node is clicked, the
// fight is played out on the run's own game, a reward card is taken and the map shows again with
// the linked nodes of the next row open. Until the combat screen's card-play queue and the
// simulator's greedy choice are on hand, the fight is driven through the rules with a small
// greedy pick of its own.

#include <gtest/gtest.h>

#include "combat/card_play.h"
#include "combat/card_rules.h"
#include "combat/turn_cycle.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// The affordable hand card dealing the most damage, else the one with the most block, else none.
int64_t greedy_card(Game& g) {
  int64_t best = -1, best_damage = 0, block_card = -1, most_block = 0;
  for (size_t i = 0; i < g.combat.hand.size(); ++i) {
    const Value card = combat_card_value(g, g.combat.hand[i]);
    if (card_play_cost(g, card) > g.combat.player_energy) continue;
    const int64_t damage = get_int(card, "damage") * std::max<int64_t>(1, get_int(card, "hits"));
    if (damage > best_damage) {
      best = static_cast<int64_t>(i);
      best_damage = damage;
    }
    if (get_int(card, "block") > most_block) {
      block_card = static_cast<int64_t>(i);
      most_block = get_int(card, "block");
    }
  }
  return best >= 0 ? best : block_card;
}

void settle(RunFixture& f) {
  for (int i = 0; i < 200 && f.game.combat.combat_animating; ++i) f.step();
  f.step();
}

TEST(MapPlaythrough, FirstFloorFightRewardAndBackToTheMap) {
  RunFixture f;
  begin_test_run(f.game, "swordsman");
  f.click(f.node_button(0, 0));
  ASSERT_EQ(f.game.shell.current_screen, ScreenId::combat);
  EXPECT_EQ(f.game.run.current_row, 1);
  for (int actions = 0; f.game.shell.current_screen == ScreenId::combat; ++actions) {
    ASSERT_LT(actions, 2000) << "the fight did not end";
    ASSERT_TRUE(get_string(f.game.combat.pending_combat_choice, "kind").empty());
    const int64_t card = greedy_card(f.game);
    if (card >= 0) {
      spawn(play_card(f.game, card));
    } else {
      spawn(end_player_turn(f.game));
    }
    settle(f);
  }
  ASSERT_EQ(f.game.shell.current_screen, ScreenId::reward) << "the swordsman lost the first fight";
  EXPECT_EQ(f.saves, (std::vector<std::string>{"reward"}));
  EXPECT_EQ(f.game.run.battles_won, 1);
  const size_t deck = f.game.run.deck.size();
  auto cards = f.all<InkCardButton>();
  ASSERT_EQ(cards.size(), 3u);
  f.click(cards[1]);
  EXPECT_EQ(f.game.run.deck.size(), deck + 1);
  ASSERT_EQ(f.game.shell.current_screen, ScreenId::map);
  EXPECT_EQ(f.saves, (std::vector<std::string>{"reward", "map"}));
  f.step();
  const TowerMapView view(f.game.run.tower_map);
  for (int64_t col = 0; col < view.node_count(1); ++col) {
    MapDiamondButton* b = f.node_button(1, col);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->is_disabled()) << col;  // both nodes of floor 2 follow from the first
  }
  EXPECT_TRUE(f.node_button(0, 0)->visited);
}

}  // namespace
}  // namespace qv

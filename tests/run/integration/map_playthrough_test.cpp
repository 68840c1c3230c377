// A climb through the map as a player makes it: a test run starts, the row-0 node is clicked, the
// fight is played out on the run's own game (the simulator's greedy choice, each card handed to the
// combat page's single-player card queue as a drop would, the turn ended by its button), a reward
// card is taken and the map shows again with the linked nodes of the next row open.

#include <gtest/gtest.h>

#include "combat_screen/drag_drop.h"
#include "game/card_play_queue.h"
#include "sim.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// Frames until nothing animates and the queue has played what it holds.
void settle(RunFixture& f) {
  for (int i = 0; i < 600 && (f.game.combat.combat_animating || singleplayer_card_queue_busy()); ++i)
    f.step();
  f.step();
}

// The greedy policy's next move, made through the page: a play goes to the card queue against the
// target it names, the end of the turn is a press of the page's button.
void play_greedy_move(RunFixture& f) {
  Game& g = f.game;
  const sim::Action a = sim::greedy_choice(g);
  if (a.kind == sim::Action::play) {
    CardPlayQueue* queue = singleplayer_card_queue();
    ASSERT_TRUE(queue) << "the combat page installs its card queue";
    int64_t token = 0;
    if (a.target >= 0 && a.target < static_cast<int64_t>(g.combat.enemy_party.size()))
      token = get_int(g.combat.enemy_party[static_cast<size_t>(a.target)], "party_token");
    spawn(queue->enqueue(g, a.index, handle_of(current_hand_button(g, a.index)), token));
  } else if (a.kind == sim::Action::end_turn) {
    Control* end_turn = g.screen_refs.combat_end_turn_button.get();
    ASSERT_TRUE(end_turn);
    f.click(end_turn);
  } else {
    FAIL() << "the greedy choice took an action this fight never offers: " << static_cast<int>(a.kind);
  }
}

TEST(MapPlaythrough, FirstFloorFightRewardAndBackToTheMap) {
  RunFixture f;
  begin_test_run(f.game, "swordsman");
  f.click(f.node_button(0, 0));
  ASSERT_EQ(f.game.shell.current_screen, ScreenId::combat);
  EXPECT_EQ(f.game.run.current_row, 1);
  settle(f);
  for (int actions = 0; f.game.shell.current_screen == ScreenId::combat; ++actions) {
    ASSERT_LT(actions, 2000) << "the fight did not end";
    ASSERT_TRUE(get_string(f.game.combat.pending_combat_choice, "kind").empty());
    const uint64_t before = sim::state_digest(f.game);
    ASSERT_NO_FATAL_FAILURE(play_greedy_move(f));
    settle(f);
    if (f.game.shell.current_screen == ScreenId::combat) {
      ASSERT_NE(sim::state_digest(f.game), before) << "a move did nothing";
    }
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

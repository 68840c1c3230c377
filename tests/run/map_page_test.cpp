// The map page headless: which nodes are available along the route, the scroll to the current
// chapter, the relic strip, the deck page and node entry.

#include <gtest/gtest.h>

#include "combat/resources.h"
#include "combat_screen/card_cost_display.h"
#include "platform/controls/scroll_container.h"
#include "render/ink_canvas.h"
#include "run/deck_page.h"
#include "run/node_entry.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// The set of (row, col) of enabled node buttons.
std::vector<std::pair<int64_t, int64_t>> available_nodes(RunFixture& f) {
  std::vector<std::pair<int64_t, int64_t>> out;
  const TowerMapView view(f.game.run.tower_map);
  // The bounds come from the run's map and not from the page, so a node without a button simply
  // counts as not available. The result is in row order, then column order, and callers compare it
  // as a list, so that order matters.
  for (int64_t r = 0; r < view.row_count(); ++r)
    for (int64_t c = 0; c < view.node_count(r); ++c)
      if (MapDiamondButton* b = f.node_button(r, c); b && !b->is_disabled()) out.emplace_back(r, c);
  return out;
}

TEST(MapPage, OnlyTheLinkedNodesOfTheNextRowAreAvailable) {
  RunFixture f;
  begin_test_run(f.game, "witch");
  f.step();
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
  EXPECT_EQ(available_nodes(f), (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
  // Each step enters a node by hand (as enter_node does) and redraws the map.
  const std::vector<int64_t> cols = {0, 1, 1, 2};
  // The run starts on row 0 and each pass climbs one row, so row equals i. The four passes walk
  // columns 0, 1, 1 and 2 on rows 0 to 3.
  for (size_t i = 0; i < cols.size(); ++i) {
    RunState& run = f.game.run;
    const int64_t row = run.current_row;
    const int64_t col = i == 0 ? 0 : cols[i];
    // Asked before the run state moves: the vote must accept the same node that the page shows as
    // open, or the path walked here would not be a legal one.
    ASSERT_TRUE(map_vote(f.game)->valid_choice(row, col)) << row << "," << col;
    run.path_taken.push_back(col);
    run.current_col = col;
    run.current_row += 1;
    render_map(f.game);
    f.step();
    // Links hold column numbers of the row above, so each is paired with row + 1. The comparison
    // is ordered, so it also relies on a node's links being listed from the lowest column up.
    std::vector<std::pair<int64_t, int64_t>> expected;
    for (int64_t l : TowerMapView(run.tower_map).links(row, col)) expected.emplace_back(row + 1, l);
    EXPECT_EQ(available_nodes(f), expected);
    // path_taken has one column per finished row, so after this step it holds row + 1 entries and
    // index r is in range. Every earlier node is checked again, since each redraw must keep the
    // whole route marked and not just the last step.
    for (int64_t r = 0; r <= row; ++r) {
      MapDiamondButton* visited = f.node_button(r, run.path_taken[static_cast<size_t>(r)]);
      ASSERT_TRUE(visited);
      EXPECT_TRUE(visited->visited);
      auto* icon = dynamic_cast<InkCanvas*>(visited->get_children().front());
      ASSERT_TRUE(icon);
      // The visited flag alone would not change the picture; the icon draws from its variant
      // string, which must carry the mark too.
      EXPECT_NE(icon->variant().find("|visited"), std::string::npos);
    }
  }
}

TEST(MapPage, ScrollShowsTheCurrentChapterBelowItsBoss) {
  struct Case {
    int64_t row;
    float scroll;
  };
  // Chapter 0 (rows 0-18) lies too low for the rule and stops at the greatest scroll.
  for (const Case c : {Case{0, 800}, Case{10, 800}, Case{25, 434}, Case{45, 8}}) {
    RunFixture f;
    begin_test_run(f.game, "witch");
    // Only the row is moved and path_taken stays as the run start left it, so the expected scroll
    // follows from current_row alone. The offsets shrink as the row grows because later rows lie
    // nearer the top of the content.
    f.game.run.current_row = c.row;
    render_map(f.game);
    f.step();
    f.step();
    auto* scroll = dynamic_cast<ScrollContainer*>(f.game.screen_refs.map_scroll.get());
    ASSERT_TRUE(scroll);
    // The sum is 112 + 1944 + 124 = 2180 and is the same in each case: the page lays out the whole
    // tower whatever row the run is on.
    EXPECT_FLOAT_EQ(f.game.screen_refs.map_content_height, 112 + 54 * 36 + 2 * 62);
    EXPECT_FLOAT_EQ(scroll->get_scroll_vertical(), c.scroll) << "row " << c.row;
  }
}

TEST(MapPage, AnEmptyOrDamagedMapShowsThePageWithoutCrashing) {
  RunFixture f;
  begin_test_run(f.game, "witch");
  f.game.run.tower_map = Value::array();
  render_map(f.game);
  f.step();
  EXPECT_TRUE(f.all<MapDiamondButton>().empty());
  // Row 0 has one node whose links are a column that does not exist and a float, row 1 is a string
  // instead of a list, and row 2 holds a number where a node record belongs.
  f.game.run.tower_map = Value::parse(R"([[{"type":"combat","links":[5, 1.0]}], "bad", [3]])");
  // The row is past the three rows of the map, and the path is both shorter than that row and
  // names a column 9 that no row has.
  f.game.run.current_row = 7;
  f.game.run.path_taken = {0, 9};
  render_map(f.game);
  f.step();
  // The two buttons match the single entries of rows 0 and 2, so an entry that is no record still
  // gets a button, while the string in place of row 1 adds none.
  EXPECT_EQ(f.all<MapDiamondButton>().size(), 2u);
  EXPECT_TRUE(available_nodes(f).empty());
}

TEST(NodeEntry, NextCombatBecomesRestOnlyForPlainCombats) {
  struct Case {
    std::string type;
    ScreenId screen;
    bool flag_after;
  };
  // A plain combat turns into a rest and uses the flag up. An elite or a boss is fought as usual
  // and leaves the flag set for a later combat.
  for (const Case& c : {Case{"combat", ScreenId::rest, false}, Case{"elite", ScreenId::combat, true},
                        Case{"boss", ScreenId::combat, true}}) {
    RunFixture f;
    begin_test_run(f.game, "witch");
    // The type is changed after the page was drawn and without a redraw, so the click has to take
    // it from the run's map at the moment of entry.
    f.game.run.tower_map[0][0]["type"] = c.type;
    f.game.run.next_combat_becomes_rest = true;
    f.click(f.node_button(0, 0));
    EXPECT_EQ(f.game.shell.current_screen, c.screen) << c.type;
    EXPECT_EQ(f.game.run.next_combat_becomes_rest, c.flag_after) << c.type;
    EXPECT_EQ(f.game.run.current_row, 1);
    // Entering row 0 reports floor 1, the row count after the step, and reports it once.
    EXPECT_EQ(f.services.floors_reached, (std::vector<int64_t>{1}));
  }
}

TEST(NodeEntry, InvalidChoicesAndUnknownTypes) {
  RunFixture f;
  begin_test_run(f.game, "witch");
  enter_node(f.game, 1, 0, "combat");  // not the current row
  enter_node(f.game, 0, 3, "combat");  // no such column
  // Both refused calls must leave the run where it was, otherwise the valid entry below would no
  // longer be on the current row.
  EXPECT_EQ(f.game.run.current_row, 0);
  f.game.run.tower_map[0][0]["type"] = "treasure";
  enter_node(f.game, 0, 0, "rest");  // the argument is not trusted
  f.step();
  // An unknown type falls back to a combat, neither the "rest" that was passed in nor an error,
  // and the stored type is left as it was.
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::combat);
  EXPECT_EQ(f.game.run.tower_map[0][0]["type"], "treasure");
}

TEST(NodeEntry, LeaveOnlyPagesReturnToTheMapAndSave) {
  RunFixture f;
  begin_test_run(f.game, "witch");
  f.game.run.tower_map[0][0]["type"] = "shop";
  f.click(f.node_button(0, 0));
  ASSERT_EQ(f.game.shell.current_screen, ScreenId::shop);
  f.click(f.find_text("离开"));
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
  // The whole list is compared, so entering the shop saves nothing and leaving it saves exactly
  // once, with the map as the page to return to.
  EXPECT_EQ(f.saves, (std::vector<std::string>{"map"}));
  EXPECT_EQ(available_nodes(f).size(), 2u);
}

TEST(RelicStrip, SkipsUnknownIdsAndKeepsTheTraitFirst) {
  RunFixture f;
  f.game.run.relics = {"lucky_coin", "no_such_relic", "red_seal"};
  begin_test_run(f.game, "witch");
  // Set again once the run has begun, so the strip is drawn from exactly this list whatever the
  // run start did to the relics.
  f.game.run.relics = {"lucky_coin", "no_such_relic", "red_seal"};
  render_map(f.game);
  f.step();
  Control* strip = f.game.screen_refs.run_relic_display.get();
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->get_mouse_filter(), MouseFilter::pass);
  std::vector<std::string> shown;
  Node* row = nullptr;
  strip->walk_pre_order([&](Node* n) {
    if (n->get_name() == "RunRelicRow") row = n;
  });
  ASSERT_TRUE(row);
  auto children = row->get_children();
  // Three children are the trait icon and the two known relics; the unknown id leaves no empty
  // slot behind.
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0], f.game.screen_refs.passive_icon.get());
  // Starts at 1 because child 0 is the trait icon, which is not one of the run's relics.
  for (size_t i = 1; i < children.size(); ++i) shown.push_back(children[i]->get_meta_string("relic_id"));
  EXPECT_EQ(shown, (std::vector<std::string>{"lucky_coin", "red_seal"}));
  auto* icon = dynamic_cast<Button*>(children[1]);
  EXPECT_EQ(icon->get_focus_mode(), FocusMode::none);
  EXPECT_NE(icon->get_tooltip_text().find('\n'), std::string::npos);
}

TEST(DeckPage, CardsInDeckOrderAndBackToTheMap) {
  RunFixture f;
  begin_test_run(f.game, "witch");
  // Two broken entries, one that is no record and one with an unknown id. Each must still get its
  // card, so that the page shows as many cards as the deck holds.
  f.game.run.deck.push_back(Value("not a record"));
  f.game.run.deck.push_back(Value{{"id", "no_such_card"}});
  show_deck(f.game);
  f.step();
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::deck);
  std::vector<InkCardButton*> cards = f.all<InkCardButton>();
  ASSERT_EQ(cards.size(), f.game.run.deck.size());
  // The page is for looking only: a card that could be pressed here would have nothing to do.
  for (auto* c : cards) EXPECT_TRUE(c->is_disabled());
  f.click(f.find_text("返回塔图"));
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
}

TEST(EnergyDisplay, CapIsFourOnlyForAVigilSwordsman) {
  RunFixture f;
  begin_test_run(f.game, "swordsman");
  f.game.combat.swordsman_stance = "vigil";
  EXPECT_EQ(player_energy_cap(f.game), 4);
  // The stance stays "vigil" while the character changes, so a leftover stance must not raise the
  // cap: it needs both, and drops from 4 to 3 when either the character or the stance does not
  // fit.
  f.game.run.selected_character = "witch";
  EXPECT_EQ(player_energy_cap(f.game), 3);
}

}  // namespace
}  // namespace qv

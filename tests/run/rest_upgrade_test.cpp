// The rest site and its upgrade page: the heal in whole percent, the leave button of a site with
// nothing to do, the preview's placement, and the confirmation's choice of exactly one entry.

#include <gtest/gtest.h>

#include <string>

#include "platform/controls/button.h"
#include "run/card_action_confirmation.h"
#include "run/rest_page.h"
#include "run/upgrade_page.h"
#include "shell/back_chain.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

struct RestFixture : RunFixture {
  explicit RestFixture(int64_t difficulty = 0) { begin_test_run(game, "witch", "", difficulty); }
  // Returns null when the page has no such button, which the leave test relies on to tell an
  // absent button from a disabled one.
  Button* rest_button(std::string_view action) {
    for (Button* b : all<Button>())
      if (b->get_meta_string("rest_action") == action) return b;
    return nullptr;
  }
  // Looks a card up by its index in the deck, not its place on the grid: upgraded cards are left
  // off the page, so the two can differ.
  InkCardButton* grid_card(int64_t deck_index) {
    for (InkCardButton* c : all<InkCardButton>())
      if (c->has_meta("upgrade_card_index") && c->get_meta_int("upgrade_card_index") == deck_index) return c;
    return nullptr;
  }
};

struct HealCase {
  int64_t difficulty;
  int64_t quiet_rest;
  int64_t max_hp;
  int64_t hp;
  // The percentage the page must print, kept apart from the points healed so that the rounding and
  // the cap at maximum health are checked too.
  int64_t percent;
  int64_t healed;
};

TEST(RestSite, HealsTheShareThePageShows) {
  // The share is 25, or 20 at difficulty 7, plus the talent's value, and the points are rounded
  // up: 22% of 70 is 15.4 and heals 16. In the last row 25% of 70 would give 18, but only 3 are
  // missing from 67, so 3 are healed.
  const HealCase cases[] = {
      {0, 0, 70, 10, 25, 18},
      {7, 0, 70, 10, 20, 14},
      {0, 2, 70, 10, 27, 19},
      {7, 2, 70, 10, 22, 16},
      // In doubles 100 × (0.20 + 0.04) lands above 24 and would round up to 25.
      {7, 4, 100, 10, 24, 24},
      {0, 0, 70, 67, 25, 3},
  };
  for (const HealCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.difficulty) + "/" + std::to_string(c.quiet_rest) + "/" +
                 std::to_string(c.hp));
    RestFixture f(c.difficulty);
    f.services.talent_values["quiet_rest"] = c.quiet_rest;
    f.game.run.player_max_hp = c.max_hp;
    f.game.run.player_hp = c.hp;
    render_rest(f.game);
    EXPECT_EQ(rest_heal_percent(f.game), c.percent);
    EXPECT_NE(f.find_text("回复最大生命的 " + std::to_string(c.percent) + "%"), nullptr);
    EXPECT_NE(f.find_text("当前生命 " + std::to_string(c.hp) + " / " + std::to_string(c.max_hp)), nullptr);
    // Cleared after the page is drawn, so the list compared below holds just what the click saved:
    // a single save, for the map.
    f.saves.clear();
    f.click(f.rest_button("heal"));
    EXPECT_EQ(f.game.run.player_hp, c.hp + c.healed);
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
    EXPECT_EQ(f.saves, (std::vector<std::string>{"map"}));
  }
}

TEST(RestSite, LeaveAppearsOnlyWithBothActionsDisabled) {
  struct Case {
    bool full_hp;
    bool all_upgraded;
    bool empty_deck;
  };
  // The first three rows leave at least one action open and must show no leave button. The last
  // two close both, once through upgraded cards and once through an empty deck.
  const Case cases[] = {{false, false, false},
                        {true, false, false},
                        {false, true, false},
                        {true, true, false},
                        {true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.full_hp) + std::to_string(c.all_upgraded) + std::to_string(c.empty_deck));
    RestFixture f;
    f.game.run.player_hp = c.full_hp ? f.game.run.player_max_hp : 1;
    if (c.all_upgraded)
      for (Value& e : f.game.run.deck) e["upgraded"] = true;
    if (c.empty_deck) f.game.run.deck.clear();
    render_rest(f.game);
    const bool upgrade_off = c.all_upgraded || c.empty_deck;
    EXPECT_EQ(f.rest_button("heal")->is_disabled(), c.full_hp);
    EXPECT_EQ(f.rest_button("upgrade")->is_disabled(), upgrade_off);
    Button* leave = f.rest_button("leave");
    // Compares presence with the expected state, so a leave button that shows up too early fails
    // just as a missing one does.
    ASSERT_EQ(leave != nullptr, c.full_hp && upgrade_off);
    if (!leave) continue;
    f.click(leave);
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
  }
}

TEST(UpgradePage, PreviewSitsBesideAndStaysOnThePage) {
  const Vec2 card{120, 172};
  const Vec2 page{1280, 720};
  struct Case {
    const char* name;
    Rect2 source;
    Vec2 expected;
  };
  // The gap to the card is 14: on the right 64 + 120 + 14 = 198. From 1096 the right side would
  // end at 1350, past the page, so the left is taken: 1096 - 14 - 120 = 962. Vertically the
  // preview keeps the card's y within 104 and 720 - 172 - 12 = 536.
  const Case cases[] = {
      {"right of a card on the left", Rect2(Vec2(64, 300), card), Vec2(198, 300)},
      {"left of a card near the right edge", Rect2(Vec2(1096, 300), card), Vec2(962, 300)},
      {"kept below the header", Rect2(Vec2(64, 40), card), Vec2(198, 104)},
      {"kept off the left side", Rect2(Vec2(1180, 300), Vec2(95, 172)), Vec2(1046, 300)},
      {"kept above the bottom", Rect2(Vec2(64, 640), card), Vec2(198, 536)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(upgrade_preview_position(c.source, card, page), c.expected);
  }
  // A preview wider than the page: pinned to 12 from the left.
  EXPECT_EQ(upgrade_preview_position(Rect2(Vec2(600, 300), card), Vec2(1300, 172), page).x, 12);
}

TEST(UpgradePage, HoverShowsTheUpgradedCopyAndLeavingHidesIt) {
  RestFixture f;
  f.game.run.deck[0]["upgraded"] = true;
  render_upgrade(f.game);
  f.step();
  // Entry 0 was upgraded before the page was drawn, so it has no card on the grid.
  EXPECT_EQ(f.grid_card(0), nullptr);
  InkCardButton* last = f.grid_card(static_cast<int64_t>(f.game.run.deck.size()) - 1);
  ASSERT_NE(last, nullptr);
  show_upgrade_preview(f.game, *last, static_cast<int64_t>(f.game.run.deck.size()) - 1);
  Control* preview = f.game.screen_refs.upgrade_preview_card.get();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->get_z_index(), UPGRADE_PREVIEW_DRAW_ORDER);
  // The preview must stay out of pointer and focus handling; one that took the pointer could end
  // the hover that opened it.
  EXPECT_EQ(preview->get_mouse_filter(), MouseFilter::ignore);
  EXPECT_EQ(preview->get_focus_mode(), FocusMode::none);
  // An upgraded card has no preview; neither has another page.
  show_upgrade_preview(f.game, *last, 0);
  // A preview was open before this call, so the check shows that a refused request also takes the
  // old one down.
  EXPECT_FALSE(f.game.screen_refs.upgrade_preview_card.is_valid());
  show_upgrade_preview(f.game, *last, 1);
  ASSERT_TRUE(f.game.screen_refs.upgrade_preview_card.is_valid());
  f.game.hooks.hide_upgrade_preview(f.game);
  EXPECT_FALSE(f.game.screen_refs.upgrade_preview_card.is_valid());
  EXPECT_FALSE(f.game.screen_refs.upgrade_preview_source.is_valid());
}

TEST(UpgradePage, ConfirmUpgradesExactlyTheChosenCopy) {
  RestFixture f;
  auto& deck = f.game.run.deck;
  // Two copies of the same card: the second one is chosen.
  int64_t first = -1, second = -1;
  // Finds the first two copies. Both share an id, so only the deck index can tell them apart.
  for (size_t i = 0; i < deck.size(); ++i) {
    if (get_string(deck[i], "id") != "strike") continue;
    (first < 0 ? first : second) = static_cast<int64_t>(i);
    if (second >= 0) break;
  }
  ASSERT_GE(second, 0);
  render_rest(f.game);
  f.click(f.rest_button("upgrade"));
  ASSERT_EQ(f.game.shell.current_screen, ScreenId::upgrade);
  f.click(f.grid_card(second));
  // The click only records the choice; the card is not upgraded until confirm_upgrade runs.
  // Cancelling puts the index back to -1.
  EXPECT_EQ(f.game.screens.upgrade_pending_index, second);
  // Cancel keeps the page and its cards.
  cancel_upgrade_confirmation(f.game);
  f.step();
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::upgrade);
  EXPECT_EQ(f.game.screens.upgrade_pending_index, -1);
  ASSERT_NE(f.grid_card(second), nullptr);
  // The card is looked up again after the cancel, so the test doesn't depend on the earlier button
  // object still being there.
  f.click(f.grid_card(second));
  f.saves.clear();
  confirm_upgrade(f.game);
  EXPECT_TRUE(get_bool(deck[static_cast<size_t>(second)], "upgraded"));
  // Catches an upgrade that goes by card id, which would hit this earlier copy instead.
  EXPECT_FALSE(get_bool(deck[static_cast<size_t>(first)], "upgraded"));
  EXPECT_EQ(f.services.card_upgrades, 1);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
  EXPECT_EQ(f.saves, (std::vector<std::string>{"map"}));
}

TEST(UpgradePage, AConfirmationWhoseCardChangedOnlyCloses) {
  RestFixture f;
  render_upgrade(f.game);
  show_upgrade_confirmation(f.game, 2);
  // Changes the entry while its confirmation is open. confirm_upgrade has to look at the deck
  // again: it closes the overlay, counts no upgrade and stays on the page.
  f.game.run.deck[2]["upgraded"] = true;
  confirm_upgrade(f.game);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::upgrade);
  EXPECT_FALSE(f.game.screen_refs.upgrade_confirm_overlay.is_valid());
  EXPECT_EQ(f.services.card_upgrades, 0);
}

TEST(UpgradePage, NothingLeftToUpgradeOpensTheRestSite) {
  RestFixture f;
  for (Value& e : f.game.run.deck) e["upgraded"] = true;
  render_upgrade(f.game);
  // Asking for the upgrade page is enough to land here; no click is needed, and the player isn't
  // left on an empty grid.
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::rest);
}

TEST(UpgradePage, BackKeyClosesAnEventUpgradeThroughTheCardActionPath) {
  RestFixture f;
  f.game.shell.current_screen = ScreenId::event_choice;
  bool ran = false;
  ASSERT_TRUE(
      request_card_action(f.game, CardActionRequester::event_pick_upgrade, 1, 0, [&](Game&) { ran = true; }));
  // One overlay is held under both references, which is why the back key's upgrade branch can
  // close a card action, and why both must be invalid afterwards.
  ASSERT_EQ(f.game.screen_refs.upgrade_confirm_overlay.get(),
            f.game.screen_refs.card_action_confirm_overlay.get());
  EXPECT_EQ(handle_pause_shortcut(f.game), "cancel_upgrade_confirmation");
  f.step();
  EXPECT_FALSE(f.game.screen_refs.upgrade_confirm_overlay.is_valid());
  EXPECT_FALSE(f.game.screen_refs.card_action_confirm_overlay.is_valid());
  EXPECT_EQ(f.game.screens.card_action_confirm_kind, "");
  // The requested action runs on confirmation only, so backing out must leave the flag unset.
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace qv

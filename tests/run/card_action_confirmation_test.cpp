// The one confirmation in front of every lasting deck change: its requesters' guards, replacing an
// open one, what confirming and cancelling leave behind, and the layout of each kind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/card_entry.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "run/card_action_confirmation.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// Sends card actions into a fresh run and checks what they leave in the screen state, the overlay
// references and the controls on the page. A request enters through request_card_action, which
// applies the guards of its requester, or straight through show_card_action_confirmation, which is
// given a kind. The open confirmation then ends by a click, by confirm_card_action, by the cancel
// hook, by a newer request or by a page change. Callbacks record their runs, so an action that ran
// can be told from one still waiting.
struct ConfirmFixture : RunFixture {
  ConfirmFixture() {
    begin_test_run(game, "witch");
    game.run.gold = 100;
    game.run.shop_cards = {"strike", "defend"};
    // The three shop lists run in parallel, one entry per slot. With 100 gold, slot 0 at 48 is
    // affordable and slot 1 at 150 is not; index 2 is the first past the end.
    game.run.shop_prices = {48, 150};
    game.run.shop_sold = {false, false};
  }
  void show(ScreenId id) { game.shell.current_screen = id; }
  // Reads the game's own reference, not the control tree: it turns null as soon as a confirmation
  // closes, while the old control may still wait for its deletion.
  Control* overlay() { return game.screen_refs.card_action_confirm_overlay.get(); }
  // Searches by metadata key because the confirm button's caption is handed in by the caller and
  // differs between tests. Gives the first match, or null when there is none.
  Button* button_with_meta(std::string_view key) {
    for (Button* b : all<Button>())
      if (b->has_meta(key)) return b;
    return nullptr;
  }
};

// One request and the state it meets. The rows fill the fields by position, so their order
// matters. The cost is what the requester passes in, and sold applies to shop slot 0 alone.
struct GuardCase {
  const char* name;
  CardActionRequester requester;
  ScreenId screen;
  int64_t index;
  int64_t cost;
  int64_t gold;
  int64_t deck_size;  // -1: the starter deck as it is
  bool sold;
  bool opens;
};

TEST(CardActionConfirmation, RequestersCheckTheirGuards) {
  using R = CardActionRequester;
  // Several rows sit right at a limit. A shop removal opens with six cards but not with five, 59
  // gold falls one short of 60, and index 10 is one past a ten-card deck. The event removal opens
  // even with a single card. A purse of -3 refuses a card that costs 0, since -3 is still below
  // the price.
  const GuardCase cases[] = {
      {"buy on the shop", R::buy_card, ScreenId::shop, 0, 48, 100, -1, false, true},
      {"buy off the shop", R::buy_card, ScreenId::map, 0, 48, 100, -1, false, false},
      {"buy past the list", R::buy_card, ScreenId::shop, 2, 48, 100, -1, false, false},
      {"buy a sold card", R::buy_card, ScreenId::shop, 0, 48, 100, -1, true, false},
      {"buy too dear", R::buy_card, ScreenId::shop, 1, 150, 100, -1, false, false},
      {"buy free with a negative purse", R::buy_card, ScreenId::shop, 0, 0, -3, -1, false, false},
      {"remove with six cards", R::remove_card, ScreenId::remove, 0, 60, 100, 6, false, true},
      {"remove with five cards", R::remove_card, ScreenId::remove, 0, 60, 100, 5, false, false},
      {"remove unaffordable", R::remove_card, ScreenId::remove, 0, 60, 59, 10, false, false},
      {"remove a bad index", R::remove_card, ScreenId::remove, 10, 60, 100, 10, false, false},
      {"remove on the shop page", R::remove_card, ScreenId::shop, 0, 60, 100, 10, false, false},
      {"sealed door, any deck size", R::event_remove_card, ScreenId::event_remove, 0, 0, 0, 1, false, true},
      {"sealed door, negative index", R::event_remove_card, ScreenId::event_remove, -1, 0, 0, 5, false,
       false},
      {"pick upgrade", R::event_pick_upgrade, ScreenId::event_choice, 3, 0, 0, -1, false, true},
      {"pick upgrade off its page", R::event_pick_upgrade, ScreenId::event, 3, 0, 0, -1, false, false},
      {"pick remove", R::event_pick_remove, ScreenId::event_choice, 0, 0, 0, -1, false, true},
      {"pick duplicate upgraded", R::event_pick_duplicate_upgraded, ScreenId::event_choice, 0, 0, 0, -1,
       false, true},
      {"upgrade action on the event", R::event_upgrade_action, ScreenId::event, -1, 0, 0, -1, false, true},
      {"upgrade action elsewhere", R::event_upgrade_action, ScreenId::event_choice, -1, 0, 0, -1, false,
       false},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game for each row, so an overlay or a changed purse can't leak into the next one.
    ConfirmFixture f;
    f.show(c.screen);
    f.game.run.gold = c.gold;
    f.game.run.shop_sold[0] = c.sold;
    // Resizing cuts a longer deck from the back and pads a shorter one with strikes, so the size
    // is exact whatever the starter deck holds.
    if (c.deck_size >= 0) f.game.run.deck.resize(static_cast<size_t>(c.deck_size), make_card_entry("strike"));
    // An unknown upgrade action is refused whatever the screen, so these rows use the subtitle of
    // a known one and leave the screen as the thing under test.
    const std::string subtitle(c.requester == R::event_upgrade_action
                                   ? event_upgrade_action_subtitle("leak_upgrade")
                                   : std::string_view());
    const bool accepted = request_card_action(
        f.game, c.requester, c.index, c.cost, [](Game&) {}, "", subtitle);
    // The return value, the overlay and the stored kind have to agree, so a refusal can't leave a
    // confirmation half open.
    EXPECT_EQ(accepted, c.opens);
    EXPECT_EQ(f.overlay() != nullptr, c.opens);
    EXPECT_EQ(f.game.screens.card_action_confirm_kind, c.opens ? card_action_request(c.requester).kind : "");
  }
}

TEST(CardActionConfirmation, PickModesMapToTheirRows) {
  // Modes share a few kinds: replace_basic and sell are confirmed as removals, and
  // duplicate_upgraded as an upgrade. The last two modes still have a row of their own, so looking
  // them up is not an error.
  const std::pair<const char*, const char*> cases[] = {
      {"upgrade", "event_upgrade"},
      {"upgrade_attack", "event_upgrade"},
      {"upgrade_non_attack", "event_upgrade"},
      {"remove", "event_remove"},
      {"remove_skill", "event_remove"},
      {"remove_basic", "event_remove"},
      {"remove_highest", "event_remove"},
      {"replace_basic", "event_remove"},
      {"sell", "event_remove"},
      {"duplicate_upgraded", "event_upgrade"},
      {"duplicate", ""},
      {"transform", ""},
  };
  for (const auto& [mode, kind] : cases) {
    SCOPED_TRACE(mode);
    const CardActionRequest* row = card_pick_request(mode);
    // Stops the test here, because the next line reads through the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, kind);
  }
  EXPECT_EQ(card_pick_request("unknown_mode"), nullptr);
  // Shares its kind with the plain upgrades but has its own title, so the title can't be derived
  // from the kind.
  EXPECT_EQ(card_pick_request("duplicate_upgraded")->title, "确认复制并升级");
  EXPECT_EQ(event_upgrade_action_subtitle("cash_gold"), "");
}

TEST(CardActionConfirmation, PicksWithoutAConfirmationRunAtOnce) {
  ConfirmFixture f;
  f.show(ScreenId::event_choice);
  int ran = 0;
  // True means the request was accepted, not that an overlay opened: this requester runs its
  // callback inside the call.
  EXPECT_TRUE(
      request_card_action(f.game, CardActionRequester::event_pick_at_once, 1, 0, [&](Game&) { ++ran; }));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(f.overlay(), nullptr);
  // An unknown upgrade action opens nothing.
  f.show(ScreenId::event);
  EXPECT_FALSE(request_card_action(
      f.game, CardActionRequester::event_upgrade_action, -1, 0, [&](Game&) { ++ran; }, "",
      event_upgrade_action_subtitle("cash_gold")));
  // Still 1: a refused request must not fall through to running its action at once.
  EXPECT_EQ(ran, 1);
}

TEST(CardActionConfirmation, ASecondRequestReplacesTheFirst) {
  ConfirmFixture f;
  f.show(ScreenId::remove);
  // Eight cards clear the minimum for a shop removal and make both indexes, 1 and 4, valid.
  f.game.run.deck.resize(8, make_card_entry("strike"));
  std::vector<int64_t> ran;
  ASSERT_TRUE(
      request_card_action(f.game, CardActionRequester::remove_card, 1, 60, [&](Game&) { ran.push_back(1); }));
  Control* first = f.overlay();
  ASSERT_TRUE(
      request_card_action(f.game, CardActionRequester::remove_card, 4, 60, [&](Game&) { ran.push_back(4); }));
  // The old overlay is only queued, so the raw pointer can still be read until the next step. The
  // game's reference must already have moved on to the new one.
  EXPECT_TRUE(first->is_queued_for_deletion());
  EXPECT_NE(f.overlay(), first);
  EXPECT_EQ(f.game.screens.card_action_confirm_index, 4);
  f.click(f.button_with_meta("card_action_confirm"));
  // The first callback is dropped, not kept behind the second.
  EXPECT_EQ(ran, (std::vector<int64_t>{4}));
  f.step();
  EXPECT_EQ(f.button_with_meta("card_action_confirm"), nullptr);
}

TEST(CardActionConfirmation, ABadIndexStillClosesTheOpenOne) {
  ConfirmFixture f;
  f.show(ScreenId::remove);
  int ran = 0;
  show_card_action_confirmation(
      f.game, "remove_shop", 0, 60, "t", "s", [&](Game&) { ++ran; }, "ok");
  Control* first = f.overlay();
  ASSERT_NE(first, nullptr);
  // Index 99 lies outside the deck, so nothing new opens. The overlay for card 0 has to go all the
  // same, or the player could confirm a card they had moved on from.
  show_card_action_confirmation(
      f.game, "remove_shop", 99, 60, "t", "s", [&](Game&) { ++ran; }, "ok");
  EXPECT_TRUE(first->is_queued_for_deletion());
  EXPECT_EQ(f.overlay(), nullptr);
  EXPECT_FALSE(f.game.screens.card_action_confirm_callback);
  // With the callback cleared, confirming does nothing. A callback left behind would act on card 0
  // with no overlay on screen.
  confirm_card_action(f.game);
  EXPECT_EQ(ran, 0);
}

TEST(CardActionConfirmation, ConfirmClosesBeforeTheCallbackRuns) {
  ConfirmFixture f;
  // Starts as true so that a callback that never runs fails the check below.
  bool open_in_callback = true;
  bool reopened = false;
  show_card_action_confirmation(
      f.game, "event_upgrade", 0, 0, "t", "s",
      [&](Game& g) {
        open_in_callback =
            card_action_confirmation_open(g) || g.screen_refs.upgrade_confirm_overlay.is_valid();
        // An action may open a new confirmation: it starts clean.
        show_card_action_confirmation(
            g, "event_remove", 1, 0, "t2", "s2", [&](Game&) { reopened = true; }, "ok");
      },
      "ok");
  // An upgrade confirmation is held by two references to the same control, which is why closing
  // has to clear both.
  EXPECT_EQ(f.game.screen_refs.upgrade_confirm_overlay.get(), f.overlay());
  confirm_card_action(f.game);
  EXPECT_FALSE(open_in_callback);
  // The confirmation opened inside the callback survives. Were the closing done after the
  // callback, it would wipe this new one as well.
  EXPECT_EQ(f.game.screens.card_action_confirm_kind, "event_remove");
  EXPECT_FALSE(reopened);
}

TEST(CardActionConfirmation, CancelLeavesNothingBehind) {
  ConfirmFixture f;
  show_card_action_confirmation(
      f.game, "event_upgrade", 2, 0, "t", "s", [](Game&) {}, "ok");
  ASSERT_TRUE(f.game.screen_refs.upgrade_confirm_overlay.is_valid());
  // The back chain reaches the closer through the shell's slot.
  f.game.hooks.cancel_card_action_confirmation(f.game);
  f.step();
  EXPECT_FALSE(f.game.screen_refs.upgrade_confirm_overlay.is_valid());
  EXPECT_FALSE(f.game.screen_refs.card_action_confirm_overlay.is_valid());
  EXPECT_EQ(f.game.screens.card_action_confirm_kind, "");
  // The idle index is -1 because 0 is a real card position.
  EXPECT_EQ(f.game.screens.card_action_confirm_index, -1);
  EXPECT_EQ(f.game.screens.card_action_confirm_cost, 0);
  EXPECT_FALSE(f.game.screens.card_action_confirm_callback);
  // A teardown resets the same fields.
  show_card_action_confirmation(
      f.game, "buy", 0, 48, "t", "s", [](Game&) {}, "ok");
  render_map(f.game);
  EXPECT_EQ(f.game.screens.card_action_confirm_kind, "");
  EXPECT_FALSE(f.game.screens.card_action_confirm_callback);
}

struct LayoutCase {
  const char* kind;
  int64_t index;
  int64_t cost;
  Color accent;
  size_t cards;
  bool pays;
};

TEST(CardActionConfirmation, LayoutPerKind) {
  // The payment line follows the cost, not the kind: a buy at 48 shows it and a buy at 0 doesn't.
  // Card counts follow the kind, with two for event_upgrade and none for event_action, which has
  // no card index.
  const LayoutCase cases[] = {
      {"buy", 0, 48, Palette::GOLD, 1, true},           {"buy", 0, 0, Palette::GOLD, 1, false},
      {"remove_shop", 0, 60, Palette::RED, 1, true},    {"remove_event", 0, 0, Palette::RED, 1, false},
      {"event_remove", 3, 0, Palette::RED, 1, false},   {"event_upgrade", 3, 0, Palette::RED, 2, false},
      {"event_action", -1, 0, Palette::GOLD, 0, false},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.cost));
    ConfirmFixture f;
    show_card_action_confirmation(
        f.game, c.kind, c.index, c.cost, "标题", "副标题", [](Game&) {}, "确认");
    f.step();
    ASSERT_NE(f.overlay(), nullptr);
    EXPECT_EQ(f.overlay()->get_z_index(), CARD_ACTION_CONFIRM_DRAW_ORDER);
    // The overlay takes the mouse itself, while the cards on it ignore mouse and focus, so they
    // are there to be looked at and can't be picked.
    EXPECT_EQ(f.overlay()->get_mouse_filter(), MouseFilter::stop);
    size_t cards = 0;
    for (InkCardButton* card : f.all<InkCardButton>()) {
      // Cards elsewhere on the page don't belong to the confirmation's count.
      if (!f.overlay()->is_ancestor_of(card)) continue;
      ++cards;
      EXPECT_EQ(card->get_mouse_filter(), MouseFilter::ignore);
      EXPECT_EQ(card->get_focus_mode(), FocusMode::none);
    }
    EXPECT_EQ(cards, c.cards);
    // Looks for the prefix alone, so a free action fails on any amount shown, even 0. The full
    // text with its number is checked just for the paying rows.
    EXPECT_EQ(f.find_text("支付 ") != nullptr, c.pays);
    if (c.pays) {
      EXPECT_NE(f.find_text("支付 " + std::to_string(c.cost) + " 墨币"), nullptr);
    }
    Button* confirm = f.button_with_meta("card_action_confirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->get_theme_color("font_color"), c.accent);
  }
}

}  // namespace
}  // namespace qv

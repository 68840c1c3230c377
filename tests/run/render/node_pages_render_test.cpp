// The node pages between fights, rendered headless to render_out/run/ for looking at: the rest site,
// the upgrade page with its preview and confirmation, each kind of card-action confirmation, the
// shop and its removal page, and the endings.

#include <gtest/gtest.h>

#include <string>

#include "combat/combat_outcome.h"
#include "platform/image.h"
#include "run/card_action_confirmation.h"
#include "run/rest_page.h"
#include "run/shop_page.h"
#include "run/shop_remove_page.h"
#include "run/upgrade_page.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// A page that drew something: more than one colour in the picture.
bool has_detail(const Image& img) {
  const Color first = img.get_pixel(0, 0);
  // Sampling each seventh pixel both ways keeps the check cheap: a 1280 by 720 picture needs 183 ×
  // 103 = 18849 reads instead of 921600. Detail lying wholly between the samples is missed, so a
  // page has to differ from its corner pixel at one of the sampled points.
  for (int y = 0; y < img.height(); y += 7)
    for (int x = 0; x < img.width(); x += 7)
      if (img.get_pixel(x, y) != first) return true;
  return false;
}

// Each picture or case that changes the run builds its own fixture, so health, deck or gold set
// for one doesn't show up in the next.
struct PageFixture : RunFixture {
  PageFixture() { begin_test_run(game, "witch"); }
  // Goes between a page change and png(), so the picture is of a page that has been stepped and
  // not of one just built.
  void settle() {
    step();
    step();
  }
  // Finds a card by its metadata, not its position on the page. has_meta is asked first, so a card
  // without the key can't match through whatever reading a missing key gives. The result is null
  // when no card matches, and the upgrade test dereferences it unchecked: the indexes it passes
  // must be on the grid.
  InkCardButton* card_tagged(std::string_view key, int64_t value) {
    for (InkCardButton* c : all<InkCardButton>())
      if (c->has_meta(key) && c->get_meta_int(key) == value) return c;
    return nullptr;
  }
};

TEST(NodePagesRender, RestSite) {
  {
    PageFixture f;
    f.game.run.player_hp = 41;
    render_rest(f.game);
    f.settle();
    EXPECT_TRUE(has_detail(f.png("rest")));
  }
  {
    PageFixture f;
    // Upgrading the whole deck closes the upgrade action. Health stays as the run began, unlike
    // the picture above, which lowers it to 41.
    for (Value& e : f.game.run.deck) e["upgraded"] = true;
    render_rest(f.game);
    f.settle();
    EXPECT_TRUE(has_detail(f.png("rest_nothing_to_do")));
  }
}

TEST(NodePagesRender, UpgradePage) {
  PageFixture f;
  render_upgrade(f.game);
  f.settle();
  show_upgrade_preview(f.game, *f.card_tagged("upgrade_card_index", 1), 1);
  f.settle();
  EXPECT_TRUE(has_detail(f.png("upgrade_preview_first_column")));
  // The grid's last column still leaves room on its right: the left placement needs a card nearer
  // the page's edge than this page ever puts one.
  show_upgrade_preview(f.game, *f.card_tagged("upgrade_card_index", 4), 4);
  f.settle();
  EXPECT_TRUE(has_detail(f.png("upgrade_preview_last_column")));
  show_upgrade_confirmation(f.game, 6);
  f.settle();
  EXPECT_TRUE(has_detail(f.png("upgrade_confirmation")));
}

TEST(NodePagesRender, CardActionConfirmations) {
  struct Case {
    const char* file;
    CardActionRequester requester;
    ScreenId screen;
    // Which entry the action is for; -1 stands in the one row whose action names no single card,
    // and that row alone brings a subtitle.
    int64_t index;
    int64_t cost;
    const char* subtitle;
  };
  const Case cases[] = {
      {"confirm_buy", CardActionRequester::buy_card, ScreenId::shop, 0, 72, ""},
      {"confirm_remove_shop", CardActionRequester::remove_card, ScreenId::remove, 2, 60, ""},
      {"confirm_remove_event", CardActionRequester::event_remove_card, ScreenId::event_remove, 3, 0, ""},
      {"confirm_event_remove", CardActionRequester::event_pick_remove, ScreenId::event_choice, 1, 0, ""},
      {"confirm_event_upgrade", CardActionRequester::event_pick_upgrade, ScreenId::event_choice, 5, 0, ""},
      {"confirm_event_duplicate_upgraded", CardActionRequester::event_pick_duplicate_upgraded,
       ScreenId::event_choice, 7, 0, ""},
      {"confirm_event_action", CardActionRequester::event_upgrade_action, ScreenId::event, -1, 0,
       "失去 8 点生命，并随机升级 2 张未强化牌。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PageFixture f;
    f.game.run.gold = 150;
    // Only the shop row needs real stock, because the name below is read from shop_cards. The
    // price is overwritten after start_shop so that shop and request both say 72. For the other
    // rows it is enough to set the current screen.
    if (c.screen == ScreenId::shop) {
      start_shop(f.game);
      f.game.run.shop_prices[0] = c.cost;
    } else {
      f.game.shell.current_screen = c.screen;
    }
    std::string name;
    if (c.requester == CardActionRequester::buy_card) {
      // The shop's stock holds card ids, so the displayed name is looked up in the card table. The
      // other requesters pass an empty name.
      name = get_string(*GameData::CARDS().find(f.game.run.shop_cards[0]), "name");
    }
    // The callback does nothing, since only the picture of the open confirmation matters. A
    // refused request ends the test at once, as there would be no confirmation to draw.
    ASSERT_TRUE(request_card_action(
        f.game, c.requester, c.index, c.cost, [](Game&) {}, name, c.subtitle));
    f.settle();
    EXPECT_TRUE(has_detail(f.png(c.file)));
  }
}

TEST(NodePagesRender, ShopAndRemoval) {
  PageFixture f;
  start_shop(f.game);
  RunState& run = f.game.run;
  run.gold = 70;
  // With 70 gold these prices show each state at once: the first card is sold, 95 and 72 are too
  // dear, 48 and 55 can be paid. They are set after start_shop, which would otherwise leave its
  // own stock prices in the picture.
  run.shop_prices = {48, 95, 72, 48, 55};
  run.shop_sold = {true, false, false, false, false};
  render_shop(f.game);
  f.settle();
  EXPECT_TRUE(has_detail(f.png("shop_sold_and_too_dear")));
  render_remove_card(f.game, shop_remove_price(f.game));
  f.settle();
  EXPECT_TRUE(has_detail(f.png("shop_remove_page")));
  // Set only after the removal page has been drawn, because all three pictures share this run.
  run.shop_remove_used = true;
  render_shop(f.game);
  f.settle();
  EXPECT_TRUE(has_detail(f.png("shop_removal_used")));
}

TEST(NodePagesRender, Endings) {
  {
    PageFixture f;
    f.game.run.current_row = 57;
    f.game.run.battles_won = 31;
    f.game.run.elites_won = 6;
    f.game.run.cards_played = 612;
    f.game.run.relics = {"red_seal", "lucky_coin", "old_compass"};
    render_ending(f.game, true);
    f.settle();
    EXPECT_TRUE(has_detail(f.png("ending_victory_unlock")));
  }
  {
    PageFixture f;
    f.game.run.current_row = 23;
    f.game.run.battles_won = 12;
    render_ending(f.game, false);
    f.settle();
    EXPECT_TRUE(has_detail(f.png("ending_defeat")));
  }
  {
    PageFixture f;
    // The mode must be in place before render_ending, which gets only the game and the outcome
    // flag; the flag is false here as for the plain defeat.
    f.game.run.game_mode = "multiplayer";
    f.game.run.current_row = 40;
    render_ending(f.game, false);
    f.settle();
    EXPECT_TRUE(has_detail(f.png("ending_coop")));
  }
}

}  // namespace
}  // namespace qv

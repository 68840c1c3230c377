// The shop: stocking from the shuffled pool, the repair of a restored offer, prices, what is
// disabled, the purchase and the once-per-visit removal, and the white glove's free first card.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/card_entry.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "run/card_action_confirmation.h"
#include "run/shop_page.h"
#include "run/shop_remove_page.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// Plays the shop through a started game: a test calls the shop functions or clicks the page's
// controls, then checks both the run state and what is shown. The fixture begins a run when it is
// built and finds cards, price labels and buttons by their metadata tags. The usual path is
// start_shop, then hand-set prices, sold flags or gold, then render_shop so that the controls are
// built from those values. Purchases and removals open a confirmation first, and the run changes
// when its confirm button is pressed.
struct ShopFixture : RunFixture {
  explicit ShopFixture(std::string_view character = "witch", int64_t difficulty = 0) {
    begin_test_run(game, character, "", difficulty);
  }
  // Searches the controls anew on each call, so after a rebuild it gives the card of the current
  // page. The result is null until a page holding that index has been rendered.
  InkCardButton* shop_card(int64_t i) {
    for (InkCardButton* c : all<InkCardButton>())
      if (c->has_meta("shop_card_index") && c->get_meta_int("shop_card_index") == i) return c;
    return nullptr;
  }
  Label* price_label(int64_t i) {
    for (Label* l : all<Label>())
      if (l->has_meta("shop_price_index") && l->get_meta_int("shop_price_index") == i) return l;
    return nullptr;
  }
  // Returns the first button that has the key, whatever its value, so it suits tags carried by one
  // button at a time.
  Button* tagged(std::string_view key) {
    for (Button* b : all<Button>())
      if (b->has_meta(key)) return b;
    return nullptr;
  }
  // Needs an open confirmation, since the button is looked up by its tag.
  void confirm() { click(tagged("card_action_confirm")); }
};

TEST(Shop, StocksFiveDistinctPoolCardsFromTheProcessSource) {
  ShopFixture f;
  // Taken before stocking, to show below that start_shop draws nothing from the run's generator.
  const uint64_t run_rng = f.game.shell.rng.state();
  start_shop(f.game);
  const RunState& run = f.game.run;
  ASSERT_EQ(run.shop_cards.size(), 5u);
  EXPECT_EQ(run.shop_prices.size(), 5u);
  EXPECT_EQ(run.shop_sold, std::vector<bool>(5, false));
  // A set drops repeats, so a size of five proves five different ids.
  EXPECT_EQ(std::set<std::string>(run.shop_cards.begin(), run.shop_cards.end()).size(), 5u);
  const auto pool = GameData::card_pool(run.selected_character, run.selected_archetype_id);
  for (size_t i = 0; i < run.shop_cards.size(); ++i) {
    EXPECT_NE(std::find(pool.begin(), pool.end(), run.shop_cards[i]), pool.end());
    EXPECT_EQ(run.shop_prices[i], shop_card_price(f.game, run.shop_cards[i]));
  }
  EXPECT_EQ(f.game.shell.rng.state(), run_rng);
  // A second shop is stocked anew, in another order.
  const auto first = run.shop_cards;
  // `run` refers to the live state, which this call overwrites; `first` had to be a copy for the
  // comparison to mean anything.
  start_shop(f.game);
  EXPECT_NE(run.shop_cards, first);
}

TEST(Shop, RowStaysCentredWithFewerCards) {
  // Cards stand 250 apart around a middle card at 580: the first of five is 580 - 2 * 250 = 80,
  // the first of three 580 - 250 = 330.
  const float five[] = {80, 330, 580, 830, 1080};
  for (int64_t i = 0; i < 5; ++i) EXPECT_EQ(shop_card_left(i, 5), five[i]);
  const float three[] = {330, 580, 830};
  for (int64_t i = 0; i < 3; ++i) EXPECT_EQ(shop_card_left(i, 3), three[i]);
  EXPECT_EQ(shop_card_left(0, 1), 580);
}

TEST(Shop, RepairsARestoredOffer) {
  // Cards are places in the character's pool; -1 is an id the card table lacks. A kept price of -1
  // is the current price.
  struct Case {
    const char* name;
    std::vector<int> cards;
    std::vector<int64_t> prices;
    std::vector<bool> sold;
    // What must survive, in order, at the front of the repaired offer; slots after these are
    // filled with new cards.
    std::vector<int> kept;
    std::vector<int64_t> kept_prices;
    std::vector<bool> kept_sold;
  };
  // Price and sold flag travel with their card. In the third case slot 1 is unknown and slot 2
  // repeats slot 0, so card 1 moves from slot 3 to slot 1 and brings its price 8 and its sold flag
  // along.
  const Case cases[] = {
      {"short price list",
       {0, 1, 2},
       {11},
       {true, false, true},
       {0, 1, 2},
       {11, -1, -1},
       {true, false, true}},
      {"seven cards",
       {0, 1, 2, 3, 4, 5, 6},
       {1, 2, 3, 4, 5, 6, 7},
       {},
       {0, 1, 2, 3, 4},
       {1, 2, 3, 4, 5},
       {false, false, false, false, false}},
      {"unknown id and a repeat",
       {0, -1, 0, 1},
       {5, 6, 7, 8},
       {false, true, true, true},
       {0, 1},
       {5, 8},
       {false, true}},
      {"negative price", {0}, {-4}, {false}, {0}, {-1}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopFixture f;
    RunState& run = f.game.run;
    const auto pool = GameData::card_pool(run.selected_character, run.selected_archetype_id);
    // The longest case uses places 0 to 6 of the pool.
    ASSERT_GE(pool.size(), 7u);
    auto id = [&](int at) { return at < 0 ? std::string("no_such_card") : pool[static_cast<size_t>(at)]; };
    run.shop_cards.clear();
    for (int at : c.cards) run.shop_cards.push_back(id(at));
    // The lists may differ in length here, as in the case with three cards and one price; the
    // repair has to bring all three to five.
    run.shop_prices = c.prices;
    run.shop_sold = c.sold;
    f.game.hooks.ensure_shop_inventory(f.game);
    ASSERT_EQ(run.shop_cards.size(), 5u);
    ASSERT_EQ(run.shop_prices.size(), 5u);
    ASSERT_EQ(run.shop_sold.size(), 5u);
    EXPECT_EQ(std::set<std::string>(run.shop_cards.begin(), run.shop_cards.end()).size(), 5u);
    for (size_t i = 0; i < c.kept.size(); ++i) {
      EXPECT_EQ(run.shop_cards[i], id(c.kept[i]));
      const int64_t price = c.kept_prices[i] >= 0 ? c.kept_prices[i] : shop_card_price(f.game, id(c.kept[i]));
      EXPECT_EQ(run.shop_prices[i], price);
      EXPECT_EQ(run.shop_sold[i], c.kept_sold[i]);
    }
    // Filled slots hold cards not offered before, so they start unsold and at the current price.
    for (size_t i = c.kept.size(); i < 5; ++i) {
      EXPECT_FALSE(run.shop_sold[i]);
      EXPECT_EQ(run.shop_prices[i], shop_card_price(f.game, run.shop_cards[i]));
    }
  }
}

TEST(Shop, PricesByRarityDifficultyAndCharacter) {
  struct Case {
    const char* character;
    int64_t difficulty;
    int64_t rare, uncommon, common, removal;
  };
  // The second row fits the first times 1.15 and the third the first times 0.7, rounded to the
  // nearest whole: 72 * 1.15 = 82.8 gives 83, and 95 * 0.7 = 66.5 gives 67.
  const Case cases[] = {
      {"witch", 0, 95, 72, 48, 60},
      {"witch", 6, 109, 83, 55, 69},
      {"merchant", 0, 67, 50, 34, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.character) + " " + std::to_string(c.difficulty));
    ShopFixture f(c.character, c.difficulty);
    std::string rare, uncommon, common;
    // Takes the first card of each rarity in table order, so the test depends on no particular id.
    for (const auto& [id, row] : GameData::CARDS()) {
      const std::string rarity = get_string(row, "rarity");
      if (rarity == "稀有" && rare.empty()) rare = id;
      if (rarity == "罕见" && uncommon.empty()) uncommon = id;
      if (rarity == "普通" && common.empty()) common = id;
    }
    EXPECT_EQ(shop_card_price(f.game, rare), c.rare);
    EXPECT_EQ(shop_card_price(f.game, uncommon), c.uncommon);
    EXPECT_EQ(shop_card_price(f.game, common), c.common);
    EXPECT_EQ(shop_card_price(f.game, "strike"), c.common);
    EXPECT_EQ(shop_remove_price(f.game), c.removal);
  }
}

TEST(Shop, ACardTooDearIsDisabledAndMuted) {
  ShopFixture f;
  start_shop(f.game);
  RunState& run = f.game.run;
  // Slot 0 is too dear at 48 against 40 gold, while slot 2 is cheap enough at 10 but sold. This
  // separates the two reasons: both cards are disabled, but only the unaffordable price is muted.
  run.shop_prices = {48, 48, 10, 48, 48};
  run.shop_sold = {false, false, true, false, false};
  run.gold = 40;
  render_shop(f.game);
  f.step();
  EXPECT_TRUE(f.shop_card(0)->is_disabled());
  EXPECT_EQ(f.price_label(0)->get_theme_color("font_color"), Palette::MUTED);
  EXPECT_EQ(f.price_label(0)->get_text(), "48 墨币");
  EXPECT_TRUE(f.shop_card(2)->is_disabled());
  EXPECT_EQ(f.price_label(2)->get_theme_color("font_color"), Palette::GOLD);
  f.click(f.shop_card(0));
  EXPECT_FALSE(card_action_confirmation_open(f.game));
  // Called directly, past the disabled buttons, so the request itself has to refuse both the dear
  // card and the sold one.
  request_buy_card(f.game, 0);
  request_buy_card(f.game, 2);
  EXPECT_FALSE(card_action_confirmation_open(f.game));
  EXPECT_EQ(run.gold, 40);
}

TEST(Shop, BuyingGoesThroughTheConfirmation) {
  ShopFixture f;
  start_shop(f.game);
  RunState& run = f.game.run;
  // With 110 gold every card can be bought at first. Paying 55 leaves 55, which still covers slot
  // 0 at 48 but not slots 2 and 3 at 72 and 95.
  run.shop_prices = {48, 55, 72, 95, 48};
  run.gold = 110;
  render_shop(f.game);
  const size_t deck = run.deck.size();
  const std::string id = run.shop_cards[1];
  f.click(f.shop_card(1));
  ASSERT_TRUE(card_action_confirmation_open(f.game));
  EXPECT_NE(f.find_text("支付 55 墨币"), nullptr);
  // Opening the confirmation costs nothing; gold moves on confirm.
  EXPECT_EQ(run.gold, 110);
  f.confirm();
  EXPECT_EQ(run.gold, 55);
  ASSERT_EQ(run.deck.size(), deck + 1);
  EXPECT_EQ(run.deck.back(), make_card_entry(id));
  EXPECT_TRUE(run.shop_sold[1]);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::shop);
  EXPECT_EQ(f.game.profile.character_unlock_progress.value("shop_purchases", 0), 1);
  // The rebuilt page: the sold card and the ones now too dear are disabled.
  f.step();
  EXPECT_TRUE(f.shop_card(1)->is_disabled());
  EXPECT_FALSE(f.shop_card(0)->is_disabled());
  EXPECT_TRUE(f.shop_card(2)->is_disabled());
  EXPECT_TRUE(f.shop_card(3)->is_disabled());
  // A purchase called again for the sold card takes nothing.
  buy_card(f.game, 1);
  EXPECT_EQ(run.gold, 55);
  EXPECT_EQ(run.deck.size(), deck + 1);
}

TEST(Shop, RemovalIsOncePerVisitAndNeedsMoreThanFiveCards) {
  ShopFixture f;
  start_shop(f.game);
  RunState& run = f.game.run;
  run.gold = 200;
  render_shop(f.game);
  const size_t deck = run.deck.size();
  // With five cards or fewer the removal button would be disabled and the click below would do
  // nothing.
  ASSERT_GT(deck, 5u);
  f.click(f.tagged("shop_remove"));
  ASSERT_EQ(f.game.shell.current_screen, ScreenId::remove);
  Control* card = nullptr;
  // The default of -1 keeps cards without this tag from matching index 2.
  for (InkCardButton* c : f.all<InkCardButton>())
    if (c->get_meta_int("remove_card_index", -1) == 2) card = c;
  ASSERT_NE(card, nullptr);
  // One cancel, then the real one.
  f.click(card);
  f.click(f.tagged("card_action_cancel"));
  EXPECT_EQ(run.deck.size(), deck);
  // The same pointer is clicked again, so cancelling must leave the removal page and its cards in
  // place.
  f.click(card);
  const Value removed = run.deck[2];
  f.confirm();
  EXPECT_EQ(run.deck.size(), deck - 1);
  // 200 gold less the removal price of 60 for this character at difficulty 0.
  EXPECT_EQ(run.gold, 140);
  EXPECT_TRUE(run.shop_remove_used);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::shop);
  f.step();
  EXPECT_EQ(f.tagged("shop_remove")->get_text(), "移除 · 已使用");
  EXPECT_TRUE(f.tagged("shop_remove")->is_disabled());
  EXPECT_NE(f.find_text("本商店的移除服务已使用"), nullptr);
  // The page itself and a late removal refuse.
  render_remove_card(f.game, 60);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::shop);
  remove_card(f.game, 0, 60);
  EXPECT_EQ(run.deck.size(), deck - 1);

  // A deck of exactly five cards.
  ShopFixture small;
  start_shop(small.game);
  small.game.run.gold = 200;
  // Cut down after the shop has started and before rendering, so the page is built for five cards.
  small.game.run.deck.resize(5);
  render_shop(small.game);
  small.step();
  EXPECT_TRUE(small.tagged("shop_remove")->is_disabled());
  // The screen is forced to the removal page, gold covers the price and the service is unused,
  // which leaves the deck size as the reason to refuse.
  small.game.shell.current_screen = ScreenId::remove;
  request_remove_card(small.game, 0, 60);
  EXPECT_FALSE(card_action_confirmation_open(small.game));
  remove_card(small.game, 0, 60);
  EXPECT_EQ(small.game.run.deck.size(), 5u);
}

TEST(Shop, WhiteGloveMakesTheFirstCardFree) {
  ShopFixture f;
  // The relic must be held before start_shop, because prices are fixed while the shop is stocked.
  f.game.run.relics = {"white_glove"};
  start_shop(f.game);
  RunState& run = f.game.run;
  EXPECT_EQ(run.shop_prices[0], 0);
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(run.shop_prices[i], shop_card_price(f.game, run.shop_cards[i]));
  // With no gold at all, a price of 0 must still count as affordable: gold-coloured label, enabled
  // card, working purchase.
  run.gold = 0;
  render_shop(f.game);
  f.step();
  EXPECT_EQ(f.price_label(0)->get_text(), "0 墨币");
  EXPECT_EQ(f.price_label(0)->get_theme_color("font_color"), Palette::GOLD);
  f.click(f.shop_card(0));
  ASSERT_TRUE(card_action_confirmation_open(f.game));
  // A free card is confirmed without a payment text.
  EXPECT_EQ(f.find_text("支付 "), nullptr);
  const size_t deck = run.deck.size();
  f.confirm();
  EXPECT_EQ(run.gold, 0);
  EXPECT_EQ(run.deck.size(), deck + 1);
  // A free purchase counts towards the unlock progress like a paid one.
  EXPECT_EQ(f.game.profile.character_unlock_progress.value("shop_purchases", 0), 1);
  // A restored shop keeps what it stored; the glove prices only a card priced now.
  run.shop_prices[0] = 48;
  f.game.hooks.ensure_shop_inventory(f.game);
  EXPECT_EQ(run.shop_prices[0], 48);
  // Without the glove the first card costs its price.
  run.relics.clear();
  start_shop(f.game);
  EXPECT_EQ(run.shop_prices[0], shop_card_price(f.game, run.shop_cards[0]));
}

}  // namespace
}  // namespace qv

/*
 * Runs the shop: builds an offer of cards with prices, draws it, and handles the purchase.
 * shop_cards, shop_prices and shop_sold are parallel lists in the run state, where one index means
 * the same card in all three; ensure_shop_inventory brings them to equal length before each
 * drawing. A click goes from the card button to request_buy_card, through the confirmation to
 * buy_card, which takes the gold and draws the page again. Entering a shop clears the lists first,
 * while a redraw keeps a full offer as it is.
 */
#include "run/shop_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "combat_screen/ink_card_button.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "core/log.h"
#include "core/rng.h"
#include "core/text_format.h"
#include "game/game.h"
#include "game/presentation.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "profile/achievement_glue.h"
#include "profile/discovery.h"
#include "profile/unlocks.h"
#include "run/card_action_confirmation.h"
#include "run/finish_node.h"
#include "run/shop_remove_page.h"
#include "shell/difficulty_scaling.h"
#include "shell/localize_text.h"
#include "shell/run_header.h"
#include "shell/screens.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

constexpr float SHOP_CARD_Y = 142;
constexpr float SHOP_CARD_SPACING = 250;

// Checks all three lists because the index may come from a delayed callback, and a saved run can
// hold lists of unequal length.
bool in_offer(const RunState& run, size_t i) {
  return i < run.shop_cards.size() && i < run.shop_prices.size() && i < run.shop_sold.size();
}

// The price a card gets when it is priced now: the first card is free while the white glove is held.
int64_t price_for_slot(const Game& g, size_t slot, const std::string& id) {
  if (slot == 0 && has_relic(g, "white_glove")) return 0;
  return shop_card_price(g, id);
}

}  // namespace

int64_t shop_card_price(const Game& g, std::string_view card_id) {
  const Value* card = GameData::CARDS().find(card_id);
  const std::string rarity = card ? get_string(*card, "rarity") : std::string();
  // A card that is missing from the table has an empty rarity and falls to the base of 48.
  const int64_t base = rarity == "稀有" ? 95 : rarity == "罕见" ? 72 : 48;
  return shop_price_with_discount(g, base);
}

int64_t shop_remove_price(const Game& g) {
  return shop_price_with_discount(g, SHOP_REMOVE_BASE_PRICE);
}

void start_shop(Game& g) {
  RunState& run = g.run;
  // With the lists empty, ensure_shop_inventory draws a new offer; without clearing, the cards of
  // the last shop would be kept.
  run.shop_cards.clear();
  run.shop_prices.clear();
  run.shop_sold.clear();
  run.shop_remove_used = false;
  ensure_shop_inventory(g);
  render_shop(g);
}

void ensure_shop_inventory(Game& g) {
  RunState& run = g.run;
  // A damaged save: ids the card table lacks and repeats go, with the price and flag beside them.
  {
    std::vector<std::string> cards;
    std::vector<int64_t> prices;
    std::vector<bool> sold;
    const size_t priced = run.shop_prices.size();
    const size_t flagged = run.shop_sold.size();
    std::vector<bool> has_price, has_flag;
    for (size_t i = 0; i < run.shop_cards.size(); ++i) {
      const std::string& id = run.shop_cards[i];
      if (!GameData::CARDS().find(id) || std::find(cards.begin(), cards.end(), id) != cards.end()) continue;
      cards.push_back(id);
      // A price of 0 is kept, as it can be the free first card; a missing or negative one is set
      // again below.
      has_price.push_back(i < priced && run.shop_prices[i] >= 0);
      prices.push_back(i < priced ? run.shop_prices[i] : -1);
      has_flag.push_back(i < flagged);
      sold.push_back(i < flagged && run.shop_sold[i]);
    }
    const size_t keep = std::min(cards.size(), static_cast<size_t>(SHOP_CARD_COUNT));
    cards.resize(keep);
    run.shop_cards = std::move(cards);
    run.shop_prices.assign(keep, 0);
    run.shop_sold.assign(keep, false);
    for (size_t i = 0; i < keep; ++i) {
      // The slot is the one after filtering: if the first saved id is dropped, the second becomes
      // slot 0, and without a saved price it is free while the glove is held. A valid saved price
      // stays as it is.
      run.shop_prices[i] = has_price[i] ? prices[i] : price_for_slot(g, i, run.shop_cards[i]);
      run.shop_sold[i] = has_flag[i] && sold[i];
    }
  }
  // A full offer stops here, so drawing the page again does not change the cards.
  if (static_cast<int64_t>(run.shop_cards.size()) >= SHOP_CARD_COUNT) return;
  // The offer is drawn from the process-wide source: the run's `rng` stays for the rules.
  std::vector<std::string> pool = GameData::card_pool(run.selected_character, run.selected_archetype_id);
  shuffle_rng().shuffle(pool);
  for (const std::string& id : pool) {
    if (static_cast<int64_t>(run.shop_cards.size()) >= SHOP_CARD_COUNT) break;
    if (std::find(run.shop_cards.begin(), run.shop_cards.end(), id) != run.shop_cards.end()) continue;
    // The price goes first: the size before the card is added is the slot the card will take.
    run.shop_prices.push_back(price_for_slot(g, run.shop_cards.size(), id));
    run.shop_cards.push_back(id);
    run.shop_sold.push_back(false);
  }
}

void render_shop(Game& g) {
  // Has to come first: the loop below reads price and sold flag by the card's index without a
  // range check.
  ensure_shop_inventory(g);
  RunState& run = g.run;
  discover_character_cards(g, run.shop_cards);
  log_info("screen: {}", screen_id_name(ScreenId::shop));
  g.shell.current_screen = ScreenId::shop;
  clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;
  add_header(g, "断笔商亭", "这里的一切都明码标价");

  Game* game = &g;
  for (size_t i = 0; i < run.shop_cards.size(); ++i) {
    const auto index = static_cast<int64_t>(i);
    const int64_t price = run.shop_prices[i];
    const bool affordable = run.gold >= 0 && run.gold >= price;
    const float x = shop_card_left(index, static_cast<int64_t>(run.shop_cards.size()));
    auto owned = make_card_button(g, make_card_entry(run.shop_cards[i]),
                                  [game, index] { request_buy_card(*game, index); });
    InkCardButton* card = root->add_child(std::move(owned));
    card->set_position(Vec2(x, SHOP_CARD_Y));
    card->set_meta("shop_card_index", index);
    card->set_disabled(run.shop_sold[i] || !affordable);
    if (run.shop_sold[i]) card->show_replacement_text(localize_text(g, "已售出"));
    add_label(g, format_text(localize_text(g, "%d 墨币"), {price}), Rect2(x, 380, 120, 34), 17,
              affordable ? Palette::GOLD : Palette::MUTED, HAlign::center)
        ->set_meta("shop_price_index", index);
  }

  add_panel(g, Rect2(320, 450, 640, 92), with_alpha(Palette::PAPER, 0.78f), with_alpha(Palette::INK, 0.4f),
            1);
  add_label(g, run.shop_remove_used ? "本商店的移除服务已使用" : "洗去一张牌，使牌组更精炼",
            Rect2(345, 465, 360, 58), 17, Palette::MUTED);
  const int64_t remove_price = shop_remove_price(g);
  const std::string remove_text = run.shop_remove_used
                                      ? localize_text(g, "移除 · 已使用")
                                      : format_text(localize_text(g, "移除 · %d"), {remove_price});
  Button* remove = add_button(
      g, remove_text, Rect2(730, 470, 195, 48),
      [game] { game->hooks.render_remove_card(*game, shop_remove_price(*game)); }, Palette::RED);
  remove->set_meta("shop_remove", true);
  // A deck of exactly SHOP_REMOVE_MIN_DECK cards blocks the service too, so a removal from here
  // cannot take it below that size.
  remove->set_disabled(run.shop_remove_used || run.gold < 0 || run.gold < remove_price ||
                       static_cast<int64_t>(run.deck.size()) <= SHOP_REMOVE_MIN_DECK);
  add_button(
      g, "离开商亭", Rect2(535, 590, 210, 48), [game] { finish_node(*game); }, Palette::INK)
      ->set_meta("shop_leave", true);
}

float shop_card_left(int64_t i, int64_t n) {
  // Centres the row on x = 640: with three cards the card centres fall on 390, 640 and 890,
  // whatever the card width.
  const float first = 640.0f - (CARD_SIZE.x + SHOP_CARD_SPACING * static_cast<float>(n - 1)) / 2.0f;
  return first + SHOP_CARD_SPACING * static_cast<float>(i);
}

void request_buy_card(Game& g, int64_t index) {
  const RunState& run = g.run;
  if (index < 0 || !in_offer(run, static_cast<size_t>(index))) return;
  const auto at = static_cast<size_t>(index);
  const Value* card = GameData::CARDS().find(run.shop_cards[at]);
  const std::string name = card ? localize_text(g, get_string(*card, "name")) : run.shop_cards[at];
  // The callback keeps the index, not the card, so buy_card reads the lists as they are once the
  // player confirms.
  request_card_action(
      g, CardActionRequester::buy_card, index, run.shop_prices[at],
      [index](Game& game) { buy_card(game, index); }, name);
}

void buy_card(Game& g, int64_t index) {
  RunState& run = g.run;
  if (index < 0 || !in_offer(run, static_cast<size_t>(index))) return;
  const auto at = static_cast<size_t>(index);
  const int64_t price = run.shop_prices[at];
  // Checked again because gold and sold flag may have changed between the request and the
  // confirmation. A price equal to the gold is accepted and leaves 0.
  if (run.shop_sold[at] || run.gold < 0 || run.gold < price) return;
  const std::string id = run.shop_cards[at];
  run.gold -= price;
  play_game_sfx(g, "coins");
  discover_character_cards(g, {id});
  run.deck.push_back(make_card_entry(id));
  // Set before render_shop, which draws the card as sold and disabled from this flag.
  run.shop_sold[at] = true;
  record_character_shop_purchase(g);
  achievement_record_run_state(g);
  render_shop(g);
}

void install_shop_pages(Game& g) {
  g.hooks.ensure_shop_inventory = [](Game& game) { ensure_shop_inventory(game); };
  g.hooks.render_remove_card = [](Game& game, int64_t cost) { render_remove_card(game, cost); };
}

}  // namespace qv

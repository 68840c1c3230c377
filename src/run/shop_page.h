#pragma once
// The shop node: five cards for sale and one card removal per visit. Its offer lives in the run
// (`shop_cards`, `shop_prices`, `shop_sold`, `shop_remove_used`) and is saved with it.

#include <cstdint>
#include <string_view>

namespace qv {

struct Game;

inline constexpr int64_t SHOP_CARD_COUNT = 5;
inline constexpr int64_t SHOP_REMOVE_BASE_PRICE = 60;
// A deck must hold more cards than this for the removal service.
inline constexpr int64_t SHOP_REMOVE_MIN_DECK = 5;

// Entering a shop node: a fresh offer and service, then the page.
void start_shop(Game& g);
// 95, 72 or 48 by rarity, at the current discount.
int64_t shop_card_price(const Game& g, std::string_view card_id);
int64_t shop_remove_price(const Game& g);
// Makes the offer whole: unknown and repeated ids dropped with their price and flag, the lists cut
// to five and parallel, missing or negative prices set, then refilled from the shuffled pool.
void ensure_shop_inventory(Game& g);
void render_shop(Game& g);
// The left edge of card `i` of `n`: 250 apart, the row centred on the page.
float shop_card_left(int64_t i, int64_t n);
// Opens the purchase confirmation of the card at `index`.
void request_buy_card(Game& g, int64_t index);
// Reached only through the confirmation; re-checks the index, the sold flag and the gold.
void buy_card(Game& g, int64_t index);

// Fills the restore's stocking slot and the removal page's slot.
void install_shop_pages(Game& g);

}  // namespace qv

/*
 * Draws a small set of rare cards, keeps their ids in the run and lets the player take one. The
 * stored ids are the only state between drawing, showing and taking, so the page can be rebuilt
 * from a saved run without a new draw. Taking a card empties the list before the node finishes.
 */
#include "run/event_offer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "combat_screen/ink_card_button.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "core/log.h"
#include "core/rng.h"
#include "game/game.h"
#include "profile/discovery.h"
#include "profile/unlocks.h"
#include "run/finish_node.h"
#include "shell/run_header.h"
#include "shell/screens.h"

namespace qv {

namespace {

constexpr size_t OFFER_SIZE = 3;
// Measured from one card's left edge to the next, not as the gap between them.
constexpr float OFFER_SPACING = 230.0f;
constexpr float OFFER_Y = 190.0f;
// What the auction took before the offer opened; paid back when there is nothing to offer.
constexpr int64_t AUCTION_PRICE = 70;

// With no rare card, the candidates of a "稀有" draw: the pool's "稀有" cards, else the whole pool.
std::vector<std::string> fallback_candidates(const Game& g) {
  const std::vector<std::string> pool =
      GameData::card_pool(g.run.selected_character, g.run.selected_archetype_id);
  std::vector<std::string> rare;
  for (const std::string& id : pool) {
    if (get_string(GameData::card_value(make_card_entry(id)), "rarity") == "稀有") rare.push_back(id);
  }
  return rare.empty() ? pool : rare;
}

}  // namespace

void start_event_card_offer(Game& g) {
  std::vector<std::string> pool =
      GameData::rare_card_pool(g.run.selected_character, g.run.selected_archetype_id);
  if (pool.empty()) pool = fallback_candidates(g);
  // Uses its own source, so the offer does not advance the run's g.shell.rng.
  shuffle_rng().shuffle(pool);
  // Cut after the shuffle, so each card of the pool can appear. The minimum keeps a pool of 2 at
  // 2; a plain resize to 3 would add an empty id.
  pool.resize(std::min(pool.size(), OFFER_SIZE));
  g.run.event_card_offers = pool;
  if (pool.empty()) {
    add_gold(g, AUCTION_PRICE, false);
    finish_node(g);
    return;
  }
  render_event_card_offer(g);
}

void render_event_card_offer(Game& g) {
  RunState& run = g.run;
  auto& offers = run.event_card_offers;
  // A saved id may no longer be in the card table, so the stored list itself is trimmed. The
  // button indices below then match what event_take_offered_card reads.
  offers.erase(std::remove_if(offers.begin(), offers.end(),
                              [](const std::string& id) { return !GameData::CARDS().find(id); }),
               offers.end());
  if (offers.empty()) {
    finish_node(g);
    return;
  }
  log_info("screen: {}", screen_id_name(ScreenId::event_offer));
  g.shell.current_screen = ScreenId::event_offer;
  clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;
  add_header(g, "无声拍卖", "选择 1 张角色稀有牌");
  const float n = static_cast<float>(offers.size());
  // Centres the row on x = 640. The last card starts n - 1 spacings after the first, so each
  // further card moves the start left by 115: a single card starts at 640 minus half its width,
  // and three start 230 further left.
  const float first_x = 640.0f - (CARD_SIZE.x + OFFER_SPACING * (n - 1)) / 2.0f;
  Game* game = &g;
  for (size_t i = 0; i < offers.size(); ++i) {
    const auto index = static_cast<int64_t>(i);
    auto card = make_card_button(g, make_card_entry(offers[i]),
                                 [game, index] { event_take_offered_card(*game, index); });
    card->set_position(Vec2(first_x + OFFER_SPACING * static_cast<float>(i), OFFER_Y));
    card->set_meta(EVENT_OFFER_INDEX, index);
    root->add_child(std::move(card));
  }
}

bool event_take_offered_card(Game& g, int64_t index) {
  RunState& run = g.run;
  if (g.shell.current_screen != ScreenId::event_offer) return false;
  if (index < 0 || index >= static_cast<int64_t>(run.event_card_offers.size())) return false;
  // A copy, because the list is cleared before the function ends.
  const std::string id = run.event_card_offers[static_cast<size_t>(index)];
  if (!GameData::CARDS().find(id)) return false;
  run.deck.push_back(make_card_entry(id));
  discover_character_card(g, id);
  // Emptied before the node finishes, so a repeated press finds no card at its index and is
  // refused.
  run.event_card_offers.clear();
  finish_node(g);
  return true;
}

}  // namespace qv

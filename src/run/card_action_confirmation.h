#pragma once
// The one modal confirmation in front of every lasting deck change outside combat: a purchase, a
// removal, an event's upgrade, duplicate or removal pick, and the event options that upgrade cards
// at random. At most one is open; a newer request replaces it and its callback never runs.
//
//   request_card_action(g, CardActionRequester::buy_card, i, price,
//                       [i](Game& game) { buy_card(game, i); }, card_name);
//   ...its "确认购买" runs confirm_card_action(g): close, then the callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/value.h"
#include "game/screen_id.h"

namespace qv {

class InkCardButton;
struct Game;

inline constexpr int CARD_ACTION_CONFIRM_DRAW_ORDER = 190;

// A card that only shows (the confirmations, the upgrade preview): never pressed, hovered or
// focused, not even with the joypad.
std::unique_ptr<InkCardButton> make_still_card(Game& g, const Value& entry);

// Opens the overlay. An open one is closed first, even when this request is refused: a deck index
// past the deck's end (any kind but "buy", whose index is into the shop's list) opens nothing.
// For "event_upgrade" `upgrade_confirm_overlay` points at it too, so every closer of the upgrade
// confirmation closes this one.
void show_card_action_confirmation(Game& g, std::string_view kind, int64_t index, int64_t cost,
                                   std::string_view title, std::string_view subtitle,
                                   std::function<void(Game&)> callback, std::string_view confirm_text);
// Takes the callback, closes the overlay, then runs the callback.
void confirm_card_action(Game& g);
// Frees the overlay at the end of the frame and resets the confirmation's fields.
void cancel_card_action_confirmation(Game& g);
bool card_action_confirmation_open(const Game& g);

// Everything that opens the confirmation, one row each.
enum class CardActionRequester {
  buy_card,                       // the shop's card, by its index in `shop_cards`
  remove_card,                    // the shop's removal service
  event_remove_card,              // the removal page of the sealed door
  event_pick_upgrade,             // pick modes "upgrade", "upgrade_attack", "upgrade_non_attack"
  event_pick_remove,              // pick modes that take a card away ("remove", ..., "sell")
  event_pick_duplicate_upgraded,  // pick mode "duplicate_upgraded"
  event_pick_at_once,             // "duplicate" and "transform": picked without a confirmation
  event_upgrade_action,           // "leak_upgrade", "spring_upgrade", "letter_basics"
};

// Where a card index of a request points.
enum class CardActionIndex { none, shop, deck };

struct CardActionRequest {
  CardActionRequester requester;
  std::string_view name;  // the operation that makes the request
  ScreenId screen;        // the page the request is valid on
  CardActionIndex index;  // what the index must be valid in
  bool pays;              // `gold` must cover the cost
  int64_t deck_above;     // the deck must hold more than this many cards (-1: any)
  std::string_view kind;  // "" = no confirmation, the callback runs at once
  std::string_view title;
  std::string_view subtitle;  // for a purchase, "%s" takes the card's name
  std::string_view confirm_text;
};

const CardActionRequest& card_action_request(CardActionRequester requester);
// The requester of an event pick mode; nullptr for a mode that opens nothing.
const CardActionRequest* card_pick_request(std::string_view pick_mode);
// The subtitle of an event option that upgrades cards without a pick; "" for any other action.
std::string_view event_upgrade_action_subtitle(std::string_view action);

// Checks the row's guard (screen, index, gold, deck size) and opens the confirmation, or runs the
// callback at once for a row without one. `subtitle_arg` fills a subtitle's "%s" (already
// localized); `subtitle` replaces the row's own when not empty (the event actions' sentences).
// Returns whether the request was accepted. Guards that need more than this (a pick's eligibility,
// a sold flag) are the requester's to check first.
bool request_card_action(Game& g, CardActionRequester requester, int64_t index, int64_t cost,
                         std::function<void(Game&)> on_confirm, std::string_view subtitle_arg = "",
                         std::string_view subtitle = "");

// Fills the shell's closer slot (the back chain's step and the upgrade confirmation's hand-over).
void install_card_action_confirmation(Game& g);

}  // namespace qv

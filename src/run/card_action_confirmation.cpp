/*
 * Checks a requested card action against the current screen, deck, shop and purse, then asks the
 * player to agree before it runs. A request is matched to a row of a constant table, which
 * supplies the checks and the wording; a row without a kind skips the question and runs its
 * callback at once. Otherwise an overlay is built and the callback waits in the screen fields
 * until one of two buttons ends it. Confirming and cancelling both go through the same teardown,
 * which resets those fields and the overlay references, so at most one confirmation is pending.
 */
#include "run/card_action_confirmation.h"

#include <array>
#include <utility>

#include "combat_screen/ink_card_button.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "core/text_format.h"
#include "core/value.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/controls/button.h"
#include "platform/controls/panel.h"
#include "shell/controller_devices.h"
#include "shell/localize_text.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

constexpr Vec2 PAGE_SIZE{1280, 720};
constexpr std::string_view REMOVE_TITLE = "确认删除卡牌";
constexpr std::string_view REMOVE_SUBTITLE = "这张牌将从牌组中永久移除，且操作无法撤销";
constexpr std::string_view UPGRADE_TITLE = "确认升级卡牌";

using R = CardActionRequester;
using I = CardActionIndex;

// A deck_above of -1 switches the deck size check off, and an empty kind means no overlay. The
// kind also selects the overlay's layout and accent: the upgraded duplicate shares "event_upgrade"
// to get the before-and-after view, though its title and button differ.
constexpr std::array<CardActionRequest, 8> REQUESTS{{
    {R::buy_card, "request_buy_card", ScreenId::shop, I::shop, true, -1, "buy", "确认购买卡牌",
     "购买「%s」后将加入牌组，且本次购买不可撤销", "确认购买"},
    {R::remove_card, "request_remove_card", ScreenId::remove, I::deck, true, 5, "remove_shop", REMOVE_TITLE,
     REMOVE_SUBTITLE, "确认删除"},
    {R::event_remove_card, "request_event_remove_card", ScreenId::event_remove, I::deck, false, -1,
     "remove_event", REMOVE_TITLE, REMOVE_SUBTITLE, "确认删除"},
    {R::event_pick_upgrade, "request_event_card_choice", ScreenId::event_choice, I::deck, false, -1,
     "event_upgrade", UPGRADE_TITLE, "升级后将永久写入本次攀登的牌组", "确认升级"},
    {R::event_pick_remove, "request_event_card_choice", ScreenId::event_choice, I::deck, false, -1,
     "event_remove", REMOVE_TITLE, REMOVE_SUBTITLE, "确认删除"},
    {R::event_pick_duplicate_upgraded, "request_event_card_choice", ScreenId::event_choice, I::deck, false,
     -1, "event_upgrade", "确认复制并升级", "将复制这张牌的升级版本加入牌组", "确认复制"},
    {R::event_pick_at_once, "request_event_card_choice", ScreenId::event_choice, I::deck, false, -1, "", "",
     "", ""},
    {R::event_upgrade_action, "request_event_upgrade_action", ScreenId::event, I::none, false, -1,
     "event_action", UPGRADE_TITLE, "", "确认升级"},
}};

struct PickModeRow {
  std::string_view mode;
  CardActionRequester requester;
};

// Several modes share one requester because only the wording and checks matter here; "sell" and
// "replace_basic", for instance, both ask the removal question.
constexpr std::array<PickModeRow, 12> PICK_MODES{{
    {"upgrade", R::event_pick_upgrade},
    {"upgrade_attack", R::event_pick_upgrade},
    {"upgrade_non_attack", R::event_pick_upgrade},
    {"remove", R::event_pick_remove},
    {"remove_skill", R::event_pick_remove},
    {"remove_basic", R::event_pick_remove},
    {"remove_highest", R::event_pick_remove},
    {"replace_basic", R::event_pick_remove},
    {"sell", R::event_pick_remove},
    {"duplicate_upgraded", R::event_pick_duplicate_upgraded},
    {"duplicate", R::event_pick_at_once},
    {"transform", R::event_pick_at_once},
}};

struct ActionSubtitle {
  std::string_view action;
  std::string_view subtitle;
};

// These sentences are display text only: the amounts in them are not charged or checked here, so
// they must be kept in step with the code that applies the action.
constexpr std::array<ActionSubtitle, 3> UPGRADE_ACTIONS{{
    {"leak_upgrade", "失去 8 点生命，并随机升级 2 张未强化牌。"},
    {"spring_upgrade", "支付 40 墨币，并随机升级 2 张未强化牌。"},
    {"letter_basics", "最大生命减少 5，并升级所有基础牌。"},
}};

// The deck size is cast to signed so that a negative index is compared as negative instead of
// wrapping to a huge value.
bool valid_deck_index(const Game& g, int64_t index) {
  return index >= 0 && index < static_cast<int64_t>(g.run.deck.size());
}

// A card shown on the overlay.
void add_still_card(Game& g, const Value& entry, Vec2 at, Control* parent) {
  auto card = make_still_card(g, entry);
  card->set_name("ConfirmCard");
  card->set_position(at);
  parent->add_child(std::move(card));
}

}  // namespace

// An overlay already queued for deletion counts as closed, even while its node still exists.
bool card_action_confirmation_open(const Game& g) {
  const Control* overlay = g.screen_refs.card_action_confirm_overlay.get();
  return overlay && !overlay->is_queued_for_deletion();
}

void show_card_action_confirmation(Game& g, std::string_view kind, int64_t index, int64_t cost,
                                   std::string_view title, std::string_view subtitle,
                                   std::function<void(Game&)> callback, std::string_view confirm_text) {
  // A new question replaces a pending one, whose callback is dropped without being run.
  if (g.screen_refs.card_action_confirm_overlay.is_valid()) cancel_card_action_confirmation(g);
  g.hooks.hide_card_keyword_help(g);
  // For "buy" the index points into the shop's cards, so the deck's size says nothing about it.
  // Returning here leaves no confirmation open, since the earlier one has just been cancelled.
  if (index >= 0 && kind != "buy" && index >= static_cast<int64_t>(g.run.deck.size())) return;
  Control* root = g.nodes.root.get();
  if (!root) return;

  ScreenFields& s = g.screens;
  s.card_action_confirm_kind = std::string(kind);
  s.card_action_confirm_index = index;
  s.card_action_confirm_cost = cost;
  s.card_action_confirm_callback = std::move(callback);

  auto* overlay = root->make_child<Control>("CardActionConfirmation");
  overlay->set_rect(Rect2(Vec2(0, 0), PAGE_SIZE));
  // The overlay spans the whole page and stops the mouse, which keeps clicks from reaching the
  // screen beneath; the shade above it ignores the mouse and only darkens.
  overlay->set_mouse_filter(MouseFilter::stop);
  overlay->set_z_index(CARD_ACTION_CONFIRM_DRAW_ORDER);
  overlay->set_meta("card_action_kind", std::string(kind));
  g.screen_refs.card_action_confirm_overlay = overlay;
  // The upgrade question is reachable through a second reference as well, which the teardown has
  // to clear too.
  if (kind == "event_upgrade") g.screen_refs.upgrade_confirm_overlay = overlay;

  auto* shade = overlay->make_child<ColorRect>(with_alpha(Palette::INK, 0.42f));
  shade->set_name("CardActionShade");
  shade->set_rect(Rect2(Vec2(0, 0), PAGE_SIZE));
  shade->set_mouse_filter(MouseFilter::ignore);

  const Color accent = (kind == "buy" || kind == "event_action") ? Palette::GOLD : Palette::RED;
  add_panel(g, Rect2(220, 82, 840, 548), with_alpha(Palette::PAPER, 0.98f), with_alpha(Palette::INK, 0.62f),
            2, overlay);
  add_label(g, title, Rect2(300, 108, 680, 42), 28, Palette::INK, HAlign::center, overlay);
  add_label(g, subtitle, Rect2(310, 150, 660, 34), 15, Palette::MUTED, HAlign::center, overlay);

  if (kind == "event_upgrade") {
    const Value& entry = g.run.deck[static_cast<size_t>(index)];
    Value upgraded = entry;
    // The right-hand card is the same entry with its upgraded flag set, so the player compares
    // both forms side by side.
    upgraded["upgraded"] = true;
    add_label(g, "升级前", Rect2(350, 190, 180, 28), 16, Palette::MUTED, HAlign::center, overlay);
    add_label(g, "升级后", Rect2(750, 190, 180, 28), 16, Palette::BLUE_GRAY, HAlign::center, overlay);
    add_still_card(g, entry, Vec2(380, 230), overlay);
    add_still_card(g, upgraded, Vec2(780, 230), overlay);
    add_label(g, "→", Rect2(560, 290, 160, 72), 52, Palette::GOLD, HAlign::center, overlay);
  } else if (index >= 0) {
    Value entry;
    if (kind == "buy") {
      const auto& cards = g.run.shop_cards;
      // An index past the shop's list gives an entry with an empty id instead of reading beyond
      // the end.
      entry = make_card_entry(index < static_cast<int64_t>(cards.size()) ? cards[static_cast<size_t>(index)]
                                                                         : std::string());
    } else {
      entry = g.run.deck[static_cast<size_t>(index)];
    }
    // An id missing from the card table shows no card, but the question is still asked.
    if (GameData::CARDS().find(get_string(entry, "id"))) add_still_card(g, entry, Vec2(580, 218), overlay);
  }
  // Actions that don't pay arrive with a cost of 0, so neither they nor a free purchase show a
  // price line.
  if (cost > 0) {
    add_label(g, format_text(localize_text(g, "支付 %d 墨币"), {cost}), Rect2(400, 410, 480, 32), 18, accent,
              HAlign::center, overlay);
  }
  Game* game = &g;
  Button* confirm = add_button(
      g, confirm_text, Rect2(580, 535, 180, 52), [game] { confirm_card_action(*game); }, accent, overlay, 18);
  if (confirm) confirm->set_meta("card_action_confirm", true);
  Button* cancel = add_button(
      g, "取消", Rect2(365, 535, 150, 52), [game] { cancel_card_action_confirmation(*game); }, Palette::MUTED,
      overlay, 18);
  if (cancel) cancel->set_meta("card_action_cancel", true);
}

// The callback is moved out first because the teardown clears the stored one. It runs last, when
// the fields are already reset, so it can open another confirmation without having it torn down;
// it must carry its own index and cost, as the stored ones are -1 and 0 by then.
void confirm_card_action(Game& g) {
  std::function<void(Game&)> callback = std::move(g.screens.card_action_confirm_callback);
  cancel_card_action_confirmation(g);
  if (callback) callback(g);
}

void cancel_card_action_confirmation(Game& g) {
  Control* overlay = g.screen_refs.card_action_confirm_overlay.get();
  // Deletion is queued, not immediate, because this also runs from the press handlers of buttons
  // inside the overlay.
  if (overlay) overlay->queue_free();
  // The upgrade reference is dropped only if it names this same overlay.
  if (overlay && g.screen_refs.upgrade_confirm_overlay.get() == overlay)
    g.screen_refs.upgrade_confirm_overlay = {};
  g.screen_refs.card_action_confirm_overlay = {};
  ScreenFields& s = g.screens;
  s.card_action_confirm_kind.clear();
  s.card_action_confirm_index = -1;
  s.card_action_confirm_cost = 0;
  s.card_action_confirm_callback = nullptr;
}

// The reference points into the constant table, so callers may keep it. A requester without a row
// would get the first one, the purchase.
const CardActionRequest& card_action_request(CardActionRequester requester) {
  for (const CardActionRequest& row : REQUESTS)
    if (row.requester == requester) return row;
  return REQUESTS.front();
}

// Returns null for a mode that isn't listed, so callers must test the result.
const CardActionRequest* card_pick_request(std::string_view pick_mode) {
  for (const PickModeRow& row : PICK_MODES)
    if (row.mode == pick_mode) return &card_action_request(row.requester);
  return nullptr;
}

// An unknown action gives an empty text, which makes request_card_action refuse the upgrade
// action.
std::string_view event_upgrade_action_subtitle(std::string_view action) {
  for (const ActionSubtitle& row : UPGRADE_ACTIONS)
    if (row.action == action) return row.subtitle;
  return "";
}

// Returns false, leaving the callback unrun, when a check fails. True means the request was
// accepted, not that the player has agreed: the callback may still be waiting behind the overlay.
// With a price of 40, a purse of 39 is refused and one of 40 passes.
bool request_card_action(Game& g, CardActionRequester requester, int64_t index, int64_t cost,
                         std::function<void(Game&)> on_confirm, std::string_view subtitle_arg,
                         std::string_view subtitle) {
  const CardActionRequest& row = card_action_request(requester);
  const RunState& run = g.run;
  if (g.shell.current_screen != row.screen) return false;
  switch (row.index) {
    case CardActionIndex::none:
      // Whatever index the caller gave is replaced by -1, which makes the overlay show no card.
      index = -1;
      break;
    case CardActionIndex::deck:
      if (!valid_deck_index(g, index)) return false;
      break;
    case CardActionIndex::shop: {
      const auto at = static_cast<size_t>(index);
      // The three shop lists are read in parallel, so the slot must exist in each of them and
      // still be unsold.
      if (index < 0 || at >= run.shop_cards.size() || at >= run.shop_prices.size() ||
          at >= run.shop_sold.size() || run.shop_sold[at]) {
        return false;
      }
      break;
    }
  }
  // A negative purse refuses every payment, a free one included.
  if (row.pays && (run.gold < 0 || run.gold < cost)) return false;
  // The deck must be strictly larger than the limit: with 5, a deck of five cards is refused and
  // one of six passes.
  if (row.deck_above >= 0 && static_cast<int64_t>(run.deck.size()) <= row.deck_above) return false;
  if (row.requester == CardActionRequester::event_upgrade_action && subtitle.empty()) return false;
  if (row.kind.empty()) {
    if (on_confirm) on_confirm(g);
    return true;
  }
  // The caller's subtitle wins over the row's. Localizing comes before formatting so that the
  // lookup sees the pattern with its "%s", not a text that already holds a card's name.
  std::string shown_subtitle = localize_text(g, subtitle.empty() ? row.subtitle : subtitle);
  if (!subtitle_arg.empty()) shown_subtitle = format_text(shown_subtitle, {std::string(subtitle_arg)});
  show_card_action_confirmation(g, row.kind, index, row.pays ? cost : 0, row.title, shown_subtitle,
                                std::move(on_confirm), row.confirm_text);
  return true;
}

// Lets code that knows only the hooks table close the confirmation.
void install_card_action_confirmation(Game& g) {
  g.hooks.cancel_card_action_confirmation = [](Game& game) { cancel_card_action_confirmation(game); };
}

// Builds a normal card button and then takes away mouse, focus and controller navigation, so it
// serves purely as a picture and the overlay's buttons remain the only choices.
std::unique_ptr<InkCardButton> make_still_card(Game& g, const Value& entry) {
  auto card = make_card_button(g, entry);
  card->set_mouse_filter(MouseFilter::ignore);
  card->set_focus_mode(FocusMode::none);
  card->set_meta(CONTROLLER_FOCUS_EXCLUDED, true);
  return card;
}

}  // namespace qv

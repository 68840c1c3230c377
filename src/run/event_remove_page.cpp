/*
 * Shows the whole deck as a card grid, passes a clicked card's deck index to a confirmation, and
 * on confirming erases that entry and finishes the node.
 */
#include "run/event_remove_page.h"

#include <vector>

#include "core/log.h"
#include "game/game.h"
#include "run/card_action_confirmation.h"
#include "run/event_card_choice.h"
#include "run/finish_node.h"
#include "shell/run_header.h"
#include "shell/screens.h"

namespace qv {

void render_event_remove(Game& g) {
  if (g.run.deck.empty()) {
    finish_node(g);
    return;
  }
  log_info("screen: {}", screen_id_name(ScreenId::event_remove));
  g.shell.current_screen = ScreenId::event_remove;
  clear_screen(g);
  add_header(g, "选择遗忘的牌", "门缝中传来纸张翻动的声音");
  // The grid takes deck positions, so listing 0 to size - 1 offers every card, copies included.
  std::vector<int64_t> all(g.run.deck.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int64_t>(i);
  add_event_card_grid(g, all, EVENT_REMOVE_INDEX, request_event_remove_card);
}

void request_event_remove_card(Game& g, int64_t index) {
  request_card_action(g, CardActionRequester::event_remove_card, index, 0,
                      [index](Game& game) { event_remove_card(game, index); });
}

bool event_remove_card(Game& g, int64_t index) {
  // Checked at confirmation because the index must fit the deck as it is then.
  if (index < 0 || index >= static_cast<int64_t>(g.run.deck.size())) return false;
  g.run.deck.erase(g.run.deck.begin() + static_cast<std::ptrdiff_t>(index));
  finish_node(g);
  return true;
}

}  // namespace qv

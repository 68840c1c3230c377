/*
 * Connects the run's pages to the hooks through which the rest of the game opens them, so callers
 * need no direct link to the pages. The screen hook is a chain: ids listed here open a run page,
 * and the others go to the handler that was installed before. The installation must therefore run
 * after that handler is in place.
 */
#include "run/run_screens.h"

#include <memory>

#include "content/game_data.h"
#include "game/game.h"
#include "run/card_action_confirmation.h"
#include "run/combat_victory.h"
#include "run/deck_page.h"
#include "run/event_card_choice.h"
#include "run/event_offer.h"
#include "run/event_page.h"
#include "run/event_relic_trade.h"
#include "run/event_remove_page.h"
#include "run/map_page.h"
#include "run/map_vote.h"
#include "run/node_entry.h"
#include "run/relic_strip.h"
#include "run/rest_page.h"
#include "run/reward_page.h"
#include "run/shop_page.h"
#include "run/upgrade_page.h"
#include "shell/localize_text.h"
#include "shell/trait_icon.h"

namespace qv {

void install_run_screens(Game& g) {
  auto previous = g.hooks.render_screen;
  // The earlier handler is kept as a copy, because the slot is overwritten by this very lambda;
  // calling the slot from the default case would recurse without end.
  g.hooks.render_screen = [previous](Game& game, ScreenId id) {
    switch (id) {
      case ScreenId::map:
        return render_map(game);
      case ScreenId::deck:
        return show_deck(game);
      case ScreenId::reward:
        return render_reward(game);
      case ScreenId::rest:
        return render_rest(game);
      case ScreenId::shop:
        return render_shop(game);
      case ScreenId::event:
        return render_event(game);
      case ScreenId::upgrade:
        return render_upgrade(game);
      case ScreenId::event_choice:
        return render_event_card_choice(game);
      case ScreenId::event_offer:
        return render_event_card_offer(game);
      case ScreenId::event_relic_choice:
        return render_event_relic_choice(game);
      case ScreenId::event_remove:
        return render_event_remove(game);
      default:
        // With no earlier handler, an id not listed above draws nothing.
        if (previous) previous(game, id);
    }
  };
  g.hooks.render_reward = [](Game& game) { render_reward(game); };
  g.hooks.show_deck = [](Game& game) { show_deck(game); };
  g.hooks.add_run_relic_display = [](Game& game) { add_run_relic_display(game); };
  g.hooks.sync_multiplayer_progress = [](Game& game) { sync_multiplayer_progress(game); };
  Game* game = &g;
  // The factory takes no argument, so it keeps a pointer to the game, which has to outlive the
  // hook.
  g.hooks.make_map_vote_controller = [game]() -> std::unique_ptr<Node> {
    return std::make_unique<MapVoteController>(*game);
  };
  // The header's trait badge: the character's passive picture with its tooltip.
  g.hooks.add_passive_icon = [](Game& game, float x, float y, float size) {
    return add_passive_icon(game, game.run.selected_character, Vec2(x, y), nullptr, size);
  };
  install_card_action_confirmation(g);
  install_upgrade_page(g);
  install_shop_pages(g);
  set_combat_outcomes(&run_outcomes());
}

}  // namespace qv

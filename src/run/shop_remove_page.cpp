/*
 * Draws the deck as a grid of card buttons and, once a card is picked and confirmed, takes it out
 * for gold. Each button carries its deck index and the price given to render_remove_card through
 * the confirmation into remove_card, so the price charged is the one the page was opened with. The
 * run's shop_remove_used flag ends the service, and all three functions test it first.
 */
#include "run/shop_remove_page.h"

#include "combat_screen/ink_card_button.h"
#include "core/log.h"
#include "game/game.h"
#include "game/presentation.h"
#include "platform/controls/box_container.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/scroll_container.h"
#include "run/card_action_confirmation.h"
#include "run/shop_page.h"
#include "shell/run_header.h"
#include "shell/screens.h"
#include "shell/widget_kit.h"

namespace qv {

void render_remove_card(Game& g, int64_t cost) {
  if (g.run.shop_remove_used) {
    render_shop(g);
    return;
  }
  log_info("screen: {}", screen_id_name(ScreenId::remove));
  g.shell.current_screen = ScreenId::remove;
  clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;
  add_header(g, "选择洗去的牌", "移除后无法找回");
  Game* game = &g;
  add_button(
      g, "取消", Rect2(1050, 650, 190, 42), [game] { render_shop(*game); }, Palette::MUTED)
      ->set_meta("remove_cancel", true);
  auto* scroll = root->make_child<ScrollContainer>();
  scroll->set_name("RemoveScroll");
  scroll->set_rect(Rect2(64, 112, 1152, 520));
  scroll->set_horizontal_scroll_mode(ScrollMode::disabled);
  auto* grid = scroll->make_child<GridContainer>();
  grid->set_name("RemoveGrid");
  grid->set_columns(5);
  grid->add_theme_constant_override("h_separation", 15);
  grid->add_theme_constant_override("v_separation", 15);
  for (size_t i = 0; i < g.run.deck.size(); ++i) {
    const auto index = static_cast<int64_t>(i);
    auto card =
        make_card_button(g, g.run.deck[i], [game, index, cost] { request_remove_card(*game, index, cost); });
    card->set_meta("remove_card_index", index);
    grid->add_child(std::move(card));
  }
}

void request_remove_card(Game& g, int64_t index, int64_t cost) {
  if (g.run.shop_remove_used) return;
  request_card_action(g, CardActionRequester::remove_card, index, cost,
                      [index, cost](Game& game) { remove_card(game, index, cost); });
}

void remove_card(Game& g, int64_t index, int64_t cost) {
  RunState& run = g.run;
  // The deck must be above the minimum before the removal: six cards pass and leave five, while
  // five are refused. Nothing has changed at this return, so a refusal costs no gold.
  if (run.shop_remove_used || index < 0 || index >= static_cast<int64_t>(run.deck.size()) || run.gold < 0 ||
      run.gold < cost || static_cast<int64_t>(run.deck.size()) <= SHOP_REMOVE_MIN_DECK) {
    return;
  }
  run.gold -= cost;
  // The erase moves later cards down one place, so indexes held by the grid's buttons no longer
  // fit; with the flag set, their callbacks do nothing.
  run.deck.erase(run.deck.begin() + index);
  run.shop_remove_used = true;
  play_game_sfx(g, "card_remove");
  render_shop(g);
}

}  // namespace qv

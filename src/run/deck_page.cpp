/*
 * Builds the deck page from scratch on each visit: a header, a button back to the map, and a
 * scrolling grid filled from the run's deck.
 */
#include "run/deck_page.h"

#include "combat_screen/card_cost_display.h"
#include "combat_screen/ink_card_button.h"
#include "core/log.h"
#include "game/game.h"
#include "platform/controls/box_container.h"
#include "platform/controls/scroll_container.h"
#include "run/map_page.h"
#include "shell/run_header.h"
#include "shell/screens.h"
#include "shell/widget_kit.h"

namespace qv {

// The screen id is set before clear_screen, so the teardown already sees the deck page as current.
// Without a root nothing is built.
void show_deck(Game& g) {
  log_info("screen: {}", screen_id_name(ScreenId::deck));
  g.shell.current_screen = ScreenId::deck;
  clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;
  add_header(g, "行囊中的牌", "强化后的牌会保留至本次攀登结束");
  Game* game = &g;
  add_button(
      g, "返回塔图", Rect2(Vec2(1050, 650), Vec2(190, 42)), [game] { render_map(*game); }, Palette::INK);
  auto* scroll = root->make_child<ScrollContainer>();
  scroll->set_name("DeckScroll");
  scroll->set_rect(Rect2(62, 112, 1156, 515));
  scroll->set_horizontal_scroll_mode(ScrollMode::disabled);
  auto* grid = scroll->make_child<GridContainer>();
  grid->set_name("DeckGrid");
  // Horizontal scrolling is off, so five columns must fit: four gaps of 16 leave (1156 - 64) / 5,
  // about 218 units per card.
  grid->set_columns(5);
  grid->add_theme_constant_override("h_separation", 16);
  grid->add_theme_constant_override("v_separation", 16);
  for (const Value& entry : g.run.deck) grid->add_child(make_readonly_card(g, entry));
}

}  // namespace qv

#include "combat_screen/combat_presentation.h"

#include <map>
#include <memory>
#include <string>

#include "combat/combat_page.h"
#include "combat_screen/card_keywords.h"
#include "combat_screen/combat_choice_overlay.h"
#include "combat_screen/combat_page.h"
#include "combat_screen/pile_viewer.h"
#include "platform/controls/button.h"
#include "shell/localize_text.h"

namespace qv {

bool CombatPresentation::card_being_dragged(const Game& g) const {
  const Value& drag = g.screens.active_drag_data;
  return !drag.is_null() && !drag.empty();
}

void CombatPresentation::rebuild_combat_page(Game& g) {
  if (card_being_dragged(g)) {
    g.screens.combat_render_pending_after_drag = true;
    return;
  }
  g.screens.combat_render_pending_after_drag = false;
  build_combat_page(g);
}

void CombatPresentation::show_active_enemy_portrait(Game& g, int64_t index) {
  const auto& nodes = g.screen_refs.enemy_party_art_nodes;
  if (index < 0 || index >= static_cast<int64_t>(nodes.size())) return;
  if (Control* portrait = nodes[static_cast<size_t>(index)].get()) g.screen_refs.enemy_art_node = portrait;
}

void CombatPresentation::show_discard_pile_count(Game& g, int64_t count) {
  if (auto* button = dynamic_cast<Button*>(g.screen_refs.combat_discard_pile_button.get()))
    button->set_text(localize_text(g, "弃牌堆") + " " + std::to_string(count));
}

void CombatPresentation::show_combat_choice_overlay(Game& g) {
  build_combat_choice_overlay(g);
}

void CombatPresentation::close_combat_choice_overlay(Game& g) {
  free_combat_choice_overlay(g);
}

void install_combat_screen(Game& g) {
  // One presentation per game for the life of the process: the tree's nodes call it until the
  // game ends, and a game installed again (a test's next game at the same address) replaces it.
  static std::map<const Game*, std::unique_ptr<CombatPresentation>> presentations;
  auto& owned = presentations[&g];
  owned = std::make_unique<CombatPresentation>(g);
  g.presentation = owned.get();

  auto previous = g.hooks.render_screen;
  g.hooks.render_screen = [previous](Game& game, ScreenId id) {
    if (id == ScreenId::combat) {
      render_combat(game);
    } else if (previous) {
      previous(game, id);
    }
  };
  g.hooks.show_combat_deck = [](Game& game) { show_combat_deck(game); };
  g.hooks.hide_combat_deck = [](Game& game) { hide_combat_deck(game); };
  g.hooks.position_card_keyword_help = [](Game& game, Control& source) {
    position_card_keyword_help(game, source);
  };
  g.hooks.hide_card_keyword_help = [](Game& game) { hide_card_keyword_help(game); };
}

}  // namespace qv

/*
 * Turns one back request into at most one action by scanning an ordered table of predicate and
 * action pairs. The table is built once, on first use, and the first row whose predicate holds
 * acts and gives its name to the caller. Predicates only read the game state; actions work mostly
 * through g.hooks, apart from the pause menu functions called directly. Where several predicates
 * hold at once the earlier row wins, so moving a row changes what a back request does.
 */
#include "shell/back_chain.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "core/value.h"
#include "game/game.h"
#include "shell/pause_menu.h"

namespace qv {

namespace {

bool open(const Ref<Control>& overlay) {
  return overlay.is_valid();
}

bool on(const Game& g, std::initializer_list<ScreenId> screens) {
  return std::find(screens.begin(), screens.end(), g.shell.current_screen) != screens.end();
}

std::vector<BackChainStep> make_steps() {
  using G = const Game&;
  return {
      {"close_controller_bindings", [](G g) { return open(g.screen_refs.controller_binding_overlay); },
       [](Game& g) { g.hooks.close_controller_bindings(g); }},
      {"skip_opening_comic", [](G g) { return on(g, {ScreenId::opening_comic}); },
       [](Game& g) { g.hooks.skip_opening_comic(g); }},
      {"cancel_new_game_confirmation", [](G g) { return open(g.screen_refs.new_game_confirm_overlay); },
       [](Game& g) { g.hooks.cancel_new_game_confirmation(g); }},
      {"close_tower_choice", [](G g) { return open(g.screen_refs.tower_choice_overlay); },
       [](Game& g) { g.hooks.close_tower_choice(g); }},
      // Every kind of follow-up choice ends the request; only the discard-exhaust one can be let go.
      {"combat_choice", [](G g) { return open(g.screen_refs.combat_exhaust_choice_overlay); },
       [](Game& g) {
         // For another kind nothing is called, yet the step still counts as taken, so the request
         // cannot go on to open the pause menu over the choice.
         if (get_string(g.combat.pending_combat_choice, "kind") == "discard_exhaust")
           g.hooks.finish_discard_exhaust_choice(g);
       }},
      {"cancel_upgrade_confirmation", [](G g) { return open(g.screen_refs.upgrade_confirm_overlay); },
       [](Game& g) { g.hooks.cancel_upgrade_confirmation(g); }},
      {"cancel_card_action_confirmation", [](G g) { return open(g.screen_refs.card_action_confirm_overlay); },
       [](Game& g) { g.hooks.cancel_card_action_confirmation(g); }},
      {"hide_combat_deck", [](G g) { return open(g.screen_refs.deck_overlay); },
       [](Game& g) { g.hooks.hide_combat_deck(g); }},
      {"collection_page",
       [](G g) {
         return on(g, {ScreenId::collection, ScreenId::talent_collection, ScreenId::enemy_collection,
                       ScreenId::event_collection});
       },
       [](Game& g) {
         // One request undoes one level: with a card detail open the first closes it and stays on
         // the page, the second goes to the index, and hub_page leads on from there.
         if (open(g.screen_refs.collection_detail_overlay)) {
           g.hooks.hide_collection_card_detail(g);
         } else {
           g.hooks.render_screen(g, ScreenId::collection_index);
         }
       }},
      {"hub_page",
       [](G g) {
         return on(g, {ScreenId::collection_index, ScreenId::talent_tree, ScreenId::multiplayer_lobby});
       },
       [](Game& g) { g.hooks.render_screen(g, ScreenId::game_hub); }},
      {"game_hub", [](G g) { return on(g, {ScreenId::game_hub}); },
       [](Game& g) { g.hooks.render_screen(g, ScreenId::main_menu); }},
      {"pause_overlay", [](G g) { return open(g.screen_refs.pause_overlay); },
       [](Game& g) {
         // From the settings view the request only goes back to the pause menu; a further one
         // resumes the run.
         if (g.shell.pause_view == "settings") {
           show_pause_menu(g);
         } else {
           resume_game(g);
         }
       }},
      {"settings", [](G g) { return !g.run.run_active && on(g, {ScreenId::settings}); },
       [](Game& g) { g.hooks.render_screen(g, ScreenId::main_menu); }},
      {"difficulty_select", [](G g) { return !g.run.run_active && on(g, {ScreenId::difficulty_select}); },
       [](Game& g) { g.hooks.render_screen(g, ScreenId::character_select); }},
      {"buff_select", [](G g) { return !g.run.run_active && on(g, {ScreenId::buff_select}); },
       [](Game& g) {
         // The pending character wins while it is set. The copy keeps the name intact whatever the
         // hook does to g.run.
         const std::string character =
             g.run.pending_buff_character.empty() ? g.run.selected_character : g.run.pending_buff_character;
         g.hooks.render_difficulty_select(g, character);
       }},
      {"character_select", [](G g) { return !g.run.run_active && on(g, {ScreenId::character_select}); },
       [](Game& g) { g.hooks.render_screen(g, ScreenId::game_hub); }},
      {"deck", [](G g) { return g.run.run_active && on(g, {ScreenId::deck}); },
       [](Game& g) { g.hooks.render_screen(g, ScreenId::map); }},
      {"show_pause_menu",
       [](G g) {
         // As the last row it takes what the others left. While combat_animating is set it stands
         // aside, so a request that no earlier row took does nothing.
         return g.run.run_active && !g.combat.combat_animating &&
                !on(g, {ScreenId::main_menu, ScreenId::settings, ScreenId::ending});
       },
       [](Game& g) { show_pause_menu(g); }},
  };
}

}  // namespace

// The local static is filled on the first call and lives until the program ends, so callers may
// keep the reference.
const std::vector<BackChainStep>& back_chain_steps() {
  static const std::vector<BackChainStep> steps = make_steps();
  return steps;
}

std::string_view handle_pause_shortcut(Game& g) {
  for (const BackChainStep& step : back_chain_steps()) {
    if (!step.applies(g)) continue;
    step.act(g);
    // Stop after one action, because it may change the state that later predicates read. If the
    // scan went on after hide_combat_deck, the same request could also open the pause menu.
    return step.name;
  }
  return "";
}

}  // namespace qv

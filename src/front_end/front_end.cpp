/*
 * Connects the front end's pages and overlay operations to the game's hook table. A closure in the
 * screen slot builds the pages it knows and passes other ids to the renderer that held the slot
 * before, so installers stack and the latest one sees an id first. The other slots filled here are
 * plainly assigned, which replaces what they held.
 */
#include "front_end/front_end.h"

#include <functional>
#include <utility>

#include "front_end/buff_select.h"
#include "front_end/character_select.h"
#include "front_end/collection_pages.h"
#include "front_end/controller_bindings.h"
#include "front_end/controller_bindings_overlay.h"
#include "front_end/difficulty_select.h"
#include "front_end/forge_page.h"
#include "front_end/main_menu.h"
#include "front_end/opening_comic.h"
#include "front_end/run_intro.h"
#include "front_end/settings_file.h"
#include "front_end/settings_page.h"
#include "front_end/town_hub.h"
#include "game/game.h"
#include "shell/trait_icon.h"

namespace qv {

void install_front_end(Game& g) {
  // Taken out before the slot is overwritten below. The slot may be empty: the closure then
  // ignores ids it does not know, because it tests next before calling it.
  std::function<void(Game&, ScreenId)> next = std::move(g.hooks.render_screen);
  g.hooks.render_screen = [next = std::move(next)](Game& game, ScreenId id) {
    switch (id) {
      case ScreenId::main_menu:
        build_main_menu(game);
        return;
      case ScreenId::game_hub:
        render_game_hub(game);
        return;
      case ScreenId::opening_comic:
        // Draws the page index already stored, so coming through this slot does not restart the
        // comic; play_opening_comic is what sets the index back to 0.
        render_opening_comic_page(game);
        return;
      case ScreenId::run_intro:
        play_run_intro(game);
        return;
      case ScreenId::settings:
        render_settings(game);
        return;
      case ScreenId::character_select:
        render_character_select(game);
        return;
      case ScreenId::difficulty_select:
        render_difficulty_select(game, game.run.selected_character);
        return;
      case ScreenId::buff_select:
        // A pending character takes precedence; with none pending, the selected one is used. The
        // difficulty comes from the pending value in both cases.
        render_buff_select(game,
                           game.run.pending_buff_character.empty() ? game.run.selected_character
                                                                   : game.run.pending_buff_character,
                           game.run.pending_buff_difficulty);
        return;
      case ScreenId::talent_tree:
        render_meta_talent_tree(game);
        return;
      default:
        if (next) next(game, id);
        return;
    }
  };
  g.hooks.close_tower_choice = close_tower_choice;
  g.hooks.cancel_new_game_confirmation = cancel_new_game_confirmation;
  g.hooks.advance_opening_comic = advance_opening_comic;
  g.hooks.skip_opening_comic = skip_opening_comic;
  g.hooks.stop_opening_comic = stop_opening_comic;
  g.hooks.load_settings = load_settings;
  g.hooks.save_settings = save_settings;
  g.hooks.build_settings_controls = build_settings_controls;
  g.hooks.controller_action_for_button = controller_action_for_button;
  g.hooks.bind_controller_button = bind_controller_button;
  g.hooks.show_controller_bindings = show_controller_bindings;
  g.hooks.close_controller_bindings = close_controller_bindings;
  g.hooks.cycle_character_preview = cycle_character_preview;
  g.hooks.render_difficulty_select = [](Game& game, const std::string& character) {
    render_difficulty_select(game, character);
  };
  // Adapts the slot's x, y and size to the widget's signature. The character is read when the icon
  // is made, not at install, so a later selection is respected.
  g.hooks.add_passive_icon = [](Game& game, float x, float y, float size) {
    return add_passive_icon(game, game.run.selected_character, Vec2(x, y), nullptr, size);
  };
  g.hooks.update_meta_talent_preview_pointer = update_meta_talent_preview_pointer;
  // The library's five screens wrap the slot filled above.
  install_collection_pages(g);
}

}  // namespace qv

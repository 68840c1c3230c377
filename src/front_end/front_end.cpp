#include "front_end/front_end.h"

#include <functional>
#include <utility>

#include "front_end/main_menu.h"
#include "front_end/opening_comic.h"
#include "front_end/run_intro.h"
#include "front_end/town_hub.h"
#include "game/game.h"

namespace qv {

void install_front_end(Game& g) {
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
        render_opening_comic_page(game);
        return;
      case ScreenId::run_intro:
        play_run_intro(game);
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
}

}  // namespace qv

/*
 * Turns a chosen map node into run progress and the screen that belongs to it. In co-op the choice
 * goes to the vote first, and progress moves once multiplayer_applying_node is set. The type
 * stored in the map decides the screen, not the argument.
 */
#include "run/node_entry.h"

#include <string>

#include "combat/combat_start.h"
#include "core/log.h"
#include "game/game.h"
#include "game/services.h"
#include "game/tower_map.h"
#include "platform/task.h"
#include "run/finish_node.h"
#include "run/map_vote.h"
#include "run/rest_page.h"
#include "run/shop_page.h"
#include "shell/screens.h"
#include "shell/widget_kit.h"

namespace qv {

void enter_node(Game& g, int64_t row, int64_t col, std::string_view /*node_type*/) {
  MapVoteController* vote = map_vote(g);
  if (is_multiplayer(g) && !g.multiplayer.multiplayer_applying_node) {
    if (vote) vote->select(row, col);
    return;
  }
  if (!vote || !vote->valid_choice(row, col)) return;
  std::string type = TowerMapView(g.run.tower_map).type(row, col);
  g.run.path_taken.push_back(col);
  g.run.current_col = col;
  g.run.current_row += 1;
  g.services->record_floor_reached(g.run.current_row);
  // The replacement comes before the rest check, so a node with an unknown type can also use up
  // next_combat_becomes_rest.
  if (map_node_name(type).empty()) {
    log_warning("Unknown map node type: {}", type);
    type = "combat";
  }
  if (type == "combat" && g.run.next_combat_becomes_rest) {
    g.run.next_combat_becomes_rest = false;
    render_rest(g);
    return;
  }
  if (type == "rest") return render_rest(g);
  if (type == "shop") return start_shop(g);
  if (type == "event") return start_event(g);
  // The fight outlives the map page; the scheduler keeps it until it ends.
  spawn(start_combat(g, type));
}

}  // namespace qv

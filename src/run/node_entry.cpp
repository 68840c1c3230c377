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
#include "shell/screens.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// A node page of its own is still to come: the blank page and a way back to the map.
void leave_only_page(Game& g, ScreenId id) {
  log_info("screen: {}", screen_id_name(id));
  g.shell.current_screen = id;
  clear_screen(g);
  Game* game = &g;
  add_button(
      g, "离开", Rect2(Vec2(535, 574), Vec2(210, 48)), [game] { finish_node(*game); }, Palette::MUTED);
}

}  // namespace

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

void render_rest(Game& g) {
  leave_only_page(g, ScreenId::rest);
}

void start_shop(Game& g) {
  leave_only_page(g, ScreenId::shop);
}

}  // namespace qv

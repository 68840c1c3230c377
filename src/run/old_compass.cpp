/*
 * Turns fights of the row to be entered next into rest sites in the stored map. enter_node reads
 * the type from that map, so the change takes effect on entry.
 */
#include "run/old_compass.h"

#include "core/log.h"
#include "game/game.h"
#include "game/tower_map.h"
#include "run/map_vote.h"

namespace qv {

int64_t apply_old_compass(Game& g) {
  const int64_t row = g.run.current_row;
  const TowerMapView view(g.run.tower_map);
  MapVoteController* vote = map_vote(g);
  // A row past the end of the map rewrites nothing and reports 0.
  if (!vote || row < 0 || row >= view.row_count()) return 0;
  int64_t rewritten = 0;
  for (int64_t col = 0; col < view.node_count(row); ++col) {
    const std::string type = view.type(row, col);
    if ((type != "combat" && type != "elite") || !vote->valid_choice(row, col)) continue;
    g.run.tower_map[static_cast<size_t>(row)][static_cast<size_t>(col)]["type"] = "rest";
    ++rewritten;
  }
  if (rewritten > 0) log_info("Old compass turned {} fights of row {} into rest sites", rewritten, row);
  return rewritten;
}

}  // namespace qv

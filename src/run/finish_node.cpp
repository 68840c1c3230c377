/*
 * Pays promised ink, records the run for achievements, draws the map and, outside multiplayer,
 * saves the run last so the save includes the payment.
 */
#include "run/finish_node.h"

#include <algorithm>

#include "game/game.h"
#include "profile/discovery.h"
#include "profile/ink_drops.h"
#include "profile/unlocks.h"
#include "run/map_page.h"
#include "profile/achievement_glue.h"

namespace qv {

void finish_node(Game& g) {
  RunState& run = g.run;
  if (run.event_ink_reward_pending > 0) {
    run.last_reward_ink_drops = add_ink_drops(g, run.event_ink_reward_pending);
    // Cleared before the save, so finishing another node does not pay it twice.
    run.event_ink_reward_pending = 0;
    const int64_t chapter = std::clamp<int64_t>(std::max<int64_t>(0, run.current_row - 1) / 19, 0, 4);
    auto& used = run.talent_extra_event_chapters_used;
    if (std::find(used.begin(), used.end(), chapter) == used.end()) used.push_back(chapter);
  }
  achievement_record_run_state(g);
  render_map(g);
  if (!is_multiplayer(g)) g.hooks.save_run_game(g);
}

}  // namespace qv

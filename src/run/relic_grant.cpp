/*
 * Draws cards for offers and hands out relics. The card draw uses the process-wide shuffle source,
 * while the relic draw uses the game's own rng and applies at once what the relic changes on
 * pickup.
 */
#include "run/relic_grant.h"

#include <algorithm>

#include "combat/block_heal.h"
#include "content/game_data.h"
#include "core/rng.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"
#include "profile/discovery.h"
#include "profile/ink_drops.h"
#include "profile/unlocks.h"
#include "profile/achievement_glue.h"
#include "run/old_compass.h"
#include "shell/difficulty_scaling.h"

namespace qv {

std::vector<std::string> pick_unique_cards(Game& g, int64_t n) {
  std::vector<std::string> pool = GameData::card_pool(g.run.selected_character, g.run.selected_archetype_id);
  shuffle_rng().shuffle(pool);
  // A negative n gives an empty list, and n = 8 on a pool of 5 gives all 5.
  pool.resize(static_cast<size_t>(std::clamp<int64_t>(n, 0, static_cast<int64_t>(pool.size()))));
  return pool;
}

std::string grant_random_relic(Game& g) {
  std::vector<std::string> candidates;
  for (const auto& [id, row] : GameData::RELICS()) {
    if (!has_relic(g, id)) candidates.push_back(id);
  }
  if (candidates.empty()) {
    add_gold(g, event_gold_reward_with_bonus(g, 75));
    return "";
  }
  const std::string id = candidates[static_cast<size_t>(
      g.shell.rng.randi_range(0, static_cast<int64_t>(candidates.size()) - 1))];
  g.run.relics.push_back(id);
  play_game_sfx(g, "relic");
  g.services->record_relic_obtained();
  discover_relic(g, id);
  if (id == "red_seal") {
    // The maximum rises before the heal to leave room for it: 70 of 70 becomes 70 of 80, then 10
    // points are given.
    g.run.player_max_hp += 10;
    heal_player_outside_combat(g, 10);
  }
  if (id == "old_compass") apply_old_compass(g);
  achievement_record_run_state(g);
  return id;
}

}  // namespace qv

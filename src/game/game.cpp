/*
 * Implements the combat reset and small state queries as free functions over Game.
 */
#include "game/game.h"

#include <algorithm>

namespace qv {

void reset_combat_state(Game& g) {
  // Copied out first, because the fresh group would restart it at 0 and repeat party tokens.
  const int64_t serial = g.combat.enemy_party_serial;
  g.combat = CombatState{};
  g.combat.enemy_party_serial = serial;
}

int64_t priest_faith(const Game& g) {
  return g.combat.priest_faith_active ? g.run.player_hp : g.combat._priest_faith;
}

void set_priest_faith(Game& g, int64_t value) {
  // With faith active, writing -3 stores 0 and also sets player_hp to 0.
  g.combat._priest_faith = std::max<int64_t>(0, value);
  if (g.combat.priest_faith_active) g.run.player_hp = g.combat._priest_faith;
}

bool has_relic(const Game& g, std::string_view relic_id) {
  return std::find(g.run.relics.begin(), g.run.relics.end(), relic_id) != g.run.relics.end();
}

}  // namespace qv

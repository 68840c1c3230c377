/*
 * Condenses this member's combat into one comparable text: the outcome, the combat id, the
 * enemy-turn flag and the shared enemy capture form a JSON record, whose compact dump is hashed. A
 * difference in one field changes the whole digest.
 */
#include "online/coop_combat_digest.h"

#include <nlohmann/json.hpp>

#include "combat/shared_enemy_state.h"
#include "game/game.h"
#include "game/screen_id.h"
#include "online/coop_auth.h"

namespace qv {

std::string coop_combat_outcome(const Game& g) {
  switch (g.shell.current_screen) {
    case ScreenId::combat:
      return "fighting";
    case ScreenId::reward:
      return "victory";
    case ScreenId::ending:
      return g.run.ending_victory ? "victory" : "defeat";
    case ScreenId::multiplayer_lobby:
      return "left";
    default:
      return std::string(screen_id_name(g.shell.current_screen));
  }
}

// The captured state is dumped and parsed again to become an nlohmann object, so its nested keys
// are sorted too.
std::string coop_combat_digest(const Game& g) {
  // nlohmann::json keeps its keys sorted, which makes the text canonical.
  const nlohmann::json record = {
      {"combat_id", g.multiplayer.multiplayer_combat_id},
      {"enemy_state", nlohmann::json::parse(capture_shared_enemy_state(g).dump())},
      {"enemy_turn", g.combat.enemy_turn},
      {"outcome", coop_combat_outcome(g)},
  };
  return sha256_hex(record.dump());
}

}  // namespace qv

#include "combat/card_rules.h"

#include "content/game_data.h"
#include "game/game.h"

namespace qv {

Value combat_card_value(const Game& g, const CardEntry& entry) {
  if (g.combat.player_upgrade_suppressed_turns > 0 && get_bool(entry, "upgraded")) {
    Value plain = entry;  // a copy: the hand entry keeps its upgrade
    plain["upgraded"] = false;
    return Data::card_value(plain);
  }
  return Data::card_value(entry);
}

}  // namespace qv

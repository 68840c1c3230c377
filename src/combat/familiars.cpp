#include "combat/familiars.h"

#include "game/game.h"

namespace qv {

Task<bool> tick_witch_instability(Game& g) {
  co_return g.run.player_hp <= 0;
}

Task<void> trigger_witch_familiar_auto(Game&, std::string_view) {
  co_return;
}

void grant_witch_codex_cards(Game&) {}

}  // namespace qv

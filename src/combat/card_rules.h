#pragma once
// Card rules shared by the hand, the play queues and drag and drop: pure reads over the game.

#include "core/value.h"
#include "game/game_state.h"

namespace qv {

struct Game;

// The effective card record of a hand entry in this combat: an upgraded entry resolves as not
// upgraded while upgrades are suppressed.
Value combat_card_value(const Game& g, const CardEntry& entry);

}  // namespace qv

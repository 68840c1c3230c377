#pragma once
// Card rules shared by the hand, the play queues and drag and drop: pure reads over the game.

#include <cstdint>
#include <string_view>

#include "core/value.h"
#include "game/game_state.h"

namespace qv {

struct Game;

// The effective card record of a hand entry in this combat: an upgraded entry resolves as not
// upgraded while upgrades are suppressed.
Value combat_card_value(const Game& g, const CardEntry& entry);

// What an effective card record costs now: free cards and the witch's first skill start from 0,
// then the skill tax, smear tax and glare are added (also to free cards), then the pending next-card
// reduction and the first-strike talent are taken off, never below 0.
int64_t card_play_cost(const Game& g, const Value& card);

// "enemy" for an attack or a card with any enemy-side key, else "player".
std::string_view card_effect_target(const Value& card);
bool card_targets_enemy(const Value& card);

}  // namespace qv

#pragma once
// The reward page of a won fight: the gold, ink drops and relics it paid, and the card offer.

#include "core/value.h"

namespace qv {

struct Game;

// Shows `last_reward_gold` (a negative amount as 0) with the saved offer and relics.
void render_reward(Game& g);
// Spends a reroll on a new offer that differs from the old one (at most 8 draws).
void reroll_reward_cards(Game& g);
void take_reward_card(Game& g, const Value& entry);

}  // namespace qv

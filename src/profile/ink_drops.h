#pragma once
// Ink drops, the permanent currency: what a won combat or an event pays, and adding them.

#include <cstdint>
#include <string_view>

namespace qv {

struct Game;

// max(1, round(max(0, base) x m)), m = (1 + 0.03 x difficulty) x (1 + ink_gather %) and, for "boss",
// x (1 + flowing_fortune %); halves round away from zero. Talent values as the run reads them.
int64_t ink_drop_reward(const Game& g, int64_t base_amount, std::string_view reward_context = "");
// "elite" 8, "boss" 25, any other context 2, through ink_drop_reward.
int64_t combat_ink_drop_reward(const Game& g, std::string_view context);
// One draw of the run's generator from 3 + 2c to 7 + 2c (c the chapter of `current_row`), raised by
// the bounty talent, then through ink_drop_reward.
int64_t roll_event_ink_drop_reward(Game& g);
// Adds a positive amount and writes the permanent-talent file; 0 and below change and write nothing.
int64_t add_ink_drops(Game& g, int64_t amount);

}  // namespace qv

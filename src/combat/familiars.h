#pragma once
// The witch's familiars, instability and codex as the turn cycle calls them. Until those rules are
// written these are their inert cases: no familiar, no instability, no codex.

#include <string_view>

#include "platform/task.h"

namespace qv {

struct Game;

// End of the player's turn: instability's life cost. True when it left the player dead.
Task<bool> tick_witch_instability(Game& g);
// The summoned familiar's automatic trigger of the turn for `trigger` ("skill", "exhaust", ...).
Task<void> trigger_witch_familiar_auto(Game& g, std::string_view trigger);
// The codex cards of a new turn.
void grant_witch_codex_cards(Game& g);

}  // namespace qv

#pragma once
// Resource gains, expansion mechanics, passives, draws and energy of a played card.

#include "platform/task.h"

namespace qv {

struct Game;
struct CardPlay;

// Resource gains and life costs, then the condition's gains. Every present key is logged with the
// amount actually gained, 0 included.
Task<void> resolve_card_resource_gains(Game& g, CardPlay& play);
// The expansion characters' mechanics: resource gains and conversion, per-turn gains, exploring, then
// each character's own keys and the musician's note.
Task<void> resolve_card_expansion_mechanics(Game& g, CardPlay& play);
// Passives, thresholds and the draw and energy riders. Draws only add to `play.conditional_draw`.
Task<void> resolve_card_riders(Game& g, CardPlay& play);
// After-card rows of this family, at their places in the after-card stage.
void apply_card_shuriken(Game& g, CardPlay& play);      // temporary shuriken up to a hand of 10
Task<void> apply_card_energy(Game& g, CardPlay& play);  // energy, cond. energy, per instability pair
void apply_card_short_loan(Game& g, CardPlay& play);    // "merchant_short_loan" at 0 energy
// After the pile move: `draw`, then the conditional draw count; both add to `play.drawn`.
Task<void> resolve_card_draws(Game& g, CardPlay& play);

}  // namespace qv

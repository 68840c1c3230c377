#pragma once
// The card-play pipeline: the one operation every card played from the hand passes through.

#include <cstdint>

#include "core/value.h"
#include "platform/ref.h"
#include "platform/task.h"

namespace qv {

struct Game;
struct CardPlay;

// Plays hand card `index`. A request that is not yet authorised goes to the single-player queue
// (played at once against the active enemy when none is installed) or, in co-op, to the host. A
// play that may not run (input locked, index outside the hand, cost or resource not payable) is
// dropped without a word and changes nothing. Otherwise the play runs to its end: payment, the
// enemy's reaction, the flight, the effect stages, the pile, the draws, the achievement record and
// the end of the play (defeat, victory, or the rebuilt page and the card's follow-up choice).
// `card_node` is the played widget; an empty or freed handle makes the flights return at once.
Task<void> play_card(Game& g, int64_t index, NodeHandle card_node = {}, bool authorised = false);

// Step by step, for the pipeline and its tests. The 17 values and 6 latches taken once the cost is
// known and before anything changes (`play.card`, `type` and `cost` set).
void take_card_play_snapshot(const Game& g, CardPlay& play);
// Energy, the stance, the resource costs (the fixed spend right after), the shell and the clock.
void pay_card_costs(Game& g, CardPlay& play);

// The card-play record for the achievements (27 keys). Evaluating "enemy_defeated" resolves a fall of
// the enemy party at that moment.
Value card_played_record(Game& g, const CardPlay& play);

}  // namespace qv

#pragma once
// The card-play queue of the present mode, created on first need under the root and kept for the
// process.

namespace qv {

struct Game;
class MultiplayerCardQueue;

// The queue of the present mode.
MultiplayerCardQueue* ensure_card_queue(Game& g);
// The present mode's queue when it exists, without creating it.
MultiplayerCardQueue* present_card_queue(const Game& g);
// The co-op queue, created on first need following the present co-op combat (null without a root).
MultiplayerCardQueue* ensure_multiplayer_queue(Game& g);

}  // namespace qv

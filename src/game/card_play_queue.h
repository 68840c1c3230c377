#pragma once
// The single-player card-play queue as the combat rules see it. The combat screen owns the real
// queue (one play at a time, each against the enemy chosen when it was queued); the rules only hand
// it a request and wait. With no queue installed, card play plays the request at once, authorised,
// against the active enemy.

#include <cstddef>
#include <cstdint>

#include "platform/ref.h"
#include "platform/task.h"

namespace qv {

struct Game;

class CardPlayQueue {
 public:
  virtual ~CardPlayQueue() = default;
  // Queues the hand card and drains the queue; returns once it has drained or has to wait.
  // `target_token` is the `party_token` of the enemy the card was dropped on (0: none).
  virtual Task<void> enqueue(Game& g, int64_t index, NodeHandle card_node, int64_t target_token = 0) = 0;
  // Drops every queued play (a new combat begins).
  virtual void reset(Game&) {}
  // Whether plays are still queued: the end of the turn and the escape wait for none.
  virtual bool busy() const { return false; }
};

// The installed queue, or null when none is (headless rules, most tests).
CardPlayQueue* singleplayer_card_queue();
// Installs a queue (null removes it). The caller keeps ownership.
void set_singleplayer_card_queue(CardPlayQueue* queue);
// Whether the installed queue still holds plays (false with none installed).
bool singleplayer_card_queue_busy();

}  // namespace qv

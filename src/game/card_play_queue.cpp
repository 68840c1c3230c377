/*
 * Holds one unowned pointer to the installed queue; its owner must remove it here before
 * destroying the queue.
 */
#include "game/card_play_queue.h"

namespace qv {
namespace {
CardPlayQueue* current_queue = nullptr;
}  // namespace

CardPlayQueue* singleplayer_card_queue() {
  return current_queue;
}

void set_singleplayer_card_queue(CardPlayQueue* queue) {
  current_queue = queue;
}

bool singleplayer_card_queue_busy() {
  return current_queue && current_queue->busy();
}

}  // namespace qv

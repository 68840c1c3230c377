#pragma once
// A single-player card-play queue for tests: records each request and reset, and plays a request
// through `on_enqueue` when the test gives one. Installed for its lifetime.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/card_play_queue.h"

namespace qv::test {

class RecordingCardQueue : public CardPlayQueue {
 public:
  RecordingCardQueue() { set_singleplayer_card_queue(this); }
  ~RecordingCardQueue() override {
    if (singleplayer_card_queue() == this) set_singleplayer_card_queue(nullptr);
  }
  RecordingCardQueue(const RecordingCardQueue&) = delete;
  RecordingCardQueue& operator=(const RecordingCardQueue&) = delete;

  std::vector<int64_t> enqueued;  // hand indices, in order
  int resets = 0;
  // What a drained request does (nothing when empty).
  std::function<Task<void>(Game&, int64_t, NodeHandle)> on_enqueue;

  Task<void> enqueue(Game& g, int64_t index, NodeHandle card_node) override {
    enqueued.push_back(index);
    if (on_enqueue) co_await on_enqueue(g, index, card_node);
  }
  void reset(Game&) override { ++resets; }
};

}  // namespace qv::test

#pragma once
// A single-player card-play queue for tests: records each request and reset, and plays a request
// through `on_enqueue` when the test gives one. Installed for its lifetime; the queue it replaced comes back
// after.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/card_play_queue.h"

namespace qv::test {

class RecordingCardQueue : public CardPlayQueue {
 public:
  RecordingCardQueue() : previous_(singleplayer_card_queue()) { set_singleplayer_card_queue(this); }
  ~RecordingCardQueue() override { set_singleplayer_card_queue(previous_); }
  RecordingCardQueue(const RecordingCardQueue&) = delete;
  RecordingCardQueue& operator=(const RecordingCardQueue&) = delete;

  std::vector<int64_t> enqueued;  // hand indices, in order
  std::vector<int64_t> tokens;    // their target tokens
  int resets = 0;
  bool holding = false;  // what busy() answers
  // What a drained request does (nothing when empty).
  std::function<Task<void>(Game&, int64_t, NodeHandle)> on_enqueue;

  Task<void> enqueue(Game& g, int64_t index, NodeHandle card_node, int64_t target_token) override {
    enqueued.push_back(index);
    tokens.push_back(target_token);
    if (on_enqueue) co_await on_enqueue(g, index, card_node);
  }
  void reset(Game&) override { ++resets; }
  bool busy() const override { return holding; }

 private:
  CardPlayQueue* previous_;
};

}  // namespace qv::test

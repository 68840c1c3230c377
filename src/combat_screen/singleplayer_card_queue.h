#pragma once
// The single-player card-play queue: a click or a drop queues the card at once (its energy
// reserved, its widget hidden, a preview on the stack), and the queued cards are played one at a
// time, each against the enemy chosen when it was queued, whenever nothing animates and no choice
// is pending. Installed as the rules' queue while its node lives.

#include <cstdint>

#include "combat_screen/multiplayer_card_queue.h"
#include "game/card_play_queue.h"
#include "platform/task.h"

namespace qv {

class SingleplayerCardQueue : public MultiplayerCardQueue, public CardPlayQueue {
 public:
  explicit SingleplayerCardQueue(Game& g);
  ~SingleplayerCardQueue() override;

  int64_t request_counter = 0;
  int64_t active_request = 0;  // the play being resolved, or resolved and waiting to be retired
  bool executing = false;      // a play is awaited
  int64_t generation = 0;      // raised by every reset

  Task<void> enqueue(Game& g, int64_t index, NodeHandle card_node, int64_t target_token = 0) override;
  void reset(Game&) override { reset(); }
  void reset() override;
  bool busy() const override { return !local_entries.empty(); }

  // Raises the counter above every uid in the piles first (a continued run brings its own).
  int64_t uid_for(Value& entry) override;
  Task<void> drain();
  void retire_head();
  bool input_available() const override;
  bool is_executing(const Value& row) const override;
  void refresh_input() override;

  void enter_tree() override;
  void exit_tree() override;
  void process(double delta) override;
};

}  // namespace qv

#pragma once
// Co-op card hooks for tests: every call recorded as "name:args", the captured enemy state given by
// the test, and the pending flight completing or cancelled as asked. Installed for its lifetime; the hooks it
// replaced come back after.

#include <cstdint>
#include <string>
#include <vector>

#include "game/coop_hooks.h"

namespace qv::test {

class RecordingCoopHooks : public CoopCardHooks {
 public:
  RecordingCoopHooks() : previous_(&coop_card_hooks()) { set_coop_card_hooks(this); }
  ~RecordingCoopHooks() override { set_coop_card_hooks(previous_); }
  RecordingCoopHooks(const RecordingCoopHooks&) = delete;
  RecordingCoopHooks& operator=(const RecordingCoopHooks&) = delete;

  std::vector<std::string> calls;
  Value shared_enemy_state = Value{{"enemy_hp", 0}};
  bool cancel_feedback = false;

  void request_multiplayer_card_play(Game&, int64_t hand_index, NodeHandle, const Value& card,
                                     int64_t cost) override {
    calls.push_back("request_multiplayer_card_play:" + std::to_string(hand_index) + ":" +
                    get_string(card, "id") + ":" + std::to_string(cost));
  }
  void finish_multiplayer_card_action(Game&) override { calls.push_back("finish_multiplayer_card_action"); }
  Task<WaitResult> finish_multiplayer_card_feedback(Game&, NodeHandle, const Value& card) override {
    calls.push_back("finish_multiplayer_card_feedback:" + get_string(card, "id"));
    co_return cancel_feedback ? WaitResult::cancelled : WaitResult::done;
  }
  Value capture_shared_enemy_state(const Game&) override {
    calls.push_back("capture_shared_enemy_state");
    return shared_enemy_state;
  }
  void begin_multiplayer_combat_sync(Game&) override { calls.push_back("begin_multiplayer_combat_sync"); }
  void clear_multiplayer_card_feedback(Game& g) override {
    calls.push_back("clear_multiplayer_card_feedback");
    CoopCardHooks::clear_multiplayer_card_feedback(g);
  }

 private:
  CoopCardHooks* previous_;
};

}  // namespace qv::test

#pragma once
// One headless game of the run simulator: the tree with a fake clock, the profile on a temporary
// folder (in memory where the system has one), every screen installed in layer order, and the frame pump the
// driver settles each step with. The game outlives its tree. While a session lives, audio is deviceless: no
// device opens, and sounds still have their players, so the game draws the random numbers it draws with
// sound.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/animations.h"
#include "platform/clock.h"
#include "platform/scene_tree.h"
#include "profile/profile_services.h"

namespace qv::run_sim {

class RunSession {
 public:
  RunSession();
  ~RunSession();
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  Game& game() { return *game_; }
  SceneTree& tree() { return *tree_; }
  // One frame of 1/60 s.
  void step();
  // Frames until the tree is idle; false when still busy after `max_frames`.
  bool settle(int max_frames);
  // The screens of the run saves written so far, in order.
  const std::vector<std::string>& saves() const { return saves_; }
  int64_t controls_created() const { return controls_created_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  // First: the sounds the game loads while it starts find no device to open.
  struct Deviceless {
    bool before;
    Deviceless();
    ~Deviceless();
  } deviceless_;
  ScopedAnimations animations_{false};
  FakeClock clock_;
  std::filesystem::path folder_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<ProfileServices> services_;
  std::unique_ptr<SceneTree> tree_;
  std::vector<std::string> saves_;
  int64_t controls_created_ = 0;
};

}  // namespace qv::run_sim

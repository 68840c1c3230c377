#pragma once
// Headless frame driver for tests: a scene tree with a fake clock and a fixed frame delta.
//
//   HeadlessDriver d;                  // animations off (as with no display)
//   spawn(some_task(d.root()));
//   d.pump(3);                         // three frames
//   EXPECT_TRUE(d.pump_until_idle());  // until nothing is left to do

#include <cstdint>

#include "platform/animations.h"
#include "platform/clock.h"
#include "platform/scene_tree.h"

namespace qv::test {

class HeadlessDriver {
 public:
  // `animations`: whether tweens and animation waits take their time (default: off, as headless).
  explicit HeadlessDriver(bool animations = false, double delta = 1.0 / 60.0)
      : animations_(animations), delta_(delta) {}

  SceneTree& tree() { return tree_; }
  Node* root() { return tree_.root(); }
  FakeClock& clock() { return clock_; }
  double delta() const { return delta_; }
  void set_delta(double delta) { delta_ = delta; }

  // One frame: the clock moves by the delta, then the tree runs the frame.
  void step() {
    clock_.advance_seconds(delta_);
    tree_.step_frame(delta_);
  }
  void pump(int frames) {
    for (int i = 0; i < frames; ++i) step();
  }
  // Pumps until the tree is idle; false when still busy after `max_frames`.
  bool pump_until_idle(int max_frames = 10000) {
    for (int i = 0; i < max_frames; ++i) {
      if (tree_.is_idle()) return true;
      step();
    }
    return tree_.is_idle();
  }
  // Pumps frames covering `seconds` (rounded up to whole frames).
  void pump_seconds(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += delta_) step();
  }

 private:
  ScopedAnimations animations_;
  double delta_;
  FakeClock clock_;
  SceneTree tree_;
};

}  // namespace qv::test

#pragma once
// The run loop of the game: steps the scene tree frame after frame until it quits or a frame
// budget is spent. The window backend hooks its event pump and presentation in around each frame.

#include <cstdint>
#include <functional>

#include "platform/scene_tree.h"

namespace qv {

struct FrameLoopOptions {
  int max_frames = -1;      // stop after this many frames; -1: until the tree quits
  double target_fps = 60;   // frames are paced to this rate; 0 runs them as fast as they go
  double max_delta = 0.25;  // a longer stall (a debugger, a drag of the window) counts as this
  // Before each frame (input, window events); false ends the loop.
  std::function<bool()> begin_frame;
  // After each frame (drawing, presenting).
  std::function<void()> end_frame;
};

// Runs frames; returns the tree's exit code (0 when the frame budget ran out).
int run_frame_loop(SceneTree& tree, const FrameLoopOptions& options);

}  // namespace qv

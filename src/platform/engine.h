#pragma once
// The per-frame engine driver. Each frame: poll SDL events and hand them to the input layer (and
// the window's own to the window), keep the pointer mapping on the page transform, run the tree's
// frame, lay out the dirty containers, then composite and present. Without a display the same
// loop runs with nothing drawn.
//
// Closing: a close request emits Window::close_requested; at the end of that frame the tree's
// nodes are freed (their exit-tree releases run, such as a pad's rumble stop) and the loop ends.

#include <cstdint>

#include "platform/frame_loop.h"
#include "platform/window.h"

namespace qv {

class SceneTree;

// The frames the engine has presented in this process, and the steady-clock time (microseconds
// since the clock's epoch, comparable between processes on one machine) of the last one.
struct PresentedFrames {
  int64_t count = 0;
  int64_t last_us = 0;
};
const PresentedFrames& presented_frames();

struct EngineOptions {
  bool headless = false;  // no window even when a display is there
  WindowOptions window;
  int max_frames = -1;     // -1: until the tree quits or the window closes
  double target_fps = 60;  // frame pacing (vsync, when on, paces too)
};

class Engine {
 public:
  explicit Engine(SceneTree& tree) : tree_(tree) {}

  // Opens the window unless headless; false when running without one (no display found).
  bool start(const EngineOptions& options);
  // Runs frames until the tree quits, the window is closed or the frame budget is spent; returns
  // the tree's exit code. The window stays open (for a later run()) unless it was closed.
  int run();
  // One frame by hand (tests): events, the tree's frame with `delta`, layout, drawing.
  void step(double delta);

  // Reads pending SDL events into the input layer and the window; false once a close was requested.
  bool pump_events();
  // Lays out and draws the frame (nothing without a display).
  void draw_frame();
  // Frees the tree's nodes and asks it to quit.
  void shut_down_tree();

 private:
  void sync_pointer_mapping();

  SceneTree& tree_;
  EngineOptions options_;
};

}  // namespace qv

/*
 * Steps the scene tree with the caller's hooks around each step, sleeps off the rest of the frame,
 * and measures the next delta.
 */
#include "platform/frame_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace qv {

int run_frame_loop(SceneTree& tree, const FrameLoopOptions& options) {
  const double frame_seconds = options.target_fps > 0 ? 1.0 / options.target_fps : 0.0;
  uint64_t last = ticks_usec();
  double delta = frame_seconds;  // the first frame pretends one frame has passed
  for (int frame = 0; options.max_frames < 0 || frame < options.max_frames; ++frame) {
    if (tree.quit_requested()) break;
    if (options.begin_frame && !options.begin_frame()) break;
    tree.step_frame(delta);
    if (options.end_frame) options.end_frame();
    // Checked again here so a quit raised during the frame skips the pacing sleep.
    if (tree.quit_requested()) break;

    if (frame_seconds > 0) {
      const uint64_t due = last + static_cast<uint64_t>(frame_seconds * 1e6);
      const uint64_t now = ticks_usec();
      if (now < due) std::this_thread::sleep_for(std::chrono::microseconds(due - now));
    }
    // Read after the sleep, so delta spans the whole frame, waiting included.
    const uint64_t now = ticks_usec();
    delta = std::min(static_cast<double>(now - last) / 1e6, options.max_delta);
    last = now;
  }
  // Also 0 when begin_frame ends the loop without a quit.
  return tree.quit_requested() ? tree.exit_code() : 0;
}

}  // namespace qv

#pragma once
// The idle clock that every moving picture reads, so all of them sway in one phase. There is one
// per scene tree (the game has one tree; each test tree starts at 0). The first moving canvas to
// run in a frame advances it by that frame's delta; the others only read it. It is never reset.

#include <cstdint>

namespace qv {

class SceneTree;

struct IdleClock {
  double time = 0.0;
  int64_t frame = -1;  // engine frame of the last advance

  // Adds `delta` once per engine frame; a delta of 0 or less only reads. Returns `time`.
  double step(double delta, int64_t engine_frame);
};

// The clock of `tree`, made at 0 on first use. A null tree gets a process-wide clock (canvases
// drawn outside any tree).
IdleClock& idle_clock_for(const SceneTree* tree);

}  // namespace qv

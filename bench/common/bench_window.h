// The window of the windowed benchmarks: opened once without vsync (a frame's cost is measured,
// not the display's pace), then sized to what the case asks.
#pragma once

#include <SDL.h>

#include "platform/window.h"

namespace qv::bench {

inline bool ensure_window(Vec2i size) {
  Window& w = Window::get();
  if (!w.has_display()) {
    WindowOptions o;
    o.size = size;
    o.vsync = false;
    if (!w.open(o)) return false;
    w.set_vsync(false);
  }
  if (!(w.get_size_points() == size)) {
    w.set_size(size);
    SDL_Event e;
    while (SDL_PollEvent(&e)) w.handle_event(e);
  }
  return w.has_display();
}

}  // namespace qv::bench

#include "platform/engine.h"

#include <SDL.h>

#include <chrono>

#include "core/log.h"
#include "platform/animations.h"
#include "platform/control.h"
#include "platform/input.h"
#include "platform/scene_tree.h"

namespace qv {

namespace {

PresentedFrames g_presented;

}  // namespace

const PresentedFrames& presented_frames() {
  return g_presented;
}

bool Engine::start(const EngineOptions& options) {
  options_ = options;
  bool shown = false;
  if (!options.headless) shown = Window::get().open(options.window);
  set_animations_available(shown);
  sync_pointer_mapping();
  return shown;
}

void Engine::sync_pointer_mapping() {
  Input* input = Input::of(&tree_);
  if (!input) return;
  const Window& w = Window::get();
  PointerMapping m;
  m.canvas_transform = w.get_canvas_transform();
  m.pixels_per_point = w.pixels_per_point();
  const PointerMapping& old = input->mapping();
  if (!old.canvas_transform.is_equal_approx(m.canvas_transform, 0) ||
      !(old.pixels_per_point == m.pixels_per_point)) {
    input->set_mapping(m);
  }
}

bool Engine::pump_events() {
  Window& window = Window::get();
  Input* input = Input::of(&tree_);
  // Headless runs may still have SDL's event queue (pads, audio): it is read the same way.
  if (window.has_display() || SDL_WasInit(SDL_INIT_EVENTS) != 0) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      window.handle_event(e);
      // Pointer events map through the page transform as it stands for them.
      sync_pointer_mapping();
      if (input) input->handle_sdl_event(e);
    }
  }
  sync_pointer_mapping();
  if (input) input->process_frame();
  return !window.close_was_requested();
}

void Engine::draw_frame() {
  flush_container_layouts();
  Window& window = Window::get();
  if (!window.has_display()) return;
  window.render(tree_);
  g_presented.last_us = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
  // The start-up benchmark measures from the program's spawn to this line.
  if (++g_presented.count == 1) log_info("first frame presented at {} us", g_presented.last_us);
}

void Engine::shut_down_tree() {
  Node* root = tree_.root();
  if (root) {
    // Last child first, so what was added later goes first; each leaves the tree whole.
    while (root->get_child_count() > 0) root->remove_child(root->get_child(-1));
  }
  tree_.quit(tree_.exit_code());
}

void Engine::step(double delta) {
  pump_events();
  tree_.step_frame(delta);
  draw_frame();
  if (Window::get().close_was_requested()) shut_down_tree();
}

int Engine::run() {
  FrameLoopOptions loop;
  loop.max_frames = options_.max_frames;
  loop.target_fps = options_.target_fps;
  bool closing = false;
  loop.begin_frame = [&] {
    pump_events();
    return true;
  };
  loop.end_frame = [&] {
    draw_frame();
    if (Window::get().close_was_requested() && !closing) {
      closing = true;
      shut_down_tree();
    }
  };
  const int code = run_frame_loop(tree_, loop);
  if (closing) Window::get().clear_close_request();
  return code;
}

}  // namespace qv

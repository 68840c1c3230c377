/*
 * Builds SDL events by hand and passes them to the current Input, so synthetic and queued events
 * go through the same handler. The builders only fill in and return a value; nothing reaches the
 * game until that value goes to feed_sdl_event(). Each builder starts from a zeroed event, so
 * fields it doesn't set, such as the timestamp and window id, read as zero.
 */
#include "sdl_events.h"

#include <algorithm>
#include <cstring>

#include "platform/input.h"

namespace qv::test {

void feed_sdl_event(const SDL_Event& event) {
  // With no current Input the event is dropped silently, though pump_sdl_events() still takes it
  // off the queue and counts it.
  if (Input* in = Input::current()) in->handle_sdl_event(event);
}

int pump_sdl_events() {
  int n = 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    feed_sdl_event(e);
    ++n;
  }
  return n;
}

SDL_Event sdl_mouse_motion(int x, int y, int xrel, int yrel, Uint32 state) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  e.motion.state = state;
  return e;
}

SDL_Event sdl_mouse_button(Uint8 button, bool pressed, int x, int y, Uint8 clicks) {
  SDL_Event e{};
  e.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event sdl_mouse_wheel(int x, int y, float dx, float dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // The integer fields truncate toward zero: a dy of 0.5 gives y 0 and preciseY 0.5, and -1.75
  // gives y -1.
  e.wheel.x = static_cast<Sint32>(dx);
  e.wheel.y = static_cast<Sint32>(dy);
  e.wheel.preciseX = dx;
  e.wheel.preciseY = dy;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  return e;
}

SDL_Event sdl_key(SDL_Keycode key, bool pressed, bool repeat, Uint16 mod) {
  SDL_Event e{};
  e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event sdl_text(std::string_view utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the buffer holds, so the zeroed last byte ends the string.
  std::memcpy(e.text.text, utf8.data(), std::min(utf8.size(), sizeof e.text.text - 1));
  return e;
}

SDL_Event sdl_editing(std::string_view utf8, int start, int length) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  std::memcpy(e.edit.text, utf8.data(), std::min(utf8.size(), sizeof e.edit.text - 1));
  e.edit.start = start;
  e.edit.length = length;
  return e;
}

SDL_Event sdl_window(Uint8 window_event, int data1, int data2) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = window_event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

SDL_Event sdl_finger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

}  // namespace qv::test

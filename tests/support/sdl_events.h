#pragma once
// Synthetic SDL events for tests, fed through the real translator of the current tree's input.
//
//   feed_sdl_event(sdl_mouse_button(SDL_BUTTON_LEFT, true, 640, 360));
//   feed_sdl_event(sdl_text("你好"));

#include <SDL.h>

#include <string_view>

namespace qv::test {

// Translates and dispatches `event` through Input::current() (the newest live scene tree).
void feed_sdl_event(const SDL_Event& event);

// Pumps SDL's queue into Input::current() (joypad device events included); returns how many.
int pump_sdl_events();

// Builders; coordinates are window points.
SDL_Event sdl_mouse_motion(int x, int y, int xrel = 0, int yrel = 0, Uint32 state = 0);
SDL_Event sdl_mouse_button(Uint8 button, bool pressed, int x, int y, Uint8 clicks = 1);
SDL_Event sdl_mouse_wheel(int x, int y, float dx, float dy);
SDL_Event sdl_key(SDL_Keycode key, bool pressed, bool repeat = false, Uint16 mod = KMOD_NONE);
SDL_Event sdl_text(std::string_view utf8);
SDL_Event sdl_editing(std::string_view utf8, int start, int length);
SDL_Event sdl_window(Uint8 window_event, int data1 = 0, int data2 = 0);
SDL_Event sdl_finger(Uint32 type, float x, float y);

}  // namespace qv::test

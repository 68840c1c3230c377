// The reference frame P of the windowed benchmarks: a full window's picture that changes every
// frame, uploaded and presented, and nothing else. A page's frame cost is judged against it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace qv::bench {

struct Present {
  SDL_Texture* tex = nullptr;
  std::vector<uint32_t> pixels;
  uint32_t n = 0;
  Present() {
    const Vec2i px = Window::get().get_size();
    tex = SDL_CreateTexture(Window::get().sdl_renderer(), SDL_PIXELFORMAT_ARGB8888,
                            SDL_TEXTUREACCESS_STREAMING, px.x, px.y);
    pixels.assign(static_cast<size_t>(px.x) * px.y, 0xfff3f0e7u);
  }
  ~Present() { SDL_DestroyTexture(tex); }
  Present(const Present&) = delete;
  Present& operator=(const Present&) = delete;
  void frame() {
    SDL_Renderer* r = Window::get().sdl_renderer();
    pixels[n++ % pixels.size()] ^= 0x00010101u;  // the picture changes every frame
    SDL_UpdateTexture(tex, nullptr, pixels.data(), Window::get().get_size().x * 4);
    SDL_RenderCopy(r, tex, nullptr, nullptr);
    SDL_RenderPresent(r);
  }
};

}  // namespace qv::bench

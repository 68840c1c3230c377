#pragma once
// Shared bits of the renderer tests: a control that draws what a test gives it, and pixel reads.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "platform/canvas.h"
#include "platform/control.h"
#include "platform/image.h"

namespace qv::test {

// Draws through a function; counts its draws.
class Painter : public Control {
 public:
  explicit Painter(std::function<void(Canvas&)> paint = {}, std::string name = "painter")
      : Control(std::move(name)), paint_(std::move(paint)) {}
  void set_paint(std::function<void(Canvas&)> paint) {
    paint_ = std::move(paint);
    queue_redraw();
  }
  void draw(Canvas& c) override {
    ++draws;
    if (paint_) paint_(c);
  }
  int draws = 0;

 private:
  std::function<void(Canvas&)> paint_;
};

// A rect of one colour over the whole control.
inline std::function<void(Canvas&)> fill(Control* self, Color c) {
  return [self, c](Canvas& canvas) { canvas.draw_rect({{0, 0}, self->get_size()}, c); };
}

// The raw premultiplied ARGB word of a pixel.
inline uint32_t raw_pixel(const Image& img, int x, int y) {
  uint32_t v = 0;
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return 0;
  std::memcpy(&v, img.data() + static_cast<size_t>(y) * img.stride() + static_cast<size_t>(x) * 4, 4);
  return v;
}
inline int alpha_at(const Image& img, int x, int y) {
  return static_cast<int>(raw_pixel(img, x, y) >> 24);
}
// Whether a pixel is close to a straight colour (per channel, 0..255 units).
inline bool near_color(const Image& img, int x, int y, const Color& want, int tol = 3) {
  const Color got = img.get_pixel(x, y);
  auto close = [&](float a, float b) {
    return std::abs(static_cast<int>(a * 255 + 0.5f) - static_cast<int>(b * 255 + 0.5f)) <= tol;
  };
  return close(got.a, want.a) &&
         (want.a == 0 || (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b)));
}

}  // namespace qv::test

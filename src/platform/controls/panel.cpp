/*
 * Three small controls paint their own rect from a theme style, a colour or an image; the setters
 * skip the redraw when nothing changed.
 */
#include "platform/controls/panel.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/image.h"

namespace qv {

void Panel::draw(Canvas& canvas) {
  canvas.draw_style_box(get_theme_style("panel"), local_rect());
}

Vec2 Panel::get_minimum_size() const {
  return get_theme_style("panel").minimum_size();
}

void ColorRect::set_color(Color c) {
  if (c == color_) return;
  color_ = c;
  queue_redraw();
}

void ColorRect::draw(Canvas& canvas) {
  canvas.draw_rect(local_rect(), color_);
}

void TextureRect::set_texture(std::shared_ptr<const Image> image) {
  // Compares pointers, not pixels.
  if (image == texture_) return;
  texture_ = std::move(image);
  queue_redraw();
}

Rect2 TextureRect::image_rect() const {
  if (!texture_ || texture_->empty()) return {};
  const Vec2 size = get_size();
  const Vec2 img = texture_->size();
  // The smaller ratio fits both ways: a 50 x 50 image in 200 x 100 gets min(4, 2) = 2, so 100 x
  // 100 at (50, 0).
  const float s = std::min(size.x / img.x, size.y / img.y);
  const Vec2 fitted = img * s;
  return {(size - fitted) * 0.5f, fitted};
}

void TextureRect::draw(Canvas& canvas) {
  const Rect2 r = image_rect();
  if (r.size.x <= 0 || r.size.y <= 0) return;
  canvas.draw_image(texture_, r);
}

}  // namespace qv

#pragma once
// The plain drawing kinds: a styled panel, a colour rectangle, and an image fitted in a rect.

#include <memory>

#include "platform/control.h"

namespace qv {

class Image;

// Draws its "panel" style over its rect.
class Panel : public Control {
 public:
  using Control::Control;
  const char* kind_name() const override { return "Panel"; }
  void draw(Canvas& canvas) override;
  Vec2 get_minimum_size() const override;
};

// A filled rectangle of one colour.
class ColorRect : public Control {
 public:
  explicit ColorRect(Color color = Color(1, 1, 1, 1)) : color_(color) {}
  const char* kind_name() const override { return "ColorRect"; }
  Color get_color() const { return color_; }
  void set_color(Color c);
  void draw(Canvas& canvas) override;

 private:
  Color color_;
};

// An image scaled to fit its rect with its aspect kept, centred.
class TextureRect : public Control {
 public:
  using Control::Control;
  const char* kind_name() const override { return "TextureRect"; }
  const std::shared_ptr<const Image>& get_texture() const { return texture_; }
  void set_texture(std::shared_ptr<const Image> image);
  // Where the image lands inside the rect (empty without an image).
  Rect2 image_rect() const;
  void draw(Canvas& canvas) override;

 private:
  std::shared_ptr<const Image> texture_;
};

}  // namespace qv

#pragma once
// The GPU compositor: one SDL_RenderGeometry quad per item, with the full affine transform, the
// premultiplied blend mode ONE, ONE_MINUS_SRC_ALPHA (colour and alpha alike) and the inherited
// modulate m as vertex colour (m.r*m.a, m.g*m.a, m.b*m.a, m.a); linear filtering. Render groups and
// rotated clips are composited into target textures first, and again only when their contents
// changed. Internal to the renderer.

#include <SDL.h>

#include "platform/geometry.h"
#include "platform/render_cache.h"

namespace qv {

class GpuCompositor {
 public:
  explicit GpuCompositor(SDL_Renderer* renderer);
  // Whether the renderer takes the premultiplied blend mode (the software renderer does not).
  bool supported() const { return supported_; }
  // Clears the current render target to `clear` and draws the scene on it.
  void draw(const Scene& scene, const Color& clear);
  static SDL_BlendMode blend_mode();

 private:
  void prepare_group(SceneGroup& g);
  void draw_items(const std::vector<SceneItem>& items, Vec2i size);
  void draw_quad(SDL_Texture* tex, Vec2i tex_size, const Rect2& source, const Transform2D& xform,
                 const Color& m, bool pixel_exact = false);

  SDL_Renderer* renderer_;
  bool supported_ = false;
};

}  // namespace qv

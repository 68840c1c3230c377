/*
 * Draws a scene with SDL geometry in two passes. draw() first brings the offscreen texture of each
 * visible group up to date, inner groups before outer ones, then clears the render target and
 * replays the item list in order. Both passes go through draw_items(), so the contents of a group
 * are culled, clipped and blended by the same rules as top-level items. Vertex colours are
 * premultiplied to suit blend_mode(), and a group is redrawn only when its hash, size or renderer
 * epoch no longer matches its texture.
 */
#include "platform/gpu_compositor.h"

#include <algorithm>
#include <cmath>

#include "platform/image.h"
#include "platform/render.h"

namespace qv {

namespace {

// Clamping comes first, so out-of-range input saturates instead of wrapping: 1.2 gives 255, and
// 0.5 gives lround(127.5) = 128.
Uint8 byte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Straight {1, 0.5, 0, 0.5} becomes {128, 64, 0, 128}.
SDL_Color premultiplied(const Color& m) {
  const float a = std::clamp(m.a, 0.0f, 1.0f);
  return {byte(m.r * a), byte(m.g * a), byte(m.b * a), byte(a)};
}

// draw() and draw_items() share this test, so a top-level group that is skipped in preparation is
// skipped in drawing too.
bool visible_in(const SceneItem& it, Vec2i size) {
  const Rect2 target(0, 0, static_cast<float>(size.x), static_cast<float>(size.y));
  return it.bounds.size.x > 0 && it.bounds.size.y > 0 && it.bounds.intersects(target);
}

}  // namespace

// Premultiplied white at half cover (0.5, alpha 0.5) over opaque black gives 0.5 + 0 * 0.5 = 0.5,
// with alpha 0.5 + 1 * 0.5 = 1.
SDL_BlendMode GpuCompositor::blend_mode() {
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

GpuCompositor::GpuCompositor(SDL_Renderer* renderer) : renderer_(renderer) {
  if (!renderer_) return;
  // A 1 x 1 texture is enough to ask whether the mode is accepted. Without a renderer or a probe,
  // supported_ stays false.
  SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (probe) {
    supported_ = SDL_SetTextureBlendMode(probe, blend_mode()) == 0;
    SDL_DestroyTexture(probe);
  }
}

void GpuCompositor::draw_quad(SDL_Texture* tex, Vec2i tex_size, const Rect2& s, const Transform2D& xf,
                              const Color& m, bool pixel_exact) {
  if (!tex || tex_size.x <= 0 || tex_size.y <= 0) return;
  SDL_SetTextureBlendMode(tex, blend_mode());
  SDL_SetTextureScaleMode(tex, pixel_exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  const SDL_Color col = premultiplied(m);
  const float iw = 1.0f / static_cast<float>(tex_size.x), ih = 1.0f / static_cast<float>(tex_size.y);
  // The source rectangle is also the local geometry. Only positions go through xf; texture
  // coordinates come from the untransformed corners, so x = 32 in a texture 128 wide gives u =
  // 0.25.
  const Vec2 corners[4] = {s.position, {s.end().x, s.position.y}, s.end(), {s.position.x, s.end().y}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = xf.xform(corners[i]);
    v[i].position = {p.x, p.y};
    v[i].color = col;
    v[i].tex_coord = {corners[i].x * iw, corners[i].y * ih};
  }
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 6);
}

// Nested groups go first, because drawing this group samples their textures.
void GpuCompositor::prepare_group(SceneGroup& g) {
  for (const SceneItem& it : g.items) {
    if (it.group) prepare_group(*it.group);
  }
  if (g.gpu && g.gpu_epoch != renderer_epoch()) g.gpu = nullptr;  // died with an older renderer
  // The epoch test above has already dropped dead handles, so what is destroyed here belongs to
  // the current renderer.
  if (g.gpu && !(g.gpu_size == g.size)) {
    SDL_DestroyTexture(g.gpu);
    g.gpu = nullptr;
  }
  if (g.gpu && g.gpu_hash == g.hash) return;
  if (!g.gpu) {
    g.gpu =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, g.size.x, g.size.y);
    // The handle stays null, so draw_items() leaves the group out and the next draw() tries again.
    if (!g.gpu) return;
    g.gpu_epoch = renderer_epoch();
    g.gpu_size = g.size;
    SDL_SetTextureScaleMode(g.gpu, SDL_ScaleModeLinear);
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, g.gpu);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  draw_items(g.items, g.size);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderTarget(renderer_, previous);
  // Stored after the drawing, so the next call with the same hash returns early.
  g.gpu_hash = g.hash;
  render_stats().group_renders++;
}

void GpuCompositor::draw_items(const std::vector<SceneItem>& items, Vec2i size) {
  bool clipping = false;
  Rect2i current;
  for (const SceneItem& it : items) {
    if (!visible_in(it, size) || it.modulate.a <= 0) continue;
    if (it.clip && it.scissor.empty()) continue;
    // The clip rectangle is sent to SDL only when it differs from the one in force.
    if (it.clip != clipping || (it.clip && !(it.scissor == current))) {
      if (it.clip) {
        const SDL_Rect r{it.scissor.x, it.scissor.y, it.scissor.w, it.scissor.h};
        SDL_RenderSetClipRect(renderer_, &r);
      } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
      }
      clipping = it.clip;
      current = it.scissor;
    }
    render_stats().items++;
    switch (it.kind) {
      case SceneItem::Kind::image: {
        if (!it.image) break;
        bool uploaded = false;
        SDL_Texture* tex = it.image->texture(renderer_, &uploaded);
        if (uploaded) render_stats().uploads++;
        draw_quad(tex, {it.image->width(), it.image->height()}, it.source, it.xform, it.modulate,
                  it.pixel_exact);
        break;
      }
      case SceneItem::Kind::group:
        if (it.group && it.group->gpu)
          draw_quad(it.group->gpu, it.group->size, it.source, it.xform, it.modulate);
        break;
      case SceneItem::Kind::triangles: {
        if (!it.image) break;
        bool uploaded = false;
        SDL_Texture* tex = it.image->texture(renderer_, &uploaded);
        if (uploaded) render_stats().uploads++;
        if (!tex) break;
        SDL_SetTextureBlendMode(tex, blend_mode());
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        // Each vertex brings its own colour, and its uv is passed on as it is, not divided by the
        // image size as in draw_quad().
        std::vector<SDL_Vertex> v(it.verts.size());
        for (size_t i = 0; i < v.size(); ++i) {
          v[i].position = {it.verts[i].pos.x, it.verts[i].pos.y};
          v[i].color = premultiplied(it.verts[i].color);
          v[i].tex_coord = {it.verts[i].uv.x, it.verts[i].uv.y};
        }
        SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
        break;
      }
    }
  }
  if (clipping) SDL_RenderSetClipRect(renderer_, nullptr);
}

void GpuCompositor::draw(const Scene& scene, const Color& clear) {
  // Groups come before the clear, because preparing one switches the render target and resets the
  // clip.
  for (const SceneItem& it : scene.items) {
    if (it.group && visible_in(it, scene.size)) prepare_group(*it.group);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, byte(clear.r), byte(clear.g), byte(clear.b), byte(clear.a));
  SDL_RenderClear(renderer_);
  draw_items(scene.items, scene.size);
}

}  // namespace qv

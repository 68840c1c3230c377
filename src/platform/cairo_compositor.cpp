/*
 * Composites a scene into an image on the CPU in two passes. Groups are first rendered into their
 * own `cpu` images, innermost first, and then the items are painted in list order, with a group's
 * image painted like any other picture. The first pass has to finish before the second, because
 * drawing a group item reads its cached image without checking that it is current.
 */
#include "platform/cairo_compositor.h"

#include <cairo.h>

#include <algorithm>

#include "platform/cairo_draw.h"
#include "platform/render.h"

namespace qv {

namespace {

bool visible_in(const SceneItem& it, Vec2i size) {
  const Rect2 target(0, 0, static_cast<float>(size.x), static_cast<float>(size.y));
  return it.bounds.size.x > 0 && it.bounds.size.y > 0 && it.bounds.intersects(target);
}

void draw_items(cairo_t* cr, const std::vector<SceneItem>& items, Vec2i size);

// Nested groups are visited before the hash test, so they are brought up to date even when this
// group's own image can be reused. A group whose image is empty returns early and leaves
// `cpu_hash` alone.
void prepare_group(SceneGroup& g) {
  for (const SceneItem& it : g.items) {
    if (it.group) prepare_group(*it.group);
  }
  if (g.cpu_hash == g.hash && g.cpu.width() == g.size.x && g.cpu.height() == g.size.y) return;
  if (g.cpu.width() != g.size.x || g.cpu.height() != g.size.y) g.cpu = Image(g.size.x, g.size.y);
  if (g.cpu.empty()) return;
  cairo_t* cr = cairo_create(g.cpu.surface());
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  draw_items(cr, g.items, g.size);
  cairo_destroy(cr);
  g.cpu.mark_dirty();
  g.cpu_hash = g.hash;
  render_stats().group_renders++;
}

void draw_item(cairo_t* cr, const SceneItem& it) {
  switch (it.kind) {
    case SceneItem::Kind::image:
      if (it.image) paint_image(cr, *it.image, it.source, it.xform, it.modulate);
      break;
    case SceneItem::Kind::group:
      if (it.group && !it.group->cpu.empty()) {
        paint_image(cr, it.group->cpu, it.source, it.xform, it.modulate);
      }
      break;
    case SceneItem::Kind::triangles: {
      if (!it.image) break;
      const Vec2 size = it.image->size();
      // Leftover vertices that don't make a full triangle are ignored: with 7, `i` takes 0 and 3
      // and the last vertex is dropped.
      for (size_t i = 0; i + 2 < it.verts.size(); i += 3) {
        const SceneVertex* v = &it.verts[i];
        const Vec2 p[3] = {v[0].pos, v[1].pos, v[2].pos};
        const Vec2 uv[3] = {v[0].uv * size, v[1].uv * size, v[2].uv * size};
        if (v[0].color == v[1].color && v[1].color == v[2].color) {
          paint_textured_triangle(cr, *it.image, p, uv, v[0].color);
        } else {
          // Colours that vary across the triangle are interpolated per pixel, as on the GPU.
          const Color c[3] = {v[0].color, v[1].color, v[2].color};
          // Needs an identity matrix; the drawing code here only clips `cr`, never transforms it.
          paint_shaded_triangle(cr, *it.image, p, uv, c);
        }
      }
      break;
    }
  }
}

void draw_items(cairo_t* cr, const std::vector<SceneItem>& items, Vec2i size) {
  for (const SceneItem& it : items) {
    if (!visible_in(it, size) || it.modulate.a <= 0) continue;
    if (it.clip && it.scissor.empty()) continue;
    render_stats().items++;
    if (it.clip) {
      // A cairo clip can only shrink, so without the restore this scissor would also cut the items
      // that follow.
      cairo_save(cr);
      cairo_rectangle(cr, it.scissor.x, it.scissor.y, it.scissor.w, it.scissor.h);
      cairo_clip(cr);
      draw_item(cr, it);
      cairo_restore(cr);
    } else {
      draw_item(cr, it);
    }
  }
}

}  // namespace

void cairo_composite(const Scene& scene, Image& target, const Color& clear) {
  if (target.empty()) return;
  for (const SceneItem& it : scene.items) {
    // Uses the same visibility test as `draw_items`, so no group is painted unprepared.
    if (it.group && visible_in(it, {target.width(), target.height()})) prepare_group(*it.group);
  }
  cairo_t* cr = cairo_create(target.surface());
  // SOURCE replaces the old pixels, alpha included; OVER would let them show through a translucent
  // `clear`.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, clear.r, clear.g, clear.b, clear.a);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  draw_items(cr, scene.items, {target.width(), target.height()});
  cairo_destroy(cr);
  target.mark_dirty();
}

}  // namespace qv

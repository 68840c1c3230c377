#pragma once
// Cairo drawing shared by the rasteriser (control caches, sub-pictures) and the cairo compositor
// (headless pictures, the software-renderer fallback). Internal to the renderer.

#include <cairo.h>

#include <cstddef>

#include "platform/draw_list.h"
#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/style.h"

namespace qv {

// cairo matrix of a transform.
cairo_matrix_t to_cairo(const Transform2D& t);

// Draws commands [first, last) of `list` into `cr`, whose matrix maps the list's local units to
// pixels; `start` is the drawing transform in force at `first`. Images and textured polygons are
// painted too (inside sub-pictures); cached sub-pictures are painted inline.
void raster_commands(cairo_t* cr, const DrawList& list, size_t first, size_t last, const Transform2D& start);

// A flat style box in `rect`: shadow, border inside the edge, fill inside the border.
void draw_style_flat(cairo_t* cr, const StyleFlat& style, const Rect2& rect);

// Paints the `source` pixel region of `image` through `xform` (image pixels -> cr user space),
// bilinear, multiplied by the premultiplied modulate (exactly what the GPU path does).
void paint_image(cairo_t* cr, const Image& image, const Rect2& source, const Transform2D& xform,
                 const Color& modulate);

// Paints one triangle of a textured polygon: `p` in cr user space, `uv` in image pixels, `color`
// straight (the modulate of the triangle). A triangle whose UVs are collinear is filled from the
// one-pixel strip along them, stretched across it.
void paint_textured_triangle(cairo_t* cr, const Image& image, const Vec2 p[3], const Vec2 uv[3],
                             const Color& color);

// Paints one triangle with per-vertex colours (straight) interpolated across it, as the GPU does:
// `p` in device pixels of `cr` (its matrix must be the identity), `uv` in image pixels. The
// interpolated colour multiplies the bilinear texel as a premultiplied modulate.
void paint_shaded_triangle(cairo_t* cr, const Image& image, const Vec2 p[3], const Vec2 uv[3],
                           const Color c[3]);

}  // namespace qv

/*
 * Paints rows of shapes onto a canvas: draw_shapes walks a row in order, and draw_shape resolves
 * fill and pen colours against the accent, then makes the canvas calls that the shape's kind
 * needs.
 */
#include "render/shapes.h"

namespace qv {

void draw_shape(Canvas& c, const Shape& s, const Color& accent) {
  const Color f = resolve(s.fill, accent);
  const Color p = resolve(s.pen.color, accent);
  const float w = s.pen.width;
  switch (s.kind) {
    case ShapeKind::poly:
      // A fill needs at least three points, while the outline is drawn whatever the count. The
      // fill comes first so that the stroke lies over it; rect below keeps the same order.
      if (s.filled() && s.count >= 3) c.draw_polygon(s.point_span(), f, true);
      if (s.stroked()) c.draw_polyline(s.point_span(), p, w, true, s.closed);
      return;
    case ShapeKind::chain:
      if (s.stroked()) c.draw_polyline(s.point_span(), p, w, true, s.closed);
      return;
    case ShapeKind::line:
      if (s.stroked()) c.draw_line(s.points[0], s.points[1], p, w, true);
      return;
    case ShapeKind::ring:
      if (s.stroked()) c.draw_ring(s.center, s.radius, p, w, true);
      return;
    case ShapeKind::disc:
      if (s.filled()) c.draw_circle(s.center, s.radius, f, true);
      return;
    case ShapeKind::arc:
      if (s.stroked()) c.draw_arc(s.center, s.radius, s.from, s.to, 0, p, w, true);
      return;
    case ShapeKind::rect: {
      const Rect2 r(s.center, s.size);
      if (s.filled()) c.draw_rect(r, f, true, 1.0f, true);
      if (s.stroked()) c.draw_rect(r, p, false, w, true);
      return;
    }
  }
}

void draw_shapes(Canvas& c, std::span<const Shape> row, const Color& accent) {
  for (const Shape& s : row) draw_shape(c, s, accent);
}

}  // namespace qv

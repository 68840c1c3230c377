#pragma once
// What a control draws, as a list of commands. Controls record into it through Canvas
// (platform/canvas.h); the renderer rasterises runs of vector commands with cairo and places
// images, textured polygons and cached sub-pictures as separate items. Tests inspect the list.
//
// Coordinates are the control's local page units. Each command is drawn through the transform of
// the last SetTransform before it (identity at the start of the list). Colours are straight sRGB;
// blending happens without linearisation. Strokes have butt caps and miter joins.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/geometry.h"
#include "platform/style.h"

typedef struct _cairo cairo_t;  // NOLINT(modernize-use-using): matches cairo.h

namespace qv {

class Canvas;
class Image;

// A laid-out text that paints itself through cairo (the text layer implements it). Laid out in
// page units: the context it is painted into carries the cache scale.
class TextDrawable {
 public:
  virtual ~TextDrawable() = default;
  // Paints with the layout's top-left corner at the context's origin. The outline, when its size
  // is above 0, is stroked under the fill.
  virtual void paint(cairo_t* cr, const Color& color, float outline_size,
                     const Color& outline_color) const = 0;
  // What painting covers, relative to that origin (the outline not included).
  virtual Rect2 ink_bounds() const = 0;
};

namespace draw {

// Replaces the current drawing transform (local page units -> the control's own coordinates).
struct SetTransform {
  Transform2D transform;
  bool operator==(const SetTransform& o) const { return transform.is_equal_approx(o.transform, 0); }
};

struct Line {
  Vec2 from, to;
  Color color;
  float width = 1;
  bool antialiased = false;
  bool operator==(const Line&) const = default;
};

// Dashes and gaps of length `dash` along the line, starting with a dash; the last one is cut at
// the end point.
struct DashedLine {
  Vec2 from, to;
  Color color;
  float width = 1;
  float dash = 2;
  bool antialiased = false;
  bool operator==(const DashedLine&) const = default;
};

// A polyline through `points`. Closed ones get a join at the first point; a last point equal to the
// first closes it too (the canvas sets `closed` and drops the repeat).
struct Polyline {
  std::vector<Vec2> points;
  Color color;
  float width = 1;
  bool antialiased = false;
  bool closed = false;
  bool operator==(const Polyline&) const = default;
};

// A filled polygon, non-zero rule (concave and self-touching outlines fill as drawn).
struct Polygon {
  std::vector<Vec2> points;
  Color color;
  bool antialiased = true;
  bool operator==(const Polygon&) const = default;
};

// An arc stroked from `start` to `end` radians (growing clockwise on screen; sweeps beyond 2*pi
// allowed). With `point_count` > 0 it is the polyline through exactly that many points, evenly
// spaced, kept in `points`; otherwise a smooth curve and `points` is empty.
struct Arc {
  Vec2 center;
  float radius = 0;
  float start = 0, end = 0;
  int point_count = 0;
  Color color;
  float width = 1;
  bool antialiased = false;
  std::vector<Vec2> points;
  bool operator==(const Arc&) const = default;
};

// A filled disc, or, with width > 0, a ring: the circle stroked with that width.
struct Circle {
  Vec2 center;
  float radius = 0;
  Color color;
  float width = -1;  // <= 0: filled
  bool antialiased = true;
  bool operator==(const Circle&) const = default;
};

// A rect filled, or outlined with the stroke centred on its edges.
struct Rect {
  Rect2 rect;
  Color color;
  bool filled = true;
  float width = 1;
  bool antialiased = false;
  bool operator==(const Rect&) const = default;
};

struct StyleBox {
  Style style;
  Rect2 rect;
  bool operator==(const StyleBox&) const = default;
};

struct Text {
  std::shared_ptr<const TextDrawable> text;
  Vec2 position;  // top-left of the layout
  Color color;
  float outline_size = 0;
  Color outline_color;
  bool operator==(const Text&) const = default;
};

// An image stretched over `rect` (bilinear). `source` is a pixel region of the image; an empty
// source takes the whole image. Drawn as its own item: never rasterised into the control's cache.
struct ImageRect {
  std::shared_ptr<const Image> image;
  Rect2 rect;
  Rect2 source;
  Color modulate{1, 1, 1, 1};
  bool operator==(const ImageRect&) const = default;
};

// A convex polygon filled with an image: per-vertex UV (0..1 over the image) and colour. Drawn as
// its own item, as a fan of triangles.
struct TexturedPolygon {
  std::shared_ptr<const Image> image;
  std::vector<Vec2> points;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;
  bool operator==(const TexturedPolygon&) const = default;
};

// Whose cache a sub-picture lives in.
enum class CacheScope {
  control,  // the drawing control's own (freed with it)
  shared,   // a process-wide LRU of at most 64 MB (ten identical ornaments paint once)
};

// A sub-picture painted once into its own surface and afterwards only placed. `paint` records the
// picture in its own coordinates, inside `bounds`; it runs only when the cache lacks the key at the
// needed resolution. `where` places the sub-picture in the control (after the current transform).
struct Cached {
  std::string key;
  Rect2 bounds;
  std::function<void(Canvas&)> paint;
  Transform2D where;
  Color modulate{1, 1, 1, 1};
  CacheScope scope = CacheScope::control;
  // Placed exactly where `where` says. Otherwise a placement that only moves the picture lands on
  // whole pixels, which keeps stills crisp but turns a slow sub-pixel sway into visible steps.
  bool exact = false;
  // The function is not compared: the key names the picture.
  bool operator==(const Cached& o) const {
    return key == o.key && bounds == o.bounds && where.is_equal_approx(o.where, 0) &&
           modulate == o.modulate && scope == o.scope && exact == o.exact;
  }
};

}  // namespace draw

using DrawCommand = std::variant<draw::SetTransform, draw::Line, draw::DashedLine, draw::Polyline,
                                 draw::Polygon, draw::Arc, draw::Circle, draw::Rect, draw::StyleBox,
                                 draw::Text, draw::ImageRect, draw::TexturedPolygon, draw::Cached>;

// Commands that stay items of their own instead of being rasterised into the control's cache.
inline bool is_separate_item(const DrawCommand& c) {
  return std::holds_alternative<draw::ImageRect>(c) || std::holds_alternative<draw::TexturedPolygon>(c) ||
         std::holds_alternative<draw::Cached>(c);
}

struct DrawList {
  std::vector<DrawCommand> commands;
  // Commands refused while recording (non-finite numbers, singular transform, too few points).
  int dropped = 0;

  bool empty() const { return commands.empty(); }
  size_t size() const { return commands.size(); }
  void clear() {
    commands.clear();
    dropped = 0;
  }
  // The commands of one kind, in order (tests).
  template <class T>
  std::vector<const T*> all() const {
    std::vector<const T*> out;
    for (const auto& c : commands) {
      if (const T* p = std::get_if<T>(&c)) out.push_back(p);
    }
    return out;
  }
  bool operator==(const DrawList& o) const { return commands == o.commands; }
};

// Half the stroke plus one pixel: how far ink reaches beyond a stroked geometry, in page units at
// `scale` window pixels per unit.
inline float stroke_reach(float width, float scale) {
  return width * 0.5f + 1.0f / (scale > 0 ? scale : 1.0f);
}

// Where the commands put ink, in the list's local coordinates (transforms applied), with strokes'
// half widths plus one window pixel at `scale`. Text uses its layout's ink bounds. Separate items
// are left out unless `with_items`. Empty (size 0) when nothing draws.
Rect2 ink_bounds(const DrawList& list, float scale, bool with_items = false);
// The same for the commands [first, last), with `start` the drawing transform in force at `first`.
Rect2 ink_bounds(const DrawList& list, size_t first, size_t last, const Transform2D& start, float scale,
                 bool with_items = false);

// The points of an arc with an exact point count (clockwise on screen from `start` to `end`).
std::vector<Vec2> arc_points(Vec2 center, float radius, float start, float end, int point_count);

// The dashes of a dashed line, as (from, to) pairs: dash = gap, starting with a dash, the last cut.
std::vector<std::pair<Vec2, Vec2>> dash_segments(Vec2 from, Vec2 to, float dash);

}  // namespace qv

#pragma once
// Canvas: what Control::draw(Canvas&) draws through. It records commands into a DrawList in the
// control's local page units, through its own transform (translate, rotate, scale, push, pop and
// reset). Commands with non-finite numbers, or recorded under a singular transform (a picture
// scaled to 0), are dropped here, so cairo never sees them: cairo would otherwise enter a sticky
// error state and silently stop drawing that surface.
//
//   void MyControl::draw(Canvas& c) {
//     c.draw_rect({{0, 0}, get_size()}, PAPER);
//     c.translate(get_size() * 0.5f);
//     c.draw_arc({0, 0}, 20, 0, 3.14159f, 0, INK, 2, true);
//   }

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/geometry.h"
#include "platform/style.h"

namespace qv {

class Canvas {
 public:
  explicit Canvas(DrawList& list) : list_(list) {}
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  DrawList& list() { return list_; }

  // --- Strokes and fills -----------------------------------------------------------------------
  void draw_line(Vec2 from, Vec2 to, const Color& color, float width = 1.0f, bool antialiased = false);
  // Dash = gap = `dash`, starting with a dash; the last one is cut at `to`.
  void draw_dashed_line(Vec2 from, Vec2 to, const Color& color, float width = 1.0f, float dash = 2.0f,
                        bool antialiased = false);
  // Open unless `closed` or the last point repeats the first (then it is closed, with a join).
  void draw_polyline(std::span<const Vec2> points, const Color& color, float width = 1.0f,
                     bool antialiased = false, bool closed = false);
  // Filled, non-zero rule; at least three points.
  void draw_polygon(std::span<const Vec2> points, const Color& color, bool antialiased = true);
  // Radians from +x toward +y (clockwise on screen); `end` may lie more than 2*pi from `start`.
  // `point_count` > 1 gives exactly that many points; 0 a smooth arc.
  void draw_arc(Vec2 center, float radius, float start, float end, int point_count, const Color& color,
                float width = 1.0f, bool antialiased = false);
  void draw_circle(Vec2 center, float radius, const Color& color, bool antialiased = true);
  // The circle stroked with `width`.
  void draw_ring(Vec2 center, float radius, const Color& color, float width = 1.0f, bool antialiased = true);
  // Filled, or outlined with the stroke centred on the edges.
  void draw_rect(const Rect2& rect, const Color& color, bool filled = true, float width = 1.0f,
                 bool antialiased = false);

  // --- Styles, text, images --------------------------------------------------------------------
  void draw_style_box(const Style& style, const Rect2& rect);
  void draw_text(std::shared_ptr<const TextDrawable> text, Vec2 position, const Color& color,
                 float outline_size = 0.0f, const Color& outline_color = Color(0, 0, 0, 1));
  // The whole image stretched over `rect`; a null or empty image draws nothing.
  void draw_image(std::shared_ptr<const Image> image, const Rect2& rect,
                  const Color& modulate = Color(1, 1, 1, 1));
  // A pixel region of the image stretched over `rect`.
  void draw_image_region(std::shared_ptr<const Image> image, const Rect2& rect, const Rect2& source,
                         const Color& modulate = Color(1, 1, 1, 1));
  // Convex polygon with per-vertex UV (0..1) and colour; one colour for all, or one per point.
  void draw_textured_polygon(std::shared_ptr<const Image> image, std::span<const Vec2> points,
                             std::span<const Vec2> uvs, std::span<const Color> colors);

  // --- Cached sub-pictures ---------------------------------------------------------------------
  // Paints `paint` once into its own surface (covering `bounds`, in the sub-picture's coordinates)
  // and afterwards only places it through the current transform times `where`, modulated.
  void draw_cached(std::string key, const Rect2& bounds, std::function<void(Canvas&)> paint,
                   const Transform2D& where = Transform2D(), const Color& modulate = Color(1, 1, 1, 1),
                   draw::CacheScope scope = draw::CacheScope::control, bool exact_placement = false);

  // --- Transform -------------------------------------------------------------------------------
  // Each composes onto the current transform (the new one applies first to later points).
  void translate(Vec2 offset);
  void rotate(float radians);
  void scale(Vec2 factors);
  void scale(float factor) { scale(Vec2(factor, factor)); }
  void set_transform(const Transform2D& t);
  // translate(position) * rotate * scale, replacing the current transform.
  void set_transform(Vec2 position, float rotation = 0.0f, Vec2 scale = Vec2(1, 1));
  void push();
  // Back to the transform at the matching push (identity when none).
  void pop();
  void reset_transform();
  const Transform2D& transform() const { return transform_; }
  // Whether commands are dropped now because the transform is singular or not finite.
  bool transform_is_singular() const;

 private:
  // Records the current transform if the list's last one differs, then `cmd`.
  template <class T>
  void record(T&& cmd);
  void drop() { ++list_.dropped; }

  DrawList& list_;
  Transform2D transform_;
  Transform2D recorded_;  // the transform in force at the end of the list
  std::vector<Transform2D> stack_;
};

}  // namespace qv

#pragma once
// The renderer's public face: counters, draw order, scale buckets and headless pictures.
//
// Each control that draws is recorded (Control::draw into a DrawList) when its draw version moves,
// and its runs of vector commands are rasterised by cairo into premultiplied ARGB32 surfaces at
// window resolution (page scale x accumulated scale), covering the commands' ink (points +- half
// the stroke + 1 px; nothing is clipped to the rect). Images, textured polygons and cached
// sub-pictures stay items of their own. Transform, modulate, z and visibility changes only move
// items; a surface is rasterised again when its commands change or the needed resolution leaves
// its bucket, and uploaded again only then.

#include <cstdint>
#include <vector>

#include "platform/geometry.h"
#include "platform/image.h"

namespace qv {

class Control;
class Node;
class SceneTree;

// Counters of the last frame (or the last picture rendered).
struct RenderStats {
  int records = 0;                   // draw() calls
  int rasterizations = 0;            // surfaces painted by cairo (control layers and sub-pictures)
  int uploads = 0;                   // textures uploaded
  int items = 0;                     // items composited (quads and textured polygons)
  int group_renders = 0;             // render groups and rotated clips composited into their targets again
  std::vector<uint64_t> rasterized;  // instance ids of the controls rasterised, in order

  void reset() { *this = RenderStats(); }
  bool rasterized_control(const Control* c) const;
};
RenderStats& render_stats();

// --- Resolution buckets ----------------------------------------------------------------------------
// The cache resolution for a need of `need` window pixels per page unit: base * sqrt(2)^k, the
// smallest at or above the need (base is the page scale, so an unscaled control maps 1:1).
float bucket_scale(float base, float need);
// Whether a surface at `cached` may serve `need`: between 1x and 2x of it.
bool bucket_fits(float cached, float need);

// The visible controls of a tree in draw order, back to front (the top layer last): layers by
// number, inside a layer a stable sort by absolute z, then tree pre-order.
std::vector<Control*> controls_in_draw_order(SceneTree& tree);

// --- Headless pictures -------------------------------------------------------------------------------
// Draws `node` and what lies below it (the whole tree, layers included, when given the root) into
// an image of `size` pixels through the page (1280x720) fitted into it, centred. The container
// layout runs first. Transparent where nothing is drawn.
Image render_to_image(Node* node, Vec2i size);
// The same through a given page transform (page units -> image pixels).
Image render_to_image(Node* node, Vec2i size, const Transform2D& canvas_transform);

// The page (1280x720) fitted uniformly into `size` and centred.
Transform2D fit_page_transform(Vec2 size);
inline constexpr Vec2 PAGE_SIZE{1280, 720};

}  // namespace qv

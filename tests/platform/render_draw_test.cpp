// Primitives at probe pixels: rasterised by cairo into a control's cache and composited headless.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/canvas.h"
#include "platform/render.h"
#include "platform/render_cache.h"
#include "platform/scene_tree.h"
#include "render_fixture.h"

namespace qv {
namespace {

using test::alpha_at;
using test::near_color;
using test::Painter;

// Each test paints through a Painter control, has its scene tree rendered headless to a 1280x720
// image and checks chosen pixels with near_color or alpha_at. Tests needing a single picture go
// through draw_one, which builds and discards a tree per call. The primitives run as a table of
// paint functions and probes, while the test of dropped commands keeps its own tree, because it
// renders twice and reads counters from the controls afterwards.
constexpr float kPi = std::numbers::pi_v<float>;
const Color kInk(0.1f, 0.1f, 0.1f, 1);
const Color kRed(0.8f, 0.2f, 0.2f, 1);
const Color kClear(0, 0, 0, 0);

// At 1280x720 the page maps 1:1 onto pixels, so page units are probe pixels.
Image draw_one(std::function<void(Canvas&)> paint, Vec2 position = {0, 0}) {
  // The tree lasts only for this call and rendering finishes before it returns, so paint functions
  // may capture the caller's locals by reference.
  SceneTree tree;
  auto* p = tree.root()->make_child<Painter>(std::move(paint));
  p->set_position(position);
  // Far smaller than most of the pictures drawn here, so the probes depend on drawing not being
  // clipped to the control's rect.
  p->set_size({10, 10});
  return render_to_image(tree.root(), {1280, 720});
}

struct Probe {
  int x, y;
  // With a wanted alpha of 0, near_color compares alpha alone, so kClear's black never matters.
  Color want;
};
struct DrawCase {
  const char* name;
  std::function<void(Canvas&)> paint;
  std::vector<Probe> probes;
};

TEST(RenderDraw, PrimitivesLandOnTheirPixels) {
  // Repeating the first point exactly is what closes the path. At width 10 the stroke reaches 5
  // units to each side, so the mitered corner covers 95 to 105 and includes pixel 96,96.
  const Vec2 square_path[] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}};
  // Ends one unit short of its start, so it counts as open. The first segment begins at x = 100
  // and the last stops at y = 101, leaving 96,96 uncovered, while the inner corner at 200,200
  // still gets its miter out to 205.
  const Vec2 square_open[] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 101}};
  // Two squares meeting at one corner, as one outline.
  const Vec2 touching[] = {{0, 0}, {40, 0}, {40, 40}, {80, 40}, {80, 80}, {40, 80}, {40, 40}, {0, 40}};
  // The edges cross, and the middle is wound twice in the same direction. An even-odd fill would
  // leave a hole there; the probe at 600,380 is local point 100,80, inside that middle.
  const Vec2 star[] = {{100, 0}, {160, 180}, {0, 60}, {200, 60}, {40, 180}};
  // The notch is the square from 20,20 to 60,60. Its probe, local 50,50, lies within the outline's
  // bounding box but outside both arms.
  const Vec2 ell[] = {{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}};
  const DrawCase cases[] = {
      {"closed polyline gets a miter at its first point",
       [&](Canvas& c) { c.draw_polyline(square_path, kInk, 10, true); },
       {{96, 96, kInk}, {150, 100, kInk}, {150, 150, kClear}}},
      {"open polyline leaves the first corner without a join",
       [&](Canvas& c) { c.draw_polyline(square_open, kInk, 10, true); },
       {{96, 96, kClear}, {204, 204, kInk}}},
      {"self-touching fill fills both halves",
       [&](Canvas& c) {
         // Probes are in page pixels, so subtract this offset to compare them with the outline:
         // 360,320 is local 60,20, beside both squares.
         c.translate({300, 300});
         c.draw_polygon(touching, kRed, false);
       },
       {{320, 320, kRed}, {360, 360, kRed}, {360, 320, kClear}, {320, 360, kClear}}},
      {"non-zero rule fills the star's centre",
       [&](Canvas& c) {
         c.translate({500, 300});
         c.draw_polygon(star, kRed, false);
       },
       {{600, 380, kRed}, {600, 310, kRed}, {500 + 10, 300 + 170, kClear}}},
      {"concave outline leaves its notch empty",
       [&](Canvas& c) {
         c.translate({800, 300});
         c.draw_polygon(ell, kRed, false);
       },
       {{810, 350, kRed}, {850, 310, kRed}, {850, 350, kClear}}},
      {"arc from 0 to pi is the lower half",
       [&](Canvas& c) {
         // The y axis points down, so the angle pi/2 halfway along the sweep is at 300,140, below
         // the centre.
         c.draw_arc({300, 100}, 40, 0, kPi, 0, kInk, 4, true);
       },
       {{300, 140, kInk}, {300, 60, kClear}}},
      {"a sweep above 2 pi draws the whole circle",
       [&](Canvas& c) {
         // One and a half turns. Reducing the sweep modulo 2 pi would leave just the lower half,
         // and the probe at 450,60 would be empty.
         c.draw_arc({450, 100}, 40, 0, 3 * kPi, 0, kInk, 4, true);
       },
       {{450, 140, kInk}, {450, 60, kInk}, {410, 100, kInk}, {490, 100, kInk}}},
      {"dashes: dash = gap, starting with a dash",
       [&](Canvas& c) {
         // Dashes cover 600 to 610, 620 to 630 and 640 to 650. The probes sit mid-dash and
         // mid-gap, away from the blurred ends, with the last one past the end of the line.
         c.draw_dashed_line({600, 50}, {650, 50}, kInk, 2, 10, false);
       },
       {{605, 50, kInk},
        {615, 50, kClear},
        {625, 50, kInk},
        {635, 50, kClear},
        {645, 50, kInk},
        {655, 50, kClear}}},
      {"ring leaves its middle empty",
       [&](Canvas& c) {
         c.draw_ring({750, 100}, 30, kRed, 6, true);
       },
       {{750, 70, kRed}, {750, 100, kClear}}},
      {"outlined rect strokes on its edges",
       [&](Canvas& c) {
         c.draw_rect({900, 50, 100, 60}, kInk, false, 4);
       },
       {{900, 80, kInk}, {950, 50, kInk}, {950, 80, kClear}}},
  };
  for (const DrawCase& dc : cases) {
    // A fresh image per case keeps one case's ink out of another's probes.
    const Image img = draw_one(dc.paint);
    for (const Probe& p : dc.probes) {
      EXPECT_TRUE(near_color(img, p.x, p.y, p.want, 8))
          << dc.name << " at " << p.x << "," << p.y << ": alpha " << alpha_at(img, p.x, p.y);
    }
  }
}

TEST(RenderDraw, UnantialiasedRectsHaveOnlyFullOrEmptyPixels) {
  // The rect spans 10.3 to 30.3. Pixel 10 has its centre at 10.5, inside, and is filled; pixel 30
  // has its centre at 30.5, outside, and stays empty.
  const Image aa_off = draw_one([](Canvas& c) { c.draw_rect({10.3f, 10.3f, 20, 20}, kRed, true, 1, false); });
  EXPECT_TRUE(near_color(aa_off, 10, 15, kRed, 1));
  EXPECT_EQ(alpha_at(aa_off, 30, 15), 0);
  // The range runs past both vertical edges, where partial alpha would show up.
  for (int x = 8; x < 33; ++x) {
    const int a = alpha_at(aa_off, x, 15);
    EXPECT_TRUE(a == 0 || a == 255) << x << ": " << a;
  }
  const Image aa_on = draw_one([](Canvas& c) { c.draw_rect({10.3f, 10.3f, 20, 20}, kRed, true, 1, true); });
  // Pixel 10 is covered from 10.3 to 11, about 0.7, which gives an alpha near 178. The wide bounds
  // accept rasteriser rounding but reject both a full and an empty pixel.
  const int edge = alpha_at(aa_on, 10, 15);
  EXPECT_GT(edge, 100);
  EXPECT_LT(edge, 230);
}

TEST(RenderDraw, PicturesOverflowTheirRect) {
  // A 10x10 control drawing a disc of radius 30 around its centre.
  const Image img = draw_one([](Canvas& c) { c.draw_circle({5, 5}, 30, kRed); }, {200, 200});
  // The local centre 5,5 lands on 205,205, so the disc spans 175 to 235: 180 and 230 are inside
  // it, 245 is not.
  EXPECT_TRUE(near_color(img, 205 - 25, 205, kRed, 4));
  EXPECT_TRUE(near_color(img, 205, 205 + 25, kRed, 4));
  EXPECT_EQ(alpha_at(img, 205 + 40, 205), 0);
}

TEST(RenderDraw, DroppedCommandsLeaveTheSurfaceDrawing) {
  SceneTree tree;
  auto* p = tree.root()->make_child<Painter>([](Canvas& c) {
    // A NaN coordinate has no place on the surface; this line is one of the two commands expected
    // in the dropped count.
    c.draw_line({0, 0}, {std::nanf(""), 4}, kInk, 2);
    c.push();
    // Collapses the rect that follows to nothing. The pop below must restore the scale, or the red
    // rect would vanish too.
    c.scale(0.0f);
    c.draw_rect({0, 0, 50, 50}, kInk);
    c.pop();
    c.draw_rect({10, 10, 20, 20}, kRed);
  });
  p->set_size({40, 40});
  // A control tweened to scale 0 is skipped whole, with its children.
  auto* gone = tree.root()->make_child<Painter>([](Canvas& c) { c.draw_rect({0, 0, 40, 40}, kInk); });
  gone->set_position({100, 0});
  gone->set_size({40, 40});
  gone->set_scale({0, 0});
  auto* child = gone->make_child<Painter>([](Canvas& c) { c.draw_rect({0, 0, 40, 40}, kInk); });
  child->set_size({40, 40});
  const Image img = render_to_image(tree.root(), {1280, 720});
  EXPECT_TRUE(near_color(img, 20, 20, kRed, 1));
  // Pixel 5,5 is inside the 50x50 rect but outside the red one, so ink here would mean the zero
  // scale was ignored.
  EXPECT_EQ(alpha_at(img, 5, 5), 0);
  EXPECT_EQ(control_cache(*p).list.dropped, 2);
  EXPECT_EQ(gone->draws, 0);
  // The child's own scale is normal; it goes undrawn because its parent is skipped.
  EXPECT_EQ(child->draws, 0);

  // The surface is still drawable after the dropped commands: a later redraw shows.
  p->set_paint([](Canvas& c) { c.draw_rect({0, 0, 40, 40}, kInk); });
  // set_paint queued a redraw, so this render runs the new function. Pixel 5,5 was empty before,
  // so ink there can't be left over from the first picture.
  const Image again = render_to_image(tree.root(), {1280, 720});
  EXPECT_TRUE(near_color(again, 5, 5, kInk, 1))
      << p->draws << " " << std::hex << test::raw_pixel(again, 5, 5) << " " << test::raw_pixel(again, 20, 20);
}

TEST(RenderDraw, StyleBoxBorderLiesInsideTheEdgeAndShadowOutside) {
  StyleFlat s;
  s.bg_color = kRed;
  s.border_color = kInk;
  s.set_border_width_all(4);
  s.shadow_color = Color(0, 0, 0, 0.5f);
  s.shadow_size = 6;
  s.shadow_offset = {0, 0};
  // Along row 130, well away from the corners, the border covers 100 to 104, the fill starts at
  // 104 and the shadow reaches left to 94. The probes at 101, 106, 97 and 90 each fall in a
  // different band.
  const Image img = draw_one([s](Canvas& c) { c.draw_style_box(s, {100, 100, 100, 60}); });
  EXPECT_TRUE(near_color(img, 101, 130, kInk, 2));  // border, inside the edge
  EXPECT_TRUE(near_color(img, 106, 130, kRed, 2));  // fill, inside the border
  EXPECT_GT(alpha_at(img, 97, 130), 0);             // shadow, outside
  EXPECT_EQ(alpha_at(img, 90, 130), 0);             // beyond the shadow
}

TEST(RenderDraw, TexturedPolygonMapsItsUvs) {
  // Four columns: red, green, blue, white.
  auto img = std::make_shared<Image>(4, 1);
  const Color cols[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
  for (int x = 0; x < 4; ++x) img->set_pixel(x, 0, cols[x]);
  std::shared_ptr<const Image> tex = img;
  const Vec2 quad[] = {{100, 100}, {500, 100}, {500, 200}, {100, 200}};
  const Vec2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Color white[] = {{1, 1, 1, 1}};
  // Each texel is stretched to 100 pixels. Pixel 350 is at u = 0.625, the middle of the blue
  // column, and 110 and 490 lie beyond the centres of the outer columns, so filtering between
  // neighbours shouldn't tint the probes.
  const Image out = draw_one([&](Canvas& c) { c.draw_textured_polygon(tex, quad, uv, white); });
  EXPECT_TRUE(near_color(out, 110, 150, cols[0], 6));
  EXPECT_TRUE(near_color(out, 350, 150, cols[2], 6));
  EXPECT_TRUE(near_color(out, 490, 150, cols[3], 6));
}

TEST(RenderDraw, CollinearUvsStretchTheirOneColumnStrip) {
  // The page turn's old page: a bulge whose UVs all lie on the column at r.
  auto img = std::make_shared<Image>(10, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) img->set_pixel(x, y, x < 5 ? Color(0, 0, 1, 1) : Color(1, 0, 0, 1));
  }
  std::shared_ptr<const Image> tex = img;
  // r is 0.5, exactly the boundary between the blue and red halves of the picture.
  const float W = 400, H = 300, x = 200, bow = 26, r = x / W;
  const Vec2 poly[] = {{0, 0}, {x, 0}, {x + bow, H / 2}, {x, H}, {0, H}};
  // The three points at u = r form a triangle with no area in texture space, so no invertible map
  // from texture to page exists for it, although it has area on the page.
  const Vec2 uv[] = {{0, 0}, {r, 0}, {r, 0.5f}, {r, 1}, {0, 1}};
  const Color white[] = {{1, 1, 1, 1}};
  const Image out = draw_one([&](Canvas& c) { c.draw_textured_polygon(tex, poly, uv, white); });
  EXPECT_TRUE(near_color(out, 50, 150, Color(0, 0, 1, 1), 6));
  // Inside the bulge (right of x): the column at r (the middle of the picture) stretched.
  const Color bulge = out.get_pixel(static_cast<int>(x + bow * 0.5f), static_cast<int>(H / 2));
  EXPECT_GT(bulge.a, 0.9f);
  // Sampling on the boundary may give blue, red or a blend. The two channels add up to about 1 in
  // each case, so the sum is tested instead of one colour.
  EXPECT_NEAR(bulge.r + bulge.b, 1.0f, 0.05f);
  // The bulge's tip is at x = 226; pixel 229 is just beyond it.
  EXPECT_EQ(alpha_at(out, static_cast<int>(x + bow + 3), static_cast<int>(H / 2)), 0);
}

}  // namespace
}  // namespace qv

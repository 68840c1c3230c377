// Compositing: premultiplied modulate, z and layer order, clipping (scissor and rotated), render
// groups, letterboxed page transforms.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/canvas_layer.h"
#include "platform/render.h"
#include "platform/scene_tree.h"
#include "platform/window.h"
#include "render_fixture.h"

namespace qv {
namespace {

using test::alpha_at;
using test::fill;
using test::near_color;
using test::Painter;
using test::raw_pixel;

// Opaque primaries: where fills overlap, the sampled pixel is the colour of the front one alone,
// so a single sample tells which was drawn last.
const Color kRed(1, 0, 0, 1);
const Color kGreen(0, 1, 0, 1);
const Color kBlue(0, 0, 1, 1);

// The painter is made with a null paint callback and gets its paint afterwards, because fill needs
// the painter's pointer. Returning the painter lets callers chain set_z_index or add children
// under it.
Painter* add_fill(Node* parent, const std::string& name, Rect2 rect, Color c) {
  auto* p = parent->make_child<Painter>(nullptr, name);
  p->set_rect(rect);
  p->set_paint(fill(p, c));
  return p;
}

// At 1280x720 the page transform has scale 1 and no offset, so tests that use this helper can
// treat page units as pixel coordinates.
Image page_image(SceneTree& tree) {
  return render_to_image(tree.root(), {1280, 720});
}

// Paint, own modulate and parent modulate multiply channel by channel, and the colour is then
// multiplied by the resulting alpha. For "own tint and fade", (1, 0.5, 0.25, 1) times (0.5, 1, 1,
// 0.5) gives (0.5, 0.5, 0.25) at alpha 0.5. Premultiplied that is 0.25, 0.25, 0.125, stored as
// 0x40, 0x40, 0x20 under alpha 0x80.
TEST(CompositorModulate, IsThePremultipliedProductDownTheTree) {
  struct Case {
    const char* name;
    Color paint, parent, own;
    uint32_t want;  // premultiplied ARGB over transparent
  };
  // In "inherited" the two fades give alpha 0.5 * 0.5 = 0.25, so alpha, red and blue are all 0x40,
  // while the own tint zeroes green.
  const Case cases[] = {
      {"plain", {1, 0.5f, 0.25f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, 0xffff8040u},
      {"own tint and fade", {1, 0.5f, 0.25f, 1}, {1, 1, 1, 1}, {0.5f, 1, 1, 0.5f}, 0x80404020u},
      {"inherited", {1, 1, 1, 1}, {1, 1, 1, 0.5f}, {1, 0, 1, 0.5f}, 0x40400040u},
      {"half-alpha paint, half fade", {0, 0, 1, 0.5f}, {1, 1, 1, 1}, {1, 1, 1, 0.5f}, 0x40000040u},
      {"zero alpha", {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 0}, 0x00000000u},
  };
  for (const Case& c : cases) {
    SceneTree tree;
    auto* parent = tree.root()->make_child<Control>("parent");
    parent->set_size({100, 100});
    parent->set_modulate(c.parent);
    auto* p = add_fill(parent, "p", {0, 0, 50, 50}, c.paint);
    p->set_modulate(c.own);
    const Image img = page_image(tree);
    // The sample is the middle of the 50x50 fill, so edge filtering cannot affect it.
    const uint32_t got = raw_pixel(img, 25, 25);
    auto ch = [](uint32_t v, int s) { return static_cast<int>((v >> s) & 0xff); };
    // The shifts pick alpha, red, green and blue in turn. A difference of 1 is allowed because a
    // half such as 0.5 * 255 = 127.5 has no exact byte value.
    for (int s : {24, 16, 8, 0})
      EXPECT_NEAR(ch(got, s), ch(c.want, s), 1) << c.name << std::hex << " got " << got;
  }
}

// Each case stacks fills of the same size on one spot, then checks the pixel on show and the last
// entry of the draw order. The layer number decides first, z decides within a layer, and the order
// of the controls settles equal z.
TEST(CompositorOrder, LayersZAndTreeOrder) {
  struct Case {
    const char* name;
    std::function<void(SceneTree&)> build;
    Color top;         // the colour on show where all overlap
    const char* last;  // the control drawn last (hit first)
  };
  const Case cases[] = {
      {"later sibling in front",
       [](SceneTree& t) {
         add_fill(t.root(), "a", {0, 0, 100, 100}, kRed);
         add_fill(t.root(), "b", {0, 0, 100, 100}, kGreen);
       },
       kGreen, "b"},
      {"higher z in front of a later sibling",
       [](SceneTree& t) {
         add_fill(t.root(), "a", {0, 0, 100, 100}, kRed)->set_z_index(5);
         add_fill(t.root(), "b", {0, 0, 100, 100}, kGreen);
       },
       kRed, "a"},
      {"negative z goes behind",
       [](SceneTree& t) {
         add_fill(t.root(), "a", {0, 0, 100, 100}, kRed);
         add_fill(t.root(), "b", {0, 0, 100, 100}, kGreen)->set_z_index(-1);
       },
       kRed, "a"},
      {"relative z adds the parent's",
       [](SceneTree& t) {
         auto* p = add_fill(t.root(), "p", {0, 0, 100, 100}, kRed);
         p->set_z_index(3);
         // Relative z is summed: 3 + 5 beats the blue fill's 7. Taken alone, the 5 would lose and
         // blue would be on top.
         add_fill(p, "child", {0, 0, 100, 100}, kGreen)->set_z_index(5);  // 8
         add_fill(t.root(), "b", {0, 0, 100, 100}, kBlue)->set_z_index(7);
       },
       kGreen, "child"},
      {"absolute z ignores the parent's",
       [](SceneTree& t) {
         auto* p = add_fill(t.root(), "p", {0, 0, 100, 100}, kRed);
         p->set_z_index(10);
         auto* c = add_fill(p, "child", {0, 0, 100, 100}, kGreen);
         c->set_z_as_relative(false);
         c->set_z_index(20);
         add_fill(t.root(), "b", {0, 0, 100, 100}, kBlue)->set_z_index(15);
       },
       kGreen, "child"},
      {"a child under a low-z parent can rise above its uncles",
       [](SceneTree& t) {
         auto* p = add_fill(t.root(), "p", {0, 0, 100, 100}, kRed);
         add_fill(t.root(), "b", {0, 0, 100, 100}, kBlue);
         // p and b both stay at z 0, while the child gets 0 + 1 = 1. It therefore leaves its own
         // parent's place in the order and is drawn after b.
         add_fill(p, "child", {0, 0, 100, 100}, kGreen)->set_z_index(1);
       },
       kGreen, "child"},
      {"a canvas layer draws above layer 0 whatever the z",
       [](SceneTree& t) {
         // Red is added first and has z 0, so both creation order and z favour green. The layer
         // number, 1 against 0, is what puts red on top.
         auto* layer = t.root()->make_child<CanvasLayer>("l", 1);
         add_fill(layer, "on layer", {0, 0, 100, 100}, kRed);
         add_fill(t.root(), "z 1000", {0, 0, 100, 100}, kGreen)->set_z_index(1000);
       },
       kRed, "on layer"},
      {"higher layers in front, whatever the tree order",
       [](SceneTree& t) {
         // The higher layer is created first, so going by creation order would show red instead of
         // blue.
         auto* l5 = t.root()->make_child<CanvasLayer>("l5", 5);
         auto* l2 = t.root()->make_child<CanvasLayer>("l2", 2);
         add_fill(l5, "five", {0, 0, 100, 100}, kBlue);
         add_fill(l2, "two", {0, 0, 100, 100}, kRed);
       },
       kBlue, "five"},
      {"the top layer is above every other",
       [](SceneTree& t) {
         // The tooltip is added before its rival, and the rival's layer number is very large, so
         // neither creation order nor a big number lifts a layer above this one.
         add_fill(top_layer(&t), "tooltip", {0, 0, 100, 100}, kGreen);
         auto* l = t.root()->make_child<CanvasLayer>("l", 100000);
         add_fill(l, "high", {0, 0, 100, 100}, kRed);
       },
       kGreen, "tooltip"},
      {"hidden controls hide their subtree",
       [](SceneTree& t) {
         add_fill(t.root(), "a", {0, 0, 100, 100}, kRed);
         auto* b = add_fill(t.root(), "b", {0, 0, 100, 100}, kGreen);
         // This child is never hidden itself. It must be missing from both the picture and the
         // draw order purely because its parent is hidden.
         add_fill(b, "b child", {0, 0, 100, 100}, kBlue);
         b->hide();
       },
       kRed, "a"},
  };
  for (const Case& c : cases) {
    SceneTree tree;
    c.build(tree);
    const Image img = page_image(tree);
    EXPECT_TRUE(near_color(img, 50, 50, c.top, 1)) << c.name;
    // The hit-test order agrees with what is drawn: the last control drawn is on top.
    const auto order = controls_in_draw_order(tree);
    // Calling back() on an empty vector is undefined, so an empty order has to end the test before
    // the next line.
    ASSERT_FALSE(order.empty()) << c.name;
    EXPECT_EQ(order.back()->get_name(), c.last) << c.name;
  }
}

// A z change must show in the next picture and in the draw order, and setting the old z again must
// restore the old order.
TEST(CompositorOrder, ZChangesAtRunTimeReorderWithoutRedrawing) {
  SceneTree tree;
  auto* a = add_fill(tree.root(), "a", {0, 0, 100, 100}, kRed);
  auto* b = add_fill(tree.root(), "b", {0, 0, 100, 100}, kGreen);
  EXPECT_TRUE(near_color(page_image(tree), 50, 50, kGreen, 1));
  a->set_z_index(1);
  EXPECT_TRUE(near_color(page_image(tree), 50, 50, kRed, 1));
  // z takes effect when finished pictures are put together, so the second render reuses the
  // pictures made for the first and rasterizes nothing.
  EXPECT_EQ(render_stats().rasterizations, 0);
  EXPECT_EQ(controls_in_draw_order(tree).back(), a);
  a->set_z_index(0);
  EXPECT_EQ(controls_in_draw_order(tree).back(), b);  // equal z: creation order again
}

// The box covers 100 to 200 on both axes, and the child, at -50 inside it, covers 50 to 350. Both
// x = 90 and x = 210 lie within the child, so zero alpha there can come only from the clip.
TEST(CompositorClip, AxisAlignedClipCutsChildrenAtTheRect) {
  SceneTree tree;
  auto* box = add_fill(tree.root(), "box", {100, 100, 100, 100}, kRed);
  box->set_clip_contents(true);
  add_fill(box, "big", {-50, -50, 300, 300}, kGreen);
  const Image img = page_image(tree);
  EXPECT_TRUE(near_color(img, 150, 150, kGreen, 1));
  EXPECT_EQ(alpha_at(img, 90, 150), 0);
  EXPECT_EQ(alpha_at(img, 210, 150), 0);
}

TEST(CompositorClip, RotatedParentClipsToItsTiltedRect) {
  SceneTree tree;
  auto* card = add_fill(tree.root(), "card", {300, 200, 200, 200}, kRed);
  // With the pivot in the middle of the 200x200 card, turning it leaves its centre at (400, 300),
  // which the samples below are measured from.
  card->set_pivot_offset({100, 100});
  card->set_rotation(std::numbers::pi_v<float> / 4);
  card->set_clip_contents(true);
  // A child much larger than the card: only the tilted square may show.
  add_fill(card, "text layer", {-100, -100, 400, 400}, kGreen);
  const Image img = page_image(tree);
  const int cx = 400, cy = 300;
  // Half the diagonal of the card is 100 * sqrt(2), cut to 141, so the top corner of the diamond
  // is near y = 159. The samples above the centre are at y = 167, just inside the corner, and y =
  // 153, just outside it.
  const int half_diag = static_cast<int>(100 * std::sqrt(2.0f));
  EXPECT_TRUE(near_color(img, cx, cy, kGreen, 2));
  EXPECT_TRUE(near_color(img, cx, cy - half_diag + 8, kGreen, 4));  // near the top corner, inside
  // The corners of the axis-aligned square around the diamond lie outside the tilted card.
  EXPECT_EQ(alpha_at(img, cx - 90, cy - 90), 0);
  // A point belongs to the diamond while |dx| + |dy| is at most about 141; here the sum is 180.
  // The child covers this spot, so clipping to the upright bounding box would leave it green.
  EXPECT_EQ(alpha_at(img, cx + 90, cy + 90), 0);
  EXPECT_EQ(alpha_at(img, cx, cy - half_diag - 6), 0);
}

// The grouped card is first flattened to opaque blue and then halved, which gives alpha 128, blue
// 128 and no red.
TEST(CompositorGroup, GroupModulateFadesTheFlatPicture) {
  // Two opaque layers of one card, faded to half: as a group the lower layer must not show
  // through the upper one.
  auto build = [](SceneTree& tree, bool group) {
    auto* card = tree.root()->make_child<Control>("card");
    card->set_rect({0, 0, 100, 100});
    card->set_render_group(group);
    card->set_modulate(Color(1, 1, 1, 0.5f));
    add_fill(card, "under", {0, 0, 100, 100}, kRed);
    add_fill(card, "over", {0, 0, 100, 100}, kBlue);
  };
  SceneTree grouped;
  build(grouped, true);
  const uint32_t g = raw_pixel(page_image(grouped), 50, 50);
  EXPECT_NEAR(static_cast<int>(g >> 24), 128, 1);
  EXPECT_NEAR(static_cast<int>((g >> 16) & 0xff), 0, 1);  // no red
  EXPECT_NEAR(static_cast<int>(g & 0xff), 128, 1);

  SceneTree separate;
  build(separate, false);
  const uint32_t s = raw_pixel(page_image(separate), 50, 50);
  // Without a group each fill is halved on its own. Blue at 0.5 lets half of the 0.5 red through,
  // leaving 0.25 * 255, about 64, which is above the limit of 50.
  EXPECT_GT(static_cast<int>((s >> 16) & 0xff), 50);  // red shows through
}

// Names and creation order are reversed by z here: "back" is added first, but its z of 1 puts it
// over the disc inside the group.
TEST(CompositorGroup, GroupKeepsItsChildrensOrderAndOverflow) {
  SceneTree tree;
  auto* card = tree.root()->make_child<Control>("card");
  card->set_rect({200, 200, 100, 100});
  card->set_render_group(true);
  card->set_rotation(0.3f);
  add_fill(card, "back", {0, 0, 100, 100}, kRed)->set_z_index(1);
  // The disc has radius 80 around (50, 50), so it spans -30 to 130 although the control's own size
  // is 100x100.
  auto* front = card->make_child<Painter>([](Canvas& c) { c.draw_circle({50, 50}, 80, kGreen); }, "overflow");
  front->set_size({100, 100});
  const Image img = page_image(tree);
  // The card is rotated, so sample points are chosen in its local units and carried to the page by
  // its transform. The later point (50, -20) is 70 from the disc's centre: inside the disc, but 20
  // above the card.
  const Vec2 centre = card->get_global_transform().xform({50, 50});
  EXPECT_TRUE(near_color(img, static_cast<int>(centre.x), static_cast<int>(centre.y), kRed, 2));
  // The green disc reaches past the card's rect, and the group does not cut it off.
  const Vec2 out = card->get_global_transform().xform({50, -20});
  EXPECT_TRUE(near_color(img, static_cast<int>(out.x), static_cast<int>(out.y), kGreen, 4));
}

// Unsnapped, the fill would run from x = 10.3 to 30.3 and leave pixels 10 and 30 partly covered.
// Snapped, it fills pixels 10 to 29 completely, so every alpha in the row is 0 or 255.
TEST(CompositorPage, PureTranslationsSnapToWholePixels) {
  SceneTree tree;
  auto* p = add_fill(tree.root(), "p", {10.3f, 20.6f, 20, 20}, kRed);
  const Image img = page_image(tree);
  for (int x = 6; x < 34; ++x) {
    const int a = alpha_at(img, x, 30);
    EXPECT_TRUE(a == 0 || a == 255) << x << ": " << a;
  }
  EXPECT_EQ(alpha_at(img, 10, 30), 255);
  EXPECT_EQ(alpha_at(img, 30, 30), 0);
  // Scaled away from its bucket, a picture is filtered instead.
  p->set_scale({1.1f, 1.1f});
  const Image scaled = page_image(tree);
  bool partial = false;
  // The scaled fill is 22 wide, so the scan goes further right than before to take in its far
  // edge. One partly covered pixel is enough.
  for (int x = 6; x < 40; ++x)
    partial = partial || (alpha_at(scaled, x, 30) > 0 && alpha_at(scaled, x, 30) < 255);
  EXPECT_TRUE(partial);
}

// The scale is the smaller of width / 1280 and height / 720, and the leftover space is split
// evenly. For 1000x1000 that is 0.78125; the page becomes 562.5 high, and (1000 - 562.5) / 2 =
// 218.75 is the offset.
TEST(CompositorPage, LetterboxedTransformsFitThePageCentred) {
  struct Case {
    Vec2 window;
    float scale;
    Vec2 offset;
  };
  const Case cases[] = {{{1280, 720}, 1, {0, 0}},
                        {{1600, 1200}, 1.25f, {0, 150}},
                        {{1920, 1080}, 1.5f, {0, 0}},
                        {{1000, 1000}, 0.78125f, {0, 218.75f}},
                        {{2560, 1080}, 1.5f, {320, 0}}};
  for (const Case& c : cases) {
    const Transform2D t = fit_page_transform(c.window);
    EXPECT_TRUE(t.x.is_equal_approx({c.scale, 0}) && t.y.is_equal_approx({0, c.scale})) << c.window.x;
    EXPECT_TRUE(t.origin.is_equal_approx(c.offset)) << c.window.x;
  }
  // At 1600x1200 the page centre lands in the window centre and the page corner on the band's edge.
  const Transform2D t = fit_page_transform({1600, 1200});
  // Forward, 640 * 1.25 = 800 and 360 * 1.25 + 150 = 600. The next check goes back from window to
  // page.
  EXPECT_TRUE(t.xform({640, 360}).is_equal_approx({800, 600}));
  EXPECT_TRUE(t.affine_inverse().xform({0, 150}).is_equal_approx({0, 0}));
}

TEST(CompositorPage, PicturesFollowThePageTransform) {
  SceneTree tree;
  add_fill(tree.root(), "corner", {0, 0, 40, 40}, kRed);
  // With scale 1.25 and a 150 pixel band, the square covers x 0 to 50 and y 150 to 200. The
  // samples lie in the band, near two opposite corners inside, and 2 pixels past the right edge.
  const Image img = render_to_image(tree.root(), {1600, 1200});
  // 40 page units are 50 pixels, starting at the letterbox band's edge.
  EXPECT_EQ(alpha_at(img, 10, 140), 0);
  EXPECT_TRUE(near_color(img, 10, 160, kRed, 1));
  EXPECT_TRUE(near_color(img, 48, 198, kRed, 1));
  EXPECT_EQ(alpha_at(img, 52, 160), 0);
}

}  // namespace
}  // namespace qv

// Caches: what is rasterised again and what is only moved, resolution buckets, sub-pictures,
// hover redraws, and the counters that show it.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/canvas_layer.h"
#include "platform/controls/button.h"
#include "platform/controls/container.h"
#include "platform/controls/label.h"
#include "platform/controls/scroll_container.h"
#include "platform/render.h"
#include "platform/render_cache.h"
#include "platform/scene_tree.h"
#include "render_fixture.h"

namespace qv {
namespace {

using test::fill;
using test::near_color;
using test::Painter;

const Color kRed(1, 0, 0, 1);

// The counters describe the latest picture and are not a running total, so a second call on an
// unchanged tree gives 0. Each call also fills the caches, which makes it a step of the test and
// not just a reading.
int rasters_after_render(SceneTree& tree, Vec2i size = {1280, 720}) {
  render_to_image(tree.root(), size);
  return render_stats().rasterizations;
}

TEST(RenderBuckets, GoUpInStepsOfRootTwoFromThePageScale) {
  struct Case {
    float base, need, want;
  };
  const float r2 = std::sqrt(2.0f);
  // The result is the base times a power of root two, the smallest that is not below the need. For
  // base 1.25 and need 0.3, four steps down give 0.3125, which is enough; a fifth would give about
  // 0.22, which is too coarse.
  const Case cases[] = {{1, 1, 1},          {1, 1.01f, r2},          {1, 1.5f, 2},
                        {1.5f, 1.5f, 1.5f}, {1.5f, 1.6f, 1.5f * r2}, {1, 0.5f, 0.5f},
                        {1, 0.6f, 1 / r2},  {1.25f, 0.3f, 1.25f / 4}};
  for (const Case& c : cases)
    EXPECT_NEAR(bucket_scale(c.base, c.need), c.want, 1e-4f) << c.base << " " << c.need;
  // The cached scale comes first and the needed one second. A cache fits from exactly the need up
  // to twice the need, so 2.1 is wastefully large and 0.99 would have to be stretched.
  EXPECT_TRUE(bucket_fits(1.0f, 1.0f));
  EXPECT_TRUE(bucket_fits(2.0f, 1.0f));
  EXPECT_FALSE(bucket_fits(2.1f, 1.0f));
  EXPECT_FALSE(bucket_fits(0.99f, 1.0f));
  EXPECT_FALSE(bucket_fits(0.0f, 1.0f));
}

TEST(RenderBuckets, ScaleChangesRasteriseOnlyWhenTheNeedLeavesTheBucket) {
  SceneTree tree;
  auto* p = tree.root()->make_child<Painter>();
  p->set_size({50, 50});
  p->set_paint(fill(p, kRed));
  EXPECT_EQ(rasters_after_render(tree), 1);
  struct Step {
    float scale;
    int rasters;
  };
  // Growing past the cache forces a sharper one; shrinking back within 2x keeps it; below half
  // of it a smaller one is made.
  const Step steps[] = {{1.0f, 0}, {1.2f, 1}, {1.0f, 0}, {0.8f, 0}, {0.6f, 1}, {0.65f, 0}, {1.2f, 1}};
  // The cache starts at 1. Scale 1.2 needs more and makes one at 1.414, which still serves 1.0 and
  // 0.8. At 0.6 it is 2.36 times the need, so one at 0.707 replaces it; that serves 0.65 but not
  // 1.2, which paints again.
  for (const Step& s : steps) {
    p->set_scale({s.scale, s.scale});
    EXPECT_EQ(rasters_after_render(tree), s.rasters) << "scale " << s.scale;
  }
  // A new window size changes the page scale: a fresh cache at window resolution.
  p->set_scale({1, 1});
  // The count is not checked here: the cache left by the last step is at 1.414 and still fits. At
  // 1920 wide the page scale is 1.5, more than that cache holds, so the next picture has to paint.
  rasters_after_render(tree);
  EXPECT_EQ(rasters_after_render(tree, {1920, 1080}), 1);
  EXPECT_NEAR(control_cache(*p).layers[0].scale, 1.5f, 1e-4f);
  EXPECT_EQ(rasters_after_render(tree, {1920, 1080}), 0);
}

TEST(RenderCache, TransformModulateZAndVisibilityOnlyMoveThePicture) {
  SceneTree tree;
  auto* p = tree.root()->make_child<Painter>();
  p->set_size({50, 50});
  p->set_paint(fill(p, kRed));
  rasters_after_render(tree);
  const std::function<void()> changes[] = {
      [&] {
        p->set_position({300, 200});
      },
      [&] { p->set_rotation(0.7f); },
      [&] { p->set_modulate(Color(1, 1, 1, 0.3f)); },
      [&] { p->set_z_index(4); },
      [&] { p->hide(); },
      [&] { p->show(); },
  };
  // The changes pile up on one control and are not undone. The last two show that hiding a control
  // does not throw its picture away: showing it again paints nothing.
  for (const auto& change : changes) {
    change();
    EXPECT_EQ(rasters_after_render(tree), 0);
    // Not even the paint callback ran: a record is a fresh run of it, while a rasterization turns
    // its commands into pixels.
    EXPECT_EQ(render_stats().records, 0);
  }
  EXPECT_EQ(p->draws, 1);
}

TEST(RenderCache, RedrawsAreCoalescedAndUnchangedCommandsKeepTheirSurface) {
  SceneTree tree;
  int variant = 0;
  auto* p = tree.root()->make_child<Painter>();
  p->set_size({50, 50});
  // The callback reads variant by reference, but nothing watches that variable: a new value shows
  // only after queue_redraw has the callback run again.
  p->set_paint([&](Canvas& c) {
    c.draw_rect({0, 0, 50, 50}, kRed);
    if (variant) c.draw_circle({25, 25}, 10, Color(0, 0, 1, 1));
  });
  rasters_after_render(tree);
  p->queue_redraw();
  p->queue_redraw();
  p->queue_redraw();
  EXPECT_EQ(rasters_after_render(tree), 0);  // recorded again, the same commands: no paint
  EXPECT_EQ(render_stats().records, 1);
  variant = 1;
  p->queue_redraw();
  EXPECT_EQ(rasters_after_render(tree), 1);
  // A resize redraws by itself.
  p->set_size({60, 60});
  EXPECT_EQ(render_stats().records, 1);  // not yet: only at the next picture
  rasters_after_render(tree);
  // The two checks read the same number from different pictures. The first is left over from the
  // one that added the circle; this one counts the redraw that the resize asked for.
  EXPECT_EQ(render_stats().records, 1);
}

TEST(RenderCache, HoverRedrawsOnlyTheControlsInvolved) {
  SceneTree tree;
  auto* page = tree.root()->make_child<Control>("page");
  page->set_size({1280, 720});
  std::vector<Button*> buttons;
  for (int i = 0; i < 3; ++i) {
    auto* b = page->make_child<Button>("按钮");
    b->set_rect({100.0f + i * 200.0f, 100, 160, 60});
    buttons.push_back(b);
    auto* l = page->make_child<Label>("标签");
    l->set_rect({100.0f + i * 200.0f, 300, 160, 40});
  }
  rasters_after_render(tree);
  // Shows that the page has settled, so that the counts below come from the hover changes alone.
  EXPECT_EQ(rasters_after_render(tree), 0);

  buttons[0]->notify_hover(true);
  EXPECT_EQ(rasters_after_render(tree), 1);
  EXPECT_TRUE(render_stats().rasterized_control(buttons[0]));

  buttons[0]->notify_hover(false);
  buttons[2]->notify_hover(true);
  // Both changes fall into one picture: the button left and the button entered are painted once
  // each, while the middle button and the labels keep their pictures.
  EXPECT_EQ(rasters_after_render(tree), 2);
  EXPECT_TRUE(render_stats().rasterized_control(buttons[0]));
  EXPECT_TRUE(render_stats().rasterized_control(buttons[2]));
  EXPECT_FALSE(render_stats().rasterized_control(buttons[1]));
}

TEST(RenderCache, HoverInsideARenderGroupRecompositesOnlyThatGroup) {
  SceneTree tree;
  std::vector<Button*> buttons;
  for (int i = 0; i < 2; ++i) {
    auto* card = tree.root()->make_child<Control>("card");
    card->set_rect({100.0f + i * 300.0f, 100, 200, 280});
    card->set_render_group(true);
    card->set_rotation(0.2f);
    buttons.push_back(card->make_child<Button>("牌"));
    buttons.back()->set_size({200, 280});
    card->make_child<Label>("剑气")->set_rect({10, 10, 100, 30});
  }
  render_to_image(tree.root(), {1280, 720});
  EXPECT_EQ(render_stats().group_renders, 2);
  render_to_image(tree.root(), {1280, 720});
  EXPECT_EQ(render_stats().group_renders, 0);
  EXPECT_EQ(render_stats().rasterizations, 0);
  // Moving and fading a group reuses its flat picture.
  buttons[0]->get_parent()->as<Control>()->set_rotation(-0.4f);
  // Rotation and modulate on the group's own control act on the finished flat picture, so nothing
  // inside it has to be put together again.
  buttons[0]->get_parent()->as<Control>()->set_modulate(Color(1, 1, 1, 0.5f));
  render_to_image(tree.root(), {1280, 720});
  EXPECT_EQ(render_stats().group_renders, 0);
  buttons[1]->notify_hover(true);
  render_to_image(tree.root(), {1280, 720});
  // Two levels of cache: the hovered button is painted anew, then its card is put together from
  // that and the label's kept picture. The other card is not touched.
  EXPECT_EQ(render_stats().rasterizations, 1);
  EXPECT_EQ(render_stats().group_renders, 1);
}

TEST(RenderCache, RenderGroupShowsEveryChangeOfItsChildren) {
  SceneTree tree;
  auto* card = tree.root()->make_child<Control>("card");
  card->set_rect({0, 0, 100, 100});
  card->set_render_group(true);
  auto* face = card->make_child<Painter>();
  face->set_size({100, 100});
  const Color colours[] = {kRed, Color(0, 0, 1, 1), kRed, Color(0, 1, 0, 1), kRed};
  for (const Color& c : colours) {
    // A new paint callback asks for a redraw by itself, so no queue_redraw is needed. Red returns
    // between the other colours, so a group that went back to an older flat picture would also be
    // caught.
    face->set_paint(fill(face, c));
    EXPECT_TRUE(near_color(render_to_image(tree.root(), {1280, 720}), 50, 50, c, 1));
  }
  // A change of resolution paints the same layer again in place: the group must see it too.
  face->set_paint(fill(face, kRed));
  render_to_image(tree.root(), {1280, 720});
  face->set_paint(fill(face, Color(0, 0, 1, 1)));
  // Colour and scale change before the same picture. The need of 1.5 is beyond the layer made at
  // scale 1, so the layer is painted again at a higher resolution. Pixel 50, 50 lies on the card
  // before and after.
  card->set_scale({1.5f, 1.5f});
  EXPECT_TRUE(near_color(render_to_image(tree.root(), {1280, 720}), 50, 50, Color(0, 0, 1, 1), 1));
}

TEST(RenderSubPictures, PaintOnceAndAfterwardsOnlyMove) {
  SceneTree tree;
  int paints = 0;
  float sway = 0;
  auto* figure = tree.root()->make_child<Painter>();
  figure->set_size({200, 200});
  figure->set_paint([&](Canvas& c) {
    // The key names the sub-picture within this control. The transform is given apart from the
    // painter, so a new sway moves the kept pixels without calling the painter again.
    c.draw_cached(
        "figure", {0, 0, 100, 150},
        [&](Canvas& sub) {
          ++paints;
          sub.draw_rect({0, 0, 100, 150}, kRed);
        },
        Transform2D::translation({sway, 0}));
  });
  for (int frame = 0; frame < 5; ++frame) {
    sway = static_cast<float>(frame);
    figure->queue_redraw();  // a moving picture redraws every frame
    EXPECT_EQ(rasters_after_render(tree), frame == 0 ? 1 : 0) << frame;
  }
  EXPECT_EQ(paints, 1);
  const Image img = render_to_image(tree.root(), {1280, 720});
  // The last frame left sway at 4, so the figure covers x 4 to 104: pixel 54 is red and pixel 2 is
  // empty.
  EXPECT_TRUE(near_color(img, 4 + 50, 75, kRed, 1));
  EXPECT_EQ(test::alpha_at(img, 2, 75), 0);  // moved by the sway of 4
}

TEST(RenderSubPictures, SharedKeysPaintOnceForEveryControlAndMakeWayPastTheBudget) {
  // This cache is one for the whole process, so an ornament kept from elsewhere would spoil the
  // counts below.
  SharedPictureCache::get().clear();
  SceneTree tree;
  int paints = 0;
  auto ornament = [&](Canvas& c) {
    c.draw_cached(
        "ornament", {0, 0, 64, 64},
        [&](Canvas& sub) {
          ++paints;
          sub.draw_circle({32, 32}, 30, kRed);
        },
        Transform2D(), Color(1, 1, 1, 1), draw::CacheScope::shared);
  };
  for (int i = 0; i < 10; ++i) {
    auto* p = tree.root()->make_child<Painter>(ornament);
    p->set_rect({i * 70.0f, 0, 64, 64});
  }
  // Ten controls draw the same shared key: the first paints it and the other nine use that
  // picture.
  EXPECT_EQ(rasters_after_render(tree), 1);
  EXPECT_EQ(paints, 1);
  const size_t one = SharedPictureCache::get().bytes();
  EXPECT_GT(one, 0u);

  // Another picture past a budget of one entry pushes out the least recently used.
  SharedPictureCache::get().set_budget(one);
  auto* other = tree.root()->make_child<Painter>([&](Canvas& c) {
    c.draw_cached(
        "other", {0, 0, 64, 64},
        [](Canvas& sub) {
          sub.draw_rect({0, 0, 64, 64}, kRed);
        },
        Transform2D(), Color(1, 1, 1, 1), draw::CacheScope::shared);
  });
  other->set_rect({0, 200, 64, 64});
  rasters_after_render(tree);
  EXPECT_LE(SharedPictureCache::get().bytes(), one);
  other->hide();
  // Every control records again and asks for the ornament, which was pushed out. It is painted
  // once more for all ten, so paints goes from 1 to 2.
  for (Node* n : tree.root()->get_children()) {
    if (auto* c = n->as<Control>()) c->queue_redraw();
  }
  EXPECT_EQ(rasters_after_render(tree), 1);  // the ornament, painted again
  EXPECT_EQ(paints, 2);
  // The budget outlives the test, and one this small would make later shared pictures push each
  // other out.
  SharedPictureCache::get().set_budget(64u << 20);
  SharedPictureCache::get().clear();
}

TEST(RenderSubPictures, ControlKeysDieWhenTheControlStopsDrawingThem) {
  SceneTree tree;
  std::string key = "a";
  auto* p = tree.root()->make_child<Painter>();
  p->set_size({10, 10});
  p->set_paint([&](Canvas& c) {
    c.draw_cached(key, {0, 0, 10, 10}, [](Canvas& sub) { sub.draw_rect({0, 0, 10, 10}, kRed); });
  });
  rasters_after_render(tree);
  key = "b";
  p->queue_redraw();
  // This recording names only "b", so the picture kept under "a" is dropped with it; otherwise a
  // control with changing keys would gather pictures without end.
  rasters_after_render(tree);
  EXPECT_EQ(control_cache(*p).subpictures.size(), 1u);
  EXPECT_EQ(control_cache(*p).subpictures.count("b"), 1u);
}

TEST(RenderCache, OversizedPicturesAreDrawnAtTheLargestResolutionThatFits) {
  SceneTree tree;
  auto* p = tree.root()->make_child<Painter>();
  p->set_size({10, 10});
  p->set_paint([](Canvas& c) { c.draw_rect({0, 0, 10, 10}, kRed); });
  p->set_scale({3000, 3000});  // 30000 px wide at page scale 1
  render_to_image(tree.root(), {1280, 720});
  const RasterLayer& L = control_cache(*p).layers.at(0);
  EXPECT_LE(L.image.width(), MAX_CACHE_SIDE);
  // The lower bound keeps the reduction from going too far: with steps of root two, the largest
  // size that fits is more than half the limit.
  EXPECT_GT(L.image.width(), MAX_CACHE_SIDE / 2);
}

// A list in a scroll view: rows wholly outside the view are recorded but never painted; they
// paint when scrolled in, and keep their pictures when scrolled out again.
TEST(RenderClip, RowsOutsideAScrollViewPaintOnlyOnceScrolledIn) {
  SceneTree tree;
  auto* view = tree.root()->make_child<ScrollContainer>();
  view->set_vertical_scroll_mode(ScrollMode::automatic);
  view->set_rect({100, 100, 300, 250});
  auto* list = view->make_child<Control>("list");
  list->set_custom_minimum_size({280, 1000});
  const Color colours[] = {kRed, Color(0, 0, 1, 1)};
  std::vector<Painter*> rows;
  for (int i = 0; i < 10; ++i) {
    auto* row = list->make_child<Painter>();
    row->set_rect({0, i * 100.0f, 280, 90});
    const Color c = colours[i % 2];
    // Rows 0, 3, 6 and 9 paint directly and the rest through a sub-picture, so each group of three
    // rows seen below has both kinds and skipping is checked for both.
    if (i % 3 == 0) {
      row->set_paint(fill(row, c));
    } else {  // a picture of its own, the other way a control paints
      row->set_paint([c](Canvas& canvas) {
        canvas.draw_cached("face", {0, 0, 280, 90}, [c](Canvas& sub) { sub.draw_rect({0, 0, 280, 90}, c); });
      });
    }
    rows.push_back(row);
  }
  // Its rect lies below the view, but it draws up into it, like a shadow cast upwards.
  auto* reach = list->make_child<Painter>();
  reach->set_rect({200, 260, 60, 60});
  // Drawn from 30 above its own top, at list y 230 to 260, so the part down to 250 shows. Leaving
  // controls out by their rect, which starts at 260, would lose it.
  reach->set_paint([](Canvas& c) { c.draw_rect({0, -30, 60, 30}, Color(0, 1, 0, 1)); });
  flush_container_layouts();

  auto painted = [&] {
    std::vector<int> out;
    for (int i = 0; i < 10; ++i)
      if (render_stats().rasterized_control(rows[i])) out.push_back(i);
    return out;
  };
  // The view shows list y 0..250: rows 0, 1 and the top of 2.
  Image shot = render_to_image(tree.root(), {1280, 720});
  EXPECT_EQ(painted(), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(render_stats().rasterized_control(reach));
  EXPECT_TRUE(near_color(shot, 100 + 230, 100 + 240, Color(0, 1, 0, 1), 1));
  // Recording cannot be skipped for hidden rows: as reach shows, what a control draws may lie
  // outside its rect, and the commands tell where.
  for (Painter* row : rows) EXPECT_EQ(row->draws, 1);  // every row still records

  view->set_scroll_vertical(600);  // list y 600..850: rows 6, 7, 8
  shot = render_to_image(tree.root(), {1280, 720});
  EXPECT_EQ(painted(), (std::vector<int>{6, 7, 8}));
  // The middle of each row on screen: for row 7 that is 100 + 700 - 600 + 45 = 245. Row 8 gives
  // 345, just above the view's lower edge at 350.
  for (int i : {6, 7, 8})
    EXPECT_TRUE(near_color(shot, 150, 100 + i * 100 - 600 + 45, colours[i % 2], 1)) << i;

  view->set_scroll_vertical(0);
  shot = render_to_image(tree.root(), {1280, 720});
  // Rows 0 to 2 come back from the pictures made for the first shot, so scrolling to and fro costs
  // no painting.
  EXPECT_EQ(painted(), std::vector<int>{});
  for (int i : {0, 1, 2}) EXPECT_TRUE(near_color(shot, 150, 100 + i * 100 + 20, colours[i % 2], 1)) << i;
}

}  // namespace
}  // namespace qv

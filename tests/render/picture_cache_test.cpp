// What reaches cairo: still canvases rasterise once and share identical pictures; movers that only
// sway are placed, never painted again; the cached pictures match drawing from scratch.

#include <gtest/gtest.h>

#include <string>
#include "platform/canvas.h"
#include "platform/render.h"
#include "platform/render_cache.h"
#include "platform/scene_tree.h"
#include "render/idle_clock.h"
#include "render/ink_canvas.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"

namespace qv {
namespace {

// The parent takes ownership, and the returned pointer, taken before the move, stays usable only
// while the node lives in the tree.
InkCanvas* add_canvas(Node* parent, const std::string& kind, const std::string& variant, Rect2 rect) {
  auto owned = std::make_unique<InkCanvas>();
  InkCanvas* c = owned->setup(kind, variant);
  c->set_rect(rect);
  parent->add_child(std::move(owned));
  return c;
}

// Draws the same picture as a canvas, from scratch on every draw.
class Uncached : public Control {
 public:
  // The inner picture and the control around it get the same size, so the painter sees the same
  // box as a cached canvas would.
  Uncached(const std::string& kind, const std::string& variant, Vec2 size) {
    picture_.setup(kind, variant);
    picture_.set_size(size);
    set_size(size);
  }
  InkCanvas& picture() { return picture_; }
  // Calls the painter path that skips the cache, which makes this control the reference for the
  // comparison test.
  void draw(Canvas& c) override { picture_.paint_uncached(c); }

 private:
  // Held as a plain member and never added to the tree, so it is painted only when the control
  // around it draws.
  InkCanvas picture_;
};

// Renders for the counters and drops the image. Tests read the counters they need before they
// render again.
const RenderStats& render(SceneTree& tree, Vec2i size = {1280, 720}) {
  render_to_image(tree.root(), size);
  return render_stats();
}

// Animations are switched on, so a count of zero shows that these pictures are still by themselves
// and not because motion is disabled.
TEST(InkCache, AFrameOnAPageOfStillCanvasesRasterisesNothing) {
  test::HeadlessDriver d(/*animations=*/true);
  Node* root = d.root();
  add_canvas(root, "background", "combat", {0, 0, 1280, 720});
  for (int i = 0; i < 10; ++i) {
    add_canvas(root, "card", "攻击|稀有|upgraded", {20.0f + 125 * i, 500, 120, 172});
    add_canvas(root, "energy_icon", "", {24.0f + 125 * i, 504, 16, 16});
  }
  add_canvas(root, "map_node", "shop|available", {40, 40, 34, 34});
  add_canvas(root, "intent_icon", "attack", {90, 40, 30, 30});
  InkCanvas* map = add_canvas(root, "map", "", {200, 40, 710, 400});
  map->set_map_state(Value::parse(R"([[{"x":0.5,"links":[0]}],[{"x":0.5,"links":[]}]])"), 1, 0,
                     Value::parse("[0]"));
  // The first render fills the cache. The count is only required to be above zero, since the
  // shared cache may already hold some of these pictures from an earlier test.
  EXPECT_GT(render(d.tree()).rasterizations, 0);
  d.step();
  const RenderStats& s = render(d.tree());
  EXPECT_EQ(s.rasterizations, 0);
  // Beyond painting nothing, no canvas may even record its draw list again after a step without
  // changes.
  EXPECT_EQ(s.records, 0);
  for (InkCanvas* c : {map}) EXPECT_FALSE(c->is_processing());

  // Explicit changes redraw the one canvas that changed.
  map->set_map_state(Value::parse(R"([[{"x":0.2,"links":[0]}],[{"x":0.5,"links":[]}]])"), 1, 0,
                     Value::parse("[0]"));
  d.step();
  const RenderStats& after = render(d.tree());
  // Only the first node's x moved, from 0.5 to 0.2. The map alone is recorded and painted again,
  // while the cards, icons and background keep their cached pictures.
  EXPECT_EQ(after.records, 1);
  EXPECT_EQ(after.rasterizations, 1);
}

TEST(InkCache, IdenticalOrnamentsRasteriseOnce) {
  // Each call builds its own tree and destroys it on return, so anything reused between calls must
  // come from the shared cache and not from a living canvas.
  auto rasters_for = [](int count, Vec2 size) {
    SceneTree tree;
    for (int i = 0; i < count; ++i)
      add_canvas(tree.root(), "card", "防御|罕见|base", {10.0f + 60 * i, 10, size.x, size.y});
    return render(tree).rasterizations;
  };
  // Sizes no other test uses, so the shared cache starts without them.
  EXPECT_EQ(rasters_for(1, {117, 171}), 1);
  // The new width of 118 keeps the previous call's picture from matching. Ten equal cards then
  // cost one painting, and the repeated call costs none.
  EXPECT_EQ(rasters_for(10, {118, 171}), 1);
  EXPECT_EQ(rasters_for(10, {118, 171}), 0);  // still shared by the next page
}

// Separates the two costs of a mover: recording where the picture goes, which happens each frame,
// and painting its pixels, which must not.
TEST(InkCache, SwayingAndDriftingPicturesArePlacedNotPainted) {
  test::HeadlessDriver d(/*animations=*/true, 0.3);
  InkCanvas* lock = add_canvas(d.root(), "character_lock", "", {465, 150, 350, 300});
  InkCanvas* drift = add_canvas(d.root(), "ink_drift", "", {0, 0, 1280, 720});
  ASSERT_TRUE(lock->is_processing());
  ASSERT_TRUE(drift->is_processing());
  // Paints both pictures once, so that the counts in the loop below show the cost of motion alone.
  render(d.tree());
  for (int frame = 0; frame < 3; ++frame) {
    d.step();
    const RenderStats& s = render(d.tree());
    // One record for the lock and one for the drift, as each is placed anew in every frame.
    EXPECT_EQ(s.records, 2);
    EXPECT_EQ(s.rasterizations, 0) << frame;
  }
  // The stage changes shape: it is painted each frame.
  InkCanvas* stage = add_canvas(d.root(), "character_stage", "ninja", {326, 150, 628, 420});
  // Takes the stage's first painting out of the way. The one seen after the next step is then
  // caused by its motion.
  render(d.tree());
  d.step();
  EXPECT_TRUE(render(d.tree()).rasterized_control(stage));
}

// The same rule for figures. The three enemies are identical and differ only in position.
TEST(InkCache, ACombatPageOfMoversRasterisesNothingPerFrame) {
  test::HeadlessDriver d(/*animations=*/true, 0.3);
  InkCanvas* player = add_canvas(d.root(), "witch", "", {60, 200, 240, 290});
  InkCanvas* familiar = add_canvas(d.root(), "familiar_companion", "black_cat", {250, 380, 116, 126});
  std::vector<InkCanvas*> party;
  for (int i = 0; i < 3; ++i)
    party.push_back(
        add_canvas(d.root(), "enemy", "scribe|proofreading_ghost", {600.0f + 150 * i, 200, 144, 174}));
  ASSERT_TRUE(player->is_processing());
  ASSERT_TRUE(familiar->is_processing());
  for (InkCanvas* e : party) ASSERT_TRUE(e->is_processing());
  render(d.tree());
  for (int frame = 0; frame < 3; ++frame) {
    d.step();
    const RenderStats& s = render(d.tree());
    // The player, the familiar and three enemies make five records.
    EXPECT_EQ(s.records, 5) << frame;
    EXPECT_EQ(s.rasterizations, 0) << frame;
  }
}

// Draws each canvas straight into a list and inspects the placement flag, so no pixels are needed.
TEST(InkCache, MoversArePlacedAtTheirExactOffset) {
  // Stills land on whole pixels; a sway keeps its sub-pixel offset so it glides.
  SceneTree tree;
  // There is no driver here to advance time, so the tree's clock is set by hand to a moment within
  // the sway.
  idle_clock_for(&tree).time = 0.3;
  InkCanvas* lock = add_canvas(tree.root(), "character_lock", "", {0, 0, 350, 300});
  InkCanvas* enemy = add_canvas(tree.root(), "enemy", "guard|hourglass_gatekeeper", {0, 0, 240, 290});
  // The fractional position of 0.4 gives the still relic something to round.
  InkCanvas* relic = add_canvas(tree.root(), "collection_relic", "paper_shield", {0.4f, 0.4f, 64, 64});
  for (InkCanvas* c : {lock, enemy, relic}) {
    DrawList list;
    Canvas cv(list);
    c->draw(cv);
    const auto cached = list.all<draw::Cached>();
    ASSERT_EQ(cached.size(), 1u);
    // Exact placement is expected of the lock and the enemy, and refused for the relic.
    EXPECT_EQ(cached[0]->exact, c != relic);
  }
}

// Draws each case in two trees, once through the cache and once from scratch, and compares the
// images. The scale of 1.5 checks that cached pictures also hold up when the window is not at 1 to
// 1.
TEST(InkCache, CachedPicturesMatchDrawingFromScratch) {
  struct Case {
    const char* kind;
    const char* variant;
    Vec2 size;
    double t;
  };
  const Case cases[] = {{"character_lock", "", {350, 300}, 1.3},
                        {"ink_drift", "", {1280, 720}, 4.2},
                        {"card", "攻击|稀有|upgraded", {120, 172}, 0},
                        {"map_node", "boss|legend", {116, 116}, 0},
                        {"background", "shop", {1280, 720}, 0},
                        {"energy_icon", "", {44, 44}, 0.4},
                        {"witch", "", {240, 290}, 1.3},
                        {"musketeer", "", {170, 232}, 0.2},
                        {"enemy", "boss|boss_cinnabar_judge", {204, 246.5f}, 0.7},
                        {"familiar_companion", "raven", {116, 126}, 0.9},
                        {"familiar_companion", "stoat", {76, 94}, 2.1},
                        {"collection_relic", "echoing_stamp", {64, 64}, 0},
                        {"seal", "", {60, 60}, 0},
                        {"character_stage", "witch", {628, 420}, 1.7}};
  for (const Case& c : cases)
    for (float scale : {1.0f, 1.5f}) {
      SceneTree cached_tree;
      // Both trees must be set to the same time, or movers would be compared in different poses.
      idle_clock_for(&cached_tree).time = c.t;
      add_canvas(cached_tree.root(), c.kind, c.variant, {Vec2(8, 8), c.size});
      // Leaves 8 units around the picture on each side before scaling. A 120 by 172 card at 1.5
      // gives an image of 204 by 282; fractions of a pixel are cut off.
      const Vec2i px{static_cast<int>((c.size.x + 16) * scale), static_cast<int>((c.size.y + 16) * scale)};
      const Transform2D fit = Transform2D::scaling({scale, scale});
      const Image cached = render_to_image(cached_tree.root(), px, fit);

      SceneTree plain_tree;
      idle_clock_for(&plain_tree).time = c.t;
      auto* plain = plain_tree.root()->make_child<Uncached>(c.kind, c.variant, c.size);
      plain->set_position({8, 8});
      const Image fresh = render_to_image(plain_tree.root(), px, fit);
      const auto cmp = test::compare_images(cached, fresh, std::string("ink_cache_") + c.kind);
      EXPECT_TRUE(cmp.pass) << c.kind << " at " << scale << ": " << cmp.message;
    }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Many cards with few looks: the number of paintings must follow the looks and not the 60 cards.
TEST(InkCache, ACollectionPagePaintsEachLookOnce) {
  // Empties the shared cache first, since the exact count below would be too low if an earlier
  // test had left one of these pictures behind.
  SharedPictureCache::get().clear();
  SceneTree tree;
  const char* types[] = {"攻击", "技能", "防御"};
  const char* rarities[] = {"基础", "罕见", "稀有"};
  for (int i = 0; i < 60; ++i) {
    // Type and rarity together repeat every 9 cards and the upgrade every 2, so the looks repeat
    // every 18 and 60 cards cover each of them. Card 4, for example, has type 1, rarity 1 and
    // "base". The last row starts at 610, so it still reaches into the 720 high image.
    InkCanvas* card = add_canvas(
        tree.root(), "card",
        std::string(types[i % 3]) + "|" + rarities[(i / 3) % 3] + "|" + (i % 2 ? "upgraded" : "base"),
        {10.0f + 125 * (i % 10), 10.0f + 120 * static_cast<float>(i / 10), 120, 172});
    add_canvas(card, "energy_icon", "", {4, 4, 16, 16});
  }
  const RenderStats& s = render(tree, {1280, 720});
  // Eighteen card looks, plus one energy icon shared by all the cards.
  EXPECT_EQ(s.rasterizations, 18 + 1);
  EXPECT_GT(SharedPictureCache::get().bytes(), 0u);
}

}  // namespace
}  // namespace qv

// The front-end scenes on their draw lists: the menu tower and its ring, the town map's washes and
// what follows the size, the buildings' anchors and scales, the intro tower's storeys; and the
// menu's frame, which rasterises only the ring.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "picture_probe.h"
#include "platform/render.h"
#include "render/ink_canvas.h"
#include "render/pictures.h"
#include "render/scenes.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"

namespace qv {
namespace {

DrawList painted(void (*paint)(Canvas&, const PictureInput&), const std::string& variant, Vec2 size,
                 double t = 0) {
  DrawList list;
  Canvas c(list);
  PictureInput in;
  in.variant = variant;
  in.size = size;
  in.t = t;
  paint(c, in);
  EXPECT_TRUE(c.transform().is_equal_approx(Transform2D(), 0));
  return list;
}

TEST(MenuScene, TowerAboutItsCentre) {
  const Vec2 size(650, 565);
  EXPECT_TRUE(test::near(menu_centre(size), {318.5f, 299.45f}));
  const DrawList list = painted(paint_menu_still, "", size);
  const auto outline = list.all<draw::Polyline>();
  ASSERT_EQ(outline.size(), 1u);
  EXPECT_FALSE(outline[0]->closed);  // open at its base
  EXPECT_EQ(outline[0]->points.size(), 11u);
  EXPECT_TRUE(test::near(outline[0]->points[5], {318.5f, 29.45f}));
  EXPECT_FLOAT_EQ(outline[0]->width, 4);
  // Seven dashed stairs, one under each floor but the top.
  const auto stairs = list.all<draw::DashedLine>();
  ASSERT_EQ(stairs.size(), 7u);
  for (const auto* s : stairs) {
    EXPECT_FLOAT_EQ(s->dash, 6);
    EXPECT_FLOAT_EQ(s->width, 2);
    EXPECT_TRUE(test::near_color(s->color, Palette::RED.with_alpha(0.5f)));
  }
  // Eight floors and three ground lines.
  EXPECT_EQ(list.all<draw::Line>().size(), 11u);
  EXPECT_TRUE(list.all<draw::Circle>().empty());  // the ring is drawn apart
}

TEST(MenuScene, TheRingSwellsAndFadesInPhase) {
  const double quarter = std::numbers::pi / 2 / 2.2;  // sin(2.2 t) = 1
  struct Case {
    double t;
    float radius, alpha;
  };
  const Case cases[] = {
      {quarter, 11.2f, 0.82f}, {3 * quarter, 8.8f, 0.42f}, {0.714, 11.2f, 0.82f}, {2.142, 8.8f, 0.42f},
      {0, 10, 0.62f},
  };
  for (const Case& k : cases) {
    const DrawList list = painted(paint_menu_ring, "", {650, 565}, k.t);
    const auto ring = list.all<draw::Circle>();
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_NEAR(ring[0]->radius, k.radius, 2e-3) << k.t;
    EXPECT_NEAR(ring[0]->color.a, k.alpha, 2e-3) << k.t;
    EXPECT_FLOAT_EQ(ring[0]->width, 3);
    EXPECT_TRUE(test::near(ring[0]->center, {318.5f, 29.45f}));
  }
  // The menu places its tower from the shared cache and draws only the ring itself.
  const DrawList frame = painted(paint_menu, "", {650, 565}, 1.0);
  ASSERT_EQ(frame.all<draw::Cached>().size(), 1u);
  EXPECT_EQ(frame.all<draw::Cached>()[0]->scope, draw::CacheScope::shared);
  EXPECT_EQ(frame.all<draw::Circle>().size(), 1u);
  EXPECT_EQ(test::drawing_count(frame), 2u);
}

// The menu drawn whole, for comparing with the cached tower and its ring.
class WholeMenu : public Control {
 public:
  double t = 0;
  void draw(Canvas& c) override {
    PictureInput in;
    in.size = get_size();
    in.t = t;
    paint_menu_still(c, in);
    paint_menu_ring(c, in);
  }
};

TEST(MenuScene, AFrameRasterisesOnlyTheRingAndLooksLikeAWholeRedraw) {
  test::HeadlessDriver d(/*animations=*/true, 0.3);
  auto owned = std::make_unique<InkCanvas>();
  InkCanvas* menu = owned->setup("menu");
  menu->set_rect({70, 82, 650, 565});
  d.root()->add_child(std::move(owned));
  ASSERT_TRUE(menu->is_processing());
  render_to_image(d.root(), {1280, 720});
  for (int frame = 0; frame < 3; ++frame) {
    d.step();
    const Image cached = render_to_image(d.root(), {1280, 720});
    const RenderStats& s = render_stats();
    EXPECT_EQ(s.records, 1) << frame;
    EXPECT_EQ(s.rasterizations, 1) << frame;  // the ring's layer
    EXPECT_TRUE(s.rasterized_control(menu));

    test::HeadlessDriver whole_driver(false);
    auto whole = std::make_unique<WholeMenu>();
    whole->t = menu->idle_time();
    whole->set_rect({70, 82, 650, 565});
    whole_driver.root()->add_child(std::move(whole));
    const Image full = render_to_image(whole_driver.root(), {1280, 720});
    const auto cmp = test::compare_images(cached, full, "menu_cached_vs_whole");
    EXPECT_TRUE(cmp.pass) << cmp.message;
  }
}

TEST(HubScene, FaintWashesAndWhatFollowsTheSize) {
  const DrawList list = painted(paint_hub, "", {1280, 720});
  // The faint washes, by alpha: the meadow, contours, ripples, tree crowns and ground strokes.
  std::map<int, int> by_alpha;
  auto count = [&by_alpha](const Color& c) { ++by_alpha[static_cast<int>(std::lround(c.a * 1000))]; };
  for (const auto* p : list.all<draw::Polygon>()) count(p->color);
  for (const auto* p : list.all<draw::Polyline>()) count(p->color);
  for (const auto* p : list.all<draw::Line>()) count(p->color);
  for (const auto* p : list.all<draw::Circle>()) count(p->color);
  EXPECT_EQ(by_alpha[60], 1);           // meadow
  EXPECT_EQ(by_alpha[85], 3);           // contours
  EXPECT_EQ(by_alpha[120], 10);         // nine BLUE_GRAY crowns and the base line
  EXPECT_EQ(by_alpha[130], 6 + 8 + 9);  // ripples, ground strokes, GOLD crowns
  const auto meadow = list.all<draw::Polygon>();
  ASSERT_FALSE(meadow.empty());
  EXPECT_TRUE(test::near_color(meadow[0]->color, Palette::BLUE_GRAY.with_alpha(0.06f)));
  // The outline is open on the river's side.
  const auto lines = list.all<draw::Polyline>();
  EXPECT_FALSE(lines[0]->closed);
  EXPECT_EQ(lines[0]->points.front(), Vec2(38, 137));
  EXPECT_EQ(lines[0]->points.back(), Vec2(48, 584));
  // Roads twice each: body then centre line.
  size_t bodies = 0;
  for (const auto* p : lines) bodies += p->width == 13 ? 1 : 0;
  EXPECT_EQ(bodies, 4u);
  // Trees: the second outline sweeps past a full turn.
  size_t sweeps = 0;
  for (const auto* a : list.all<draw::Arc>())
    if (a->radius == 17 && std::fabs(a->end - 2.8f * std::numbers::pi_v<float>) < 1e-4f) ++sweeps;
  EXPECT_EQ(sweeps, 9u);

  // On a wider page only the plaza, the compass and the base line move.
  const DrawList wide = painted(paint_hub, "", {1400, 800});
  auto ring_at = [](const DrawList& l, float radius) {
    for (const auto* c : l.all<draw::Circle>())
      if (c->width > 0 && c->radius == radius) return c->center;
    return Vec2(-1, -1);
  };
  EXPECT_EQ(ring_at(list, 25), Vec2(640, 500));
  EXPECT_EQ(ring_at(wide, 25), Vec2(700, 500));
  EXPECT_EQ(ring_at(wide, 22), Vec2(1326, 150));
  EXPECT_EQ(wide.all<draw::Line>().back()->from, Vec2(80, 728));
  EXPECT_EQ(wide.all<draw::Polyline>()[0]->points, list.all<draw::Polyline>()[0]->points);
}

TEST(HubBuildings, AnchorAndScale) {
  struct Case {
    const char* id;
    Vec2 size;
    Vec2 anchor;
    float scale;
  };
  const Case cases[] = {
      {"library", {260, 232}, {130, 139.2f}, 260.0f / 190},
      {"forge", {260, 182}, {130, 131.04f}, 182.0f / 145},
      {"tower", {270, 322}, {135, 193.2f}, 322.0f / 205},
      {"guild", {250, 217}, {125, 130.2f}, 217.0f / 195},
  };
  for (const Case& k : cases) {
    const DrawList list = painted(paint_hub_building, k.id, k.size);
    ASSERT_FALSE(list.empty());
    const auto* box = std::get_if<draw::SetTransform>(&list.commands.front());
    ASSERT_NE(box, nullptr) << k.id;
    EXPECT_TRUE(test::near(box->transform.xform({0, 0}), k.anchor)) << k.id;
    EXPECT_TRUE(test::near(box->transform.xform({10, 0}) - k.anchor, {10 * k.scale, 0})) << k.id;
    EXPECT_TRUE(test::near(hub_building_anchor(k.id, k.size), k.anchor)) << k.id;
  }
  // Filled polygons are stroked without their closing edge.
  for (const HubBuilding& b : hub_buildings())
    for (const Shape& s : b.shapes) EXPECT_FALSE(s.closed) << b.id;
  // An unknown id: an unscaled disc at the anchor and its ring.
  for (const char* id : {"stable", "", "Forge"}) {
    const DrawList list = painted(paint_hub_building, id, {260, 232});
    EXPECT_TRUE(list.all<draw::SetTransform>().empty()) << id;
    const auto discs = list.all<draw::Circle>();
    ASSERT_EQ(discs.size(), 2u) << id;
    EXPECT_TRUE(test::near(discs[0]->center, {130, 139.2f}));
    EXPECT_FLOAT_EQ(discs[0]->radius, 46);
    EXPECT_TRUE(test::near_color(discs[0]->color, Palette::INK.with_alpha(0.3f)));
    EXPECT_FLOAT_EQ(discs[1]->width, 2);
  }
}

// The intro's roof ridges, mast, halo and page centres.
struct IntroMarks {
  std::vector<float> ridges;
  Vec2 mast_from, mast_to;
  float halo_y = 0;
  std::vector<Vec2> pages;
};

IntroMarks intro_marks(Vec2 size) {
  const DrawList list = painted(paint_tower_intro, "anything", size);
  IntroMarks m;
  for (const auto* p : list.all<draw::Polyline>())
    if (p->points.size() == 5) m.ridges.push_back(p->points[2].y);
  for (const auto* l : list.all<draw::Line>())
    if (l->width == 2 && l->from.x == l->to.x) {
      m.mast_from = l->from;
      m.mast_to = l->to;
    }
  m.halo_y = list.all<draw::Arc>().front()->center.y;
  for (const auto* t : list.all<draw::SetTransform>())
    if (!t->transform.is_equal_approx(Transform2D(), 0)) m.pages.push_back(t->transform.xform({0, 0}));
  return m;
}

TEST(IntroScene, StoreysFollowTheHeightWhileSpireHaloAndPagesStay) {
  const IntroMarks page = intro_marks({1280, 720});
  EXPECT_EQ(page.ridges, (std::vector<float>{548, 457, 366, 275, 184}));
  EXPECT_TRUE(test::near(page.mast_from, {674.56f, 72}));
  EXPECT_TRUE(test::near(page.mast_to, {674.56f, 112}));
  EXPECT_FLOAT_EQ(page.halo_y, 310);
  ASSERT_EQ(page.pages.size(), 8u);
  EXPECT_TRUE(test::near(page.pages[0], {674.56f - 275, 218}));

  const IntroMarks tall = intro_marks({1280, 900});
  ASSERT_EQ(tall.ridges.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(tall.ridges[i], page.ridges[i] + 157.5f);
  EXPECT_EQ(tall.mast_from, page.mast_from);
  EXPECT_FLOAT_EQ(tall.halo_y, 310);
  EXPECT_EQ(tall.pages, page.pages);
  // Windows on storeys 1 to 4 only; the door and the path's dashes are separate strokes.
  const DrawList list = painted(paint_tower_intro, "", {1280, 720});
  EXPECT_EQ(list.all<draw::Rect>().size(), 1u + 2 * 12 + 2 * 8);
  size_t dashes = 0;
  for (const auto* l : list.all<draw::Line>()) dashes += l->width == 1.5f && l->from.y == 618 ? 1 : 0;
  EXPECT_EQ(dashes, 8u);
}

}  // namespace
}  // namespace qv

/*
 * Checks the page turn from its rules up to its drawing. Two screen names give a direction of -1,
 * 0 or 1, and the animation speed gives a duration. page_turn_shapes then makes a flat list of
 * fills, lines and textured polygons from size, progress and direction; the tests address that
 * list by index, so its order matters. The last tests run the control itself on a headless tree,
 * from setup through play and frame steps to one finished signal and its deletion. Expected values
 * are worked out from the geometry, and no pixels are compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "game/palette.h"
#include "platform/canvas.h"
#include "platform/draw_list.h"
#include "platform/image.h"
#include "shell/page_turn.h"
#include "shell/paper_page_transition.h"
#include "support/headless_driver.h"

namespace qv {
namespace {

TEST(PageTurnDirection, FirstRuleThatApplies) {
  struct Row {
    const char* from;
    const char* to;
    int direction;
  };
  // An empty or unchanged "from" gives 0, no turn. Otherwise depth decides unless an earlier rule
  // applies: combat to map goes from 3 to 2 and turns backward, while reward to map goes from 4 to
  // 2 and still turns forward as a listed return.
  const Row rows[] = {
      {"", "main_menu", 0},
      {"map", "map", 0},
      {"main_menu", "game_hub", 1},
      {"game_hub", "main_menu", -1},
      {"game_hub", "collection_index", 1},
      {"game_hub", "map", 1},
      {"map", "game_hub", -1},
      {"ending", "game_hub", -1},
      {"map", "combat", 1},
      {"combat", "map", -1},
      {"reward", "map", 1},
      {"combat", "ending", 1},
      {"upgrade", "map", 1},
      {"event_remove", "map", 1},
      {"rest", "upgrade", 1},
      {"collection", "collection_index", -1},
      {"map", "deck", 1},
      {"deck", "map", -1},
      {"map", "difficulty_select", 1},  // equal depths turn forward
      {"remove", "map", -1},            // not a listed return
      {"studio_splash", "main_menu", -1},
  };
  for (const Row& r : rows)
    EXPECT_EQ(page_transition_direction(r.from, r.to), r.direction) << r.from << " > " << r.to;
}

TEST(PageTurnDirection, DepthsAndReturnEdges) {
  const std::pair<const char*, int> depths[] = {
      {"main_menu", 0}, {"opening_comic", 1}, {"ending", 1},          {"settings", 1},
      {"map", 2},       {"run_intro", 2},     {"privacy_consent", 2}, {"no_such_screen", 2},
      {"combat", 3},    {"event", 3},         {"reward", 4},          {"event_remove", 4},
  };
  // A name the depth rule does not know gets 2, the same as the map, so a new screen turns forward
  // from the map until it is given a depth of its own.
  for (const auto& [screen, depth] : depths) EXPECT_EQ(page_transition_depth(screen), depth) << screen;
  // The set folds duplicates together, so the 10 counts distinct edges.
  std::set<std::string_view> edges(PAGE_FORWARD_RETURN_EDGES.begin(), PAGE_FORWARD_RETURN_EDGES.end());
  EXPECT_EQ(edges.size(), 10u);
  for (std::string_view e : edges) {
    const size_t gt = e.find('>');
    ASSERT_NE(gt, std::string_view::npos);
    // An edge has to lead to a shallower screen to have an effect, because equal or greater depth
    // already turns forward.
    EXPECT_LT(page_transition_depth(e.substr(gt + 1)), page_transition_depth(e.substr(0, gt))) << e;
  }
}

TEST(PageTurnDirection, DurationFollowsTheAnimationSpeed) {
  EXPECT_NEAR(page_transition_duration(1.0), 0.56, 1e-9);
  EXPECT_NEAR(page_transition_duration(1.5), 0.3733, 1e-4);
  EXPECT_NEAR(page_transition_duration(0.75), 0.7467, 1e-4);
  // The duration is 0.56 / speed, so the floor gives 0.56 / 0.5 = 1.12 where 0.1 itself would give
  // 5.6 seconds.
  EXPECT_NEAR(page_transition_duration(0.1), 1.12, 1e-9) << "speeds below 0.5 count as 0.5";
}

using Kind = PageTurnShape::Kind;

// The pointers lead into the caller's vector, so it must outlive the result and stay unchanged; do
// not pass a temporary. Drawing order is kept.
std::vector<const PageTurnShape*> of_kind(const std::vector<PageTurnShape>& shapes, Kind k) {
  std::vector<const PageTurnShape*> out;
  for (const auto& s : shapes)
    if (s.kind == k) out.push_back(&s);
  return out;
}

TEST(PageTurnShapes, HalfWayForward) {
  const auto shapes = page_turn_shapes(1280, 720, 0.5f, 1);
  // eased 0.5, fold 1: the edge at 640, bow 26, fold width 110.
  // 8 shadow bands, quad + bow, outline, sheet + outline + glow, 2 spine lines, 9 fibres, 2 corners.
  ASSERT_EQ(shapes.size(), 8u + 2 + 1 + 3 + 2 + 9 + 2);
  // The indices used below follow the drawing order: 0 to 7 shadow bands, 8 quad, 9 bow, 10
  // outline, 11 sheet, 12 its outline, 13 glow, 14 and 15 spine, 16 to 24 fibres, 25 and 26
  // corners. A shape added or moved shifts the ones after it.
  const PageTurnShape& band0 = shapes[0];
  EXPECT_EQ(band0.kind, Kind::fill);
  EXPECT_NEAR(band0.points[0].x, 640, 1e-3);
  // The shadow spans 152, the fold width 110 plus 42. An eighth is 19, and the extra 1 makes
  // neighbouring bands overlap.
  EXPECT_NEAR(band0.points[1].x - band0.points[0].x, 152.0f / 8 + 1, 1e-3);
  EXPECT_NEAR(band0.color.a, 0.075, 1e-5);
  EXPECT_NEAR(shapes[7].points[0].x, 640 + 152, 1e-3);
  EXPECT_NEAR(shapes[7].color.a, 0.0, 1e-6);

  const auto tex = of_kind(shapes, Kind::textured);
  ASSERT_EQ(tex.size(), 2u);
  EXPECT_EQ(tex[0]->points, (std::vector<Vec2>{{0, 0}, {640, 0}, {640, 720}, {0, 720}}));
  EXPECT_EQ(tex[0]->uvs, (std::vector<Vec2>{{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}}))
      << "cropped, not squeezed";
  EXPECT_EQ(tex[1]->points, (std::vector<Vec2>{{640, 0}, {666, 360}, {640, 720}}));
  for (Vec2 uv : tex[1]->uvs) EXPECT_FLOAT_EQ(uv.x, 0.5f) << "the bow repeats the edge column";

  const PageTurnShape& outline = shapes[10];
  EXPECT_EQ(outline.kind, Kind::line);
  EXPECT_TRUE(outline.closed);
  EXPECT_EQ(outline.points.size(), 5u);
  EXPECT_NEAR(outline.color.a, 0.12, 1e-5);

  const PageTurnShape& sheet = shapes[11];
  EXPECT_EQ(sheet.kind, Kind::fill);
  // inset 30, outer 750: (x,0) (outer,inset) (outer+bow*0.22, H/2) (outer,H-inset) (x,H) (x+bow, H/2).
  const std::vector<Vec2> want = {{640, 0}, {750, 30}, {755.72f, 360}, {750, 690}, {640, 720}, {666, 360}};
  // The outer side lies at 640 + 110 = 750, and its middle at 750 + 26 * 0.22 = 755.72. The size
  // is asserted first because the loop indexes both lists.
  ASSERT_EQ(sheet.points.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(sheet.points[i].is_equal_approx(want[i], 1e-3f)) << i;
  EXPECT_NEAR(sheet.color.a, 0.985, 1e-5);
  EXPECT_NEAR(shapes[12].width, 1.2, 1e-6);
  EXPECT_NEAR(shapes[13].color.a, 0.08, 1e-5) << "glow";
  EXPECT_NEAR(shapes[13].points[0].x, 640 + 110 * 0.38f, 1e-3);

  const PageTurnShape& spine = shapes[14];
  EXPECT_NEAR(spine.points[0].x, 640 + 26 * 0.48f, 1e-3);
  EXPECT_EQ(spine.width, 2);
  EXPECT_NEAR(shapes[15].points[0].x, 640 + 26 * 0.48f + 3, 1e-3);
  const PageTurnShape& fibre0 = shapes[16];
  EXPECT_TRUE(fibre0.points[0].is_equal_approx({647, 72}, 1e-3f));
  EXPECT_TRUE(fibre0.points[1].is_equal_approx({647 + 110 * 0.34f, 72}, 1e-3f));
  const PageTurnShape& top = shapes[25];
  EXPECT_TRUE(top.points[1].is_equal_approx({640 + 42, 0.55f * 42}, 1e-3f));
  EXPECT_NEAR(top.color.a, 0.055, 1e-5);
  EXPECT_TRUE(shapes[26].points[0].is_equal_approx({640, 720}, 1e-3f));
}

TEST(PageTurnShapes, BackwardMirrorsAroundTheEdge) {
  const auto shapes = page_turn_shapes(1280, 720, 0.25f, -1);
  // This is the smoothstep t * t * (3 - 2t) at 0.25: 0.0625 * 2.5 = 0.15625, which puts the edge
  // at x = 200. The old page now covers 200 to 1280, so its left texture coordinate is 0.15625 and
  // its right one 1.
  const float eased = 0.25f * 0.25f * (3 - 0.5f);
  const float x = eased * 1280;
  const float fold = std::sin(0.25f * 3.14159265f);
  const auto tex = of_kind(shapes, Kind::textured);
  ASSERT_EQ(tex.size(), 2u);
  EXPECT_NEAR(tex[0]->points[0].x, x, 1e-3);
  EXPECT_NEAR(tex[0]->uvs[0].x, x / 1280, 1e-5);
  EXPECT_EQ(tex[0]->uvs[1], Vec2(1, 0));
  EXPECT_NEAR(tex[1]->points[1].x, x - 26 * fold, 1e-3) << "the bow bulges to the left";
  // The first shadow band lies left of the edge, on the page being revealed.
  EXPECT_NEAR(shapes[0].points[0].x, x - (1.0f / 8) * (18 + 92 * fold + 42), 1e-3);
}

TEST(PageTurnShapes, EndsAndDegenerateSizes) {
  EXPECT_TRUE(page_turn_shapes(1, 720, 0.5f, 1).empty());
  EXPECT_TRUE(page_turn_shapes(1280, 0.5f, 0.5f, 1).empty());
  // At 0 only the old page, whole; the bow has no width, so no triangle for it.
  const auto start = page_turn_shapes(1280, 720, 0.0f, 1);
  // The bow and the fold follow the sine of the progress, which is 0 here, so just the quad and
  // its outline remain.
  ASSERT_EQ(start.size(), 2u);
  EXPECT_EQ(start[0].kind, Kind::textured);
  EXPECT_EQ(start[0].uvs[1], Vec2(1, 0));
  EXPECT_EQ(start[1].kind, Kind::line);
  // At the end nothing of the old page is left to draw.
  EXPECT_TRUE(page_turn_shapes(1280, 720, 1.0f, 1).empty());
  EXPECT_TRUE(page_turn_shapes(1280, 720, 1.0f, -1).empty());
  EXPECT_EQ(page_turn_shapes(1280, 720, 7.0f, 1).size(), 0u) << "progress clamps";
  // Without a snapshot the old page is a plain dark sheet.
  const auto plain = page_turn_shapes(1280, 720, 0.5f, 1, false);
  EXPECT_TRUE(of_kind(plain, Kind::textured).empty());
  // The plain sheet takes the quad's place right after the eight bands. Its four corners and the
  // bow's tip form one polygon of five points, where the textured version needs two shapes.
  EXPECT_EQ(plain[8].kind, Kind::fill);
  EXPECT_EQ(plain[8].color, Palette::PAPER_DARK);
  EXPECT_EQ(plain[8].points.size(), 5u);
}

// The tree owns the transition that make() returns and frees it once it has finished, so a test
// must not use the pointer after a frame that ends the turn. The signal is connected after setup,
// and `finished` counts its emissions.
struct Transition : ::testing::Test {
  test::HeadlessDriver driver{true};
  PaperPageTransition* make(double duration = 0.56) {
    auto* t = driver.root()->make_child<PaperPageTransition>();
    t->setup(nullptr, 0, Vec2(1280, 720), duration);
    t->transition_finished.connect([this] { ++finished; });
    return t;
  }
  int finished = 0;
};

TEST_F(Transition, SetupClampsAndWaitsForPlay) {
  auto* t = make(0.0);
  // A duration of zero is raised to 0.01, so that progress, the frame time divided by the
  // duration, stays finite.
  EXPECT_EQ(t->duration(), 0.01);
  EXPECT_EQ(t->turn_direction(), 1) << "0 turns forward";
  EXPECT_EQ(t->get_z_index(), 1000);
  EXPECT_EQ(t->get_mouse_filter(), MouseFilter::stop);
  EXPECT_EQ(t->get_size(), Vec2(1280, 720));
  EXPECT_EQ(t->get_process_mode(), ProcessMode::always);
  driver.pump(5);
  EXPECT_EQ(t->progress(), 0) << "no stepping before play";
  t->set_progress(-3);
  EXPECT_EQ(t->progress(), 0);
  t->set_progress(3);
  EXPECT_EQ(t->progress(), 1);
}

TEST_F(Transition, StepsOnFrameTimeAndFinishesOnce) {
  auto* t = make(0.5);
  // The handle notices when the control is freed, so the last check need not touch `t`.
  Ref<Control> ref(t);
  t->play();
  driver.tree().set_paused(true);  // it runs while paused
  driver.set_delta(0.1);
  // Two frames of 0.1 over a duration of 0.5 make 0.4. The -1.0 further down would take off 2.0 if
  // it were counted.
  driver.pump(2);
  EXPECT_NEAR(t->progress(), 0.4, 1e-9);
  driver.set_delta(-1.0);
  driver.pump(1);
  EXPECT_NEAR(t->progress(), 0.4, 1e-9) << "a negative delta counts as nothing";
  driver.set_delta(1000.0);
  driver.pump(1);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(ref.is_valid()) << "freed at the end of the frame";
}

TEST_F(Transition, FinishImmediatelyLetsThePointerThroughAndEmitsOnce) {
  auto* t = make();
  t->play();
  t->finish_immediately();
  // No frame is stepped between the calls, so `t` still exists while queued for deletion, and the
  // second call must notice that the turn is already over.
  t->finish_immediately();
  EXPECT_EQ(finished, 1);
  // The layer stays in the tree until the frame ends, and with its filter still at stop it would
  // go on taking clicks meant for the page.
  EXPECT_EQ(t->get_mouse_filter(), MouseFilter::ignore);
  EXPECT_TRUE(t->is_queued_for_deletion());
  // This one lives on the stack, so queueing it for deletion would have it freed a second time.
  PaperPageTransition loose;
  loose.finish_immediately();  // outside the tree: nothing
  EXPECT_FALSE(loose.is_queued_for_deletion());
}

TEST_F(Transition, DrawsTheSnapshotThroughTexturedPolygons) {
  auto* t = driver.root()->make_child<PaperPageTransition>();
  // The image is far smaller than the page. Texture coordinates run from 0 to 1, so the snapshot
  // need not match the control's size in pixels.
  auto snapshot = std::make_shared<const Image>(64, 36);
  t->setup(snapshot, -1, Vec2(1280, 720));
  // Setting the progress directly gives a half-turned page without play or a frame step, and
  // draw() is called by hand on a list that can be inspected.
  t->set_progress(0.5);
  DrawList list;
  Canvas canvas(list);
  t->draw(canvas);
  const auto polys = list.all<draw::TexturedPolygon>();
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_EQ(polys[0]->image, snapshot);
  EXPECT_EQ(list.dropped, 0);
}

}  // namespace
}  // namespace qv

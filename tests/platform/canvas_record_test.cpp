// What Canvas records: point counts, closing, dashes, transforms, dropped commands, ink bounds.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/canvas.h"
#include "platform/draw_list.h"
#include "platform/image.h"

namespace qv {
namespace {

// Checks what drawing calls on a Canvas leave behind in the DrawList it was built on. The tests
// paint through a canvas, then read the commands back by type and compare their points, flags,
// transforms or number. The geometry helpers arc_points and dash_segments are also called
// directly, and ink_bounds is given a finished list together with a scale. Canvas state such as
// the current transform carries over from call to call, so the order of calls within a test
// matters.
constexpr float kPi = std::numbers::pi_v<float>;
const Color kInk(0.1f, 0.1f, 0.1f, 1);

TEST(CanvasRecord, ArcWithAnExactPointCountKeepsThosePointsClockwise) {
  struct Case {
    float start, end;
    int count;
  };
  // The sweeps include more than a full turn (3 pi over 7 points) and a backward one (pi to 0), so
  // an angle that was wrapped or reordered would miss the expected end points.
  const Case cases[] = {
      {0, kPi, 5}, {0, 2 * kPi, 33}, {0, 3 * kPi, 7}, {kPi, 0, 4}, {0.5f, 0.5f + 5 * kPi, 2}};
  for (const Case& c : cases) {
    DrawList list;
    Canvas canvas(list);
    canvas.draw_arc({10, 20}, 5, c.start, c.end, c.count, kInk, 2, true);
    auto arcs = list.all<draw::Arc>();
    ASSERT_EQ(arcs.size(), 1u);
    const auto& pts = arcs[0]->points;
    ASSERT_EQ(static_cast<int>(pts.size()), c.count) << c.start << ".." << c.end;
    EXPECT_TRUE(pts.front().is_equal_approx({10 + 5 * std::cos(c.start), 20 + 5 * std::sin(c.start)}, 1e-4f));
    EXPECT_TRUE(pts.back().is_equal_approx({10 + 5 * std::cos(c.end), 20 + 5 * std::sin(c.end)}, 1e-4f));
  }
  // Angles grow clockwise on screen (y down): a quarter turn from +x lands below the centre.
  const auto q = arc_points({0, 0}, 10, 0, kPi / 2, 2);
  EXPECT_TRUE(q[1].is_equal_approx({0, 10}, 1e-4f));
  // Without a count the arc stays a smooth curve.
  DrawList list;
  Canvas canvas(list);
  // The sweep of 7 radians is more than a full turn, and the count of 0 leaves the point list
  // empty.
  canvas.draw_arc({0, 0}, 10, 0, 7, 0, kInk);
  EXPECT_TRUE(list.all<draw::Arc>()[0]->points.empty());
}

TEST(CanvasRecord, PolylineIsClosedWhenAskedOrWhenItsLastPointRepeatsTheFirst) {
  const Vec2 open[] = {{0, 0}, {10, 0}, {10, 10}};
  const Vec2 repeated[] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
  DrawList list;
  Canvas canvas(list);
  canvas.draw_polyline(open, kInk, 2);
  canvas.draw_polyline(repeated, kInk, 2);
  // The last argument asks for closing, so the three distinct points stay open in the first call
  // and closed in this one.
  canvas.draw_polyline(open, kInk, 2, false, true);
  auto lines = list.all<draw::Polyline>();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FALSE(lines[0]->closed);
  EXPECT_EQ(lines[0]->points.size(), 3u);
  EXPECT_TRUE(lines[1]->closed);
  EXPECT_EQ(lines[1]->points.size(), 3u);  // the repeat is the join, not a point
  EXPECT_TRUE(lines[2]->closed);
}

TEST(CanvasRecord, DashesEqualTheGapsStartWithADashAndTheLastIsCut) {
  struct Case {
    float length, dash;
    std::vector<std::pair<float, float>> want;
  };
  // Dashes start every two dash lengths. For length 9 and dash 2 they start at 0, 4 and 8, and the
  // last stops at 9. For length 4 the next start would be 4, the end itself, so no empty dash
  // follows.
  const Case cases[] = {
      {10, 2, {{0, 2}, {4, 6}, {8, 10}}},
      {9, 2, {{0, 2}, {4, 6}, {8, 9}}},
      {3, 5, {{0, 3}}},
      {4, 2, {{0, 2}}},
  };
  for (const Case& c : cases) {
    const auto segs = dash_segments({0, 5}, {c.length, 5}, c.dash);
    // Stops the test on a wrong count, since the loop below indexes both lists with the same i.
    ASSERT_EQ(segs.size(), c.want.size()) << c.length << "/" << c.dash;
    for (size_t i = 0; i < segs.size(); ++i) {
      EXPECT_FLOAT_EQ(segs[i].first.x, c.want[i].first);
      EXPECT_FLOAT_EQ(segs[i].second.x, c.want[i].second);
    }
  }
}

TEST(CanvasRecord, TransformsAreRecordedOnceBeforeTheCommandsTheyApplyTo) {
  DrawList list;
  Canvas canvas(list);
  canvas.draw_rect({0, 0, 1, 1}, kInk);
  canvas.push();
  canvas.translate({5, 0});
  canvas.scale(2.0f);
  canvas.draw_rect({0, 0, 1, 1}, kInk);
  canvas.draw_rect({0, 0, 1, 1}, kInk);
  canvas.pop();
  canvas.draw_rect({0, 0, 1, 1}, kInk);
  auto ts = list.all<draw::SetTransform>();
  ASSERT_EQ(ts.size(), 2u);
  // Translate and scale merge into one transform, with the scale applied to the point first: 1 * 2
  // + 5 = 7 and 1 * 2 = 2. The opposite order would give x = 12.
  EXPECT_TRUE(ts[0]->transform.xform({1, 1}).is_equal_approx({7, 2}));
  EXPECT_TRUE(ts[1]->transform.is_equal_approx(Transform2D()));
  // Four rectangles and two transforms: the first rectangle needs none, and the second and third
  // share one.
  EXPECT_EQ(list.size(), 6u);
}

TEST(CanvasRecord, NonFiniteNumbersAndSingularTransformsAreDropped) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  DrawList list;
  Canvas canvas(list);
  canvas.draw_line({0, 0}, {nan, 1}, kInk);
  canvas.draw_rect({0, 0, inf, 1}, kInk);
  canvas.draw_circle({0, 0}, 3, Color(nan, 0, 0, 1));
  // One bad point is enough to drop the whole polygon.
  const Vec2 bad[] = {{0, 0}, {1, nan}, {2, 2}};
  canvas.draw_polygon(bad, kInk);
  canvas.draw_arc({0, 0}, 4, 0, inf, 0, kInk);
  canvas.push();
  canvas.scale(0.0f);  // a picture tweened to nothing
  EXPECT_TRUE(canvas.transform_is_singular());
  canvas.draw_rect({0, 0, 4, 4}, kInk);
  canvas.draw_cached("k", {0, 0, 4, 4}, [](Canvas&) {});
  canvas.pop();
  canvas.translate({nan, 0});
  canvas.draw_rect({0, 0, 4, 4}, kInk);
  // Clears the NaN translation, which would otherwise still apply to the next rectangle.
  canvas.reset_transform();
  canvas.draw_rect({0, 0, 4, 4}, kInk);
  canvas.draw_cached(
      "k", {0, 0, 4, 4}, [](Canvas&) {}, Transform2D::scaling({0, 1}));
  // Five calls with non-finite numbers, two under the zero scale, one under the NaN translation
  // and one cached draw with a singular transform of its own make 9. The transform calls
  // themselves add nothing.
  EXPECT_EQ(list.dropped, 9);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<draw::Rect>(list.commands[0]));
}

TEST(CanvasRecord, TooFewPointsAndEmptyImagesDrawNothing) {
  DrawList list;
  Canvas canvas(list);
  const Vec2 two[] = {{0, 0}, {1, 1}};
  canvas.draw_polygon(two, kInk);
  canvas.draw_polyline(std::span<const Vec2>(two, 1), kInk);
  canvas.draw_image(nullptr, {0, 0, 4, 4});
  canvas.draw_image(std::make_shared<const Image>(), {0, 0, 4, 4});
  EXPECT_TRUE(list.empty());
}

TEST(CanvasRecord, InkBoundsReachHalfTheStrokePlusOnePixel) {
  struct Case {
    const char* name;
    std::function<void(Canvas&)> paint;
    // The extra pixel is measured after scaling, so in canvas units it is 1 / scale. The width 4
    // line grows by 2 + 1 = 3 at scale 1, but by 2 + 0.5 = 2.5 at scale 2.
    float scale;
    Rect2 want;
  };
  const Case cases[] = {
      {"line",
       [](Canvas& c) {
         c.draw_line({10, 10}, {30, 10}, kInk, 4);
       },
       1,
       {7, 7, 26, 6}},
      {"line at scale 2",
       [](Canvas& c) {
         c.draw_line({10, 10}, {30, 10}, kInk, 4);
       },
       2,
       {7.5f, 7.5f, 25, 5}},
      {"filled rect",
       [](Canvas& c) {
         c.draw_rect({0, 0, 10, 5}, kInk);
       },
       1,
       {-1, -1, 12, 7}},
      {"outlined rect",
       [](Canvas& c) {
         c.draw_rect({0, 0, 10, 5}, kInk, false, 2);
       },
       1,
       {-2, -2, 14, 9}},
      {"ring",
       [](Canvas& c) {
         c.draw_ring({0, 0}, 10, kInk, 2);
       },
       1,
       {-12, -12, 24, 24}},
      {"translated",
       [](Canvas& c) {
         c.translate({100, 0});
         c.draw_circle({0, 0}, 5, kInk);
       },
       1,
       {94, -6, 12, 12}},
      {"lower half arc",
       [](Canvas& c) {
         // The bounds follow the swept half, not the full circle: y runs from -2 to 12, hence a
         // height of 14.
         c.draw_arc({0, 0}, 10, 0, kPi, 0, kInk, 2);
       },
       1,
       {-12, -2, 24, 14}},
  };
  for (const Case& c : cases) {
    DrawList list;
    Canvas canvas(list);
    c.paint(canvas);
    const Rect2 got = ink_bounds(list, c.scale);
    EXPECT_TRUE(got.position.is_equal_approx(c.want.position, 1e-3f) &&
                got.size.is_equal_approx(c.want.size, 1e-3f))
        << c.name << ": " << got.position.x << "," << got.position.y << " " << got.size.x << "x"
        << got.size.y;
  }
  // A sharp miter reaches further than half the stroke.
  DrawList list;
  Canvas canvas(list);
  const Vec2 spike[] = {{0, 0}, {20, 5}, {0, 10}};
  canvas.draw_polyline(spike, kInk, 2);
  // Half the stroke plus one pixel would end at 22, and the check asks for 2 more. The edges meet
  // at a half angle of atan(5 / 20), so a full miter reaches about 4.1 past the corner instead of
  // 1.
  EXPECT_GT(ink_bounds(list, 1).end().x, 20 + 1 + 1 + 2);
}

}  // namespace
}  // namespace qv

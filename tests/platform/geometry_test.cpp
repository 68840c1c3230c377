// Value types: colour text, rectangles and affine transforms.
#include <gtest/gtest.h>

#include <numbers>

#include "platform/geometry.h"

namespace qv {
namespace {

TEST(Color, HexText) {
  struct Case {
    const char* text;
    bool ok;
    Color expected;
  };
  const Case cases[] = {
      {"#1d1d1b", true, Color(0x1d / 255.0f, 0x1d / 255.0f, 0x1b / 255.0f, 1.0f)},
      {"#A3342F", true, Color(0xa3 / 255.0f, 0x34 / 255.0f, 0x2f / 255.0f, 1.0f)},
      {"f3f0e7", true, Color(0xf3 / 255.0f, 0xf0 / 255.0f, 0xe7 / 255.0f, 1.0f)},
      {"#00000080", true, Color(0, 0, 0, 0x80 / 255.0f)},
      {"", false, {}},
      {"#12345", false, {}},
      {"#1234567", false, {}},
      {"#gg0000", false, {}},
      {"##123456", false, {}},
  };
  for (const Case& c : cases) {
    std::optional<Color> parsed = Color::parse_hex(c.text);
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_TRUE(parsed->is_equal_approx(c.expected)) << c.text;
    }
  }
  EXPECT_EQ(Color::hex("nonsense", Color(1, 0, 0)), Color(1, 0, 0));
  EXPECT_EQ(Color::hex("#716f67").to_hex(), "#716f67");
  EXPECT_EQ(Color::hex("#716f6780").to_hex(), "#716f6780");
}

TEST(Rect2, PointsAndOverlap) {
  const Rect2 r(10, 20, 100, 50);
  EXPECT_TRUE(r.has_point({10, 20}));
  EXPECT_FALSE(r.has_point({110, 20}));  // the far edges belong to the neighbour
  EXPECT_FALSE(r.has_point({50, 70}));
  EXPECT_EQ(r.center(), (Vec2{60, 45}));
  EXPECT_TRUE(r.intersects(Rect2(100, 60, 10, 10)));
  EXPECT_FALSE(r.intersects(Rect2(110, 20, 10, 10)));  // touching is not overlapping
}

TEST(Transform2D, PartsAndInverse) {
  // Scale 2 and a quarter turn about the pivot (5, 5), placed at (100, 0).
  const Transform2D t = Transform2D::from_parts({100, 0}, std::numbers::pi_v<float> / 2, {2, 2}, {5, 5});
  EXPECT_TRUE(t.xform({5, 5}).is_equal_approx({105, 5}));    // the pivot stays put, then moves
  EXPECT_TRUE(t.xform({10, 5}).is_equal_approx({105, 15}));  // +x turns into +y (screen clockwise)
  const Transform2D inv = t.affine_inverse();
  for (Vec2 p : {Vec2{0, 0}, Vec2{3, -7}, Vec2{40, 12}})
    EXPECT_TRUE(inv.xform(t.xform(p)).is_equal_approx(p, 1e-3f));
  EXPECT_TRUE((t * inv).is_equal_approx(Transform2D{}, 1e-4f));
  // A flattened transform has no inverse: identity instead of infinities.
  EXPECT_TRUE(Transform2D::scaling({0, 1}).affine_inverse().is_equal_approx(Transform2D{}));
}

}  // namespace
}  // namespace qv

// The reading order: rows within 8 px, left to right inside a row, higher rows first. This file
// also builds alone with the standard library's checked algorithms, which reject a comparator
// that is not a strict weak ordering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "shell/reading_order.h"

namespace qv {
namespace {

std::vector<ReadingPoint> pick(const std::vector<ReadingPoint>& points, const std::vector<size_t>& order) {
  std::vector<ReadingPoint> out;
  for (size_t i : order) out.push_back(points[i]);
  return out;
}

TEST(ReadingOrder, RowsThenLeftToRight) {
  const std::vector<ReadingPoint> points = {{300, 104}, {100, 100}, {50, 300}, {700, 96}, {200, 200}};
  // 96, 100 and 104 chain within 8 px of the row's first: one row, left to right.
  EXPECT_EQ(reading_order(points), (std::vector<size_t>{1, 0, 3, 4, 2}));
}

TEST(ReadingOrder, ThreeStackedWithin8PxAreOrderedSafelyAndTheSameEachTime) {
  // a-b and b-c lie within 8 px, a-c do not: a pairwise "same row" test would not be transitive.
  const std::vector<ReadingPoint> points = {{500, 12}, {300, 6}, {100, 0}};
  const std::vector<size_t> order = reading_order(points);
  EXPECT_EQ(order, (std::vector<size_t>{2, 1, 0})) << "row [0, 6] left to right, then 12";
  EXPECT_EQ(reading_order(points), order);
  std::vector<ReadingPoint> shuffled = {points[2], points[0], points[1]};
  const std::vector<ReadingPoint> again = pick(shuffled, reading_order(shuffled));
  const std::vector<ReadingPoint> first = pick(points, order);
  for (size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].x, first[i].x);
    EXPECT_EQ(again[i].y, first[i].y);
  }
}

TEST(ReadingOrder, RandomRectanglesGiveADeterministicPermutationHigherFirstBeyond8Px) {
  uint64_t state = 0x9e3779b97f4a7c15u;
  auto next = [&state](int range) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<float>((state >> 33) % static_cast<uint64_t>(range));
  };
  for (int round = 0; round < 50; ++round) {
    std::vector<ReadingPoint> points;
    const int n = 1 + static_cast<int>(next(60));
    for (int i = 0; i < n; ++i) points.push_back({next(1280), next(90)});  // dense rows
    const std::vector<size_t> order = reading_order(points);
    EXPECT_EQ(order, reading_order(points));
    std::vector<size_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], i) << "a permutation";
    for (size_t i = 0; i < order.size(); ++i)
      for (size_t j = i + 1; j < order.size(); ++j) {
        const ReadingPoint& a = points[order[i]];
        const ReadingPoint& b = points[order[j]];
        EXPECT_FALSE(b.y < a.y - READING_ROW_TOLERANCE)
            << "round " << round << ": " << b.y << " after " << a.y;
      }
  }
}

TEST(ReadingOrder, DefaultFocusPutsTheHeaderBandLastAndIgnoresNonFinite) {
  const std::vector<ReadingPoint> corners = {{10, 20}, {600, 400}, {100, 100}, {900, 99.5f}, {50, 401}};
  EXPECT_EQ(default_focus_order(corners), (std::vector<size_t>{2, 4, 1, 0, 3}));
  const std::vector<ReadingPoint> odd = {{std::nanf(""), 300}, {10, std::nanf("")}, {5, 300}};
  EXPECT_EQ(reading_order(odd).size(), 3u);
  EXPECT_EQ(default_focus_order(odd), (std::vector<size_t>{0, 2, 1})) << "NaN reads as 0";
}

}  // namespace
}  // namespace qv

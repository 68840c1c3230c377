/*
 * Both public functions build lists of indices and hand them to order_rows, so the points
 * themselves are never moved. The row sweep relies on the y sort before it, and points with equal
 * coordinates keep their input order.
 */
#include "shell/reading_order.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// A NaN would break the strict ordering std::stable_sort needs, so it is replaced before any
// comparison.
float finite_or_zero(float v) {
  return std::isfinite(v) ? v : 0.0f;
}

// Orders `indices` (a subset of the points) in place.
void order_rows(const std::vector<ReadingPoint>& points, std::vector<size_t>& indices) {
  auto x = [&](size_t i) { return finite_or_zero(points[i].x); };
  auto y = [&](size_t i) { return finite_or_zero(points[i].y); };
  std::stable_sort(indices.begin(), indices.end(), [&](size_t a, size_t b) { return y(a) < y(b); });
  size_t row_start = 0;
  while (row_start < indices.size()) {
    // Distance is measured from the row's first member: y values 0, 6 and 12 give the rows {0, 6}
    // and {12}.
    const float first_y = y(indices[row_start]);
    size_t row_end = row_start + 1;
    while (row_end < indices.size() && y(indices[row_end]) - first_y <= READING_ROW_TOLERANCE) ++row_end;
    std::stable_sort(indices.begin() + static_cast<std::ptrdiff_t>(row_start),
                     indices.begin() + static_cast<std::ptrdiff_t>(row_end),
                     [&](size_t a, size_t b) { return x(a) < x(b); });
    row_start = row_end;
  }
}

}  // namespace

std::vector<size_t> reading_order(const std::vector<ReadingPoint>& points) {
  std::vector<size_t> indices(points.size());
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = i;
  order_rows(points, indices);
  return indices;
}

std::vector<size_t> default_focus_order(const std::vector<ReadingPoint>& top_lefts, float header_band) {
  std::vector<size_t> below, above;
  // With a band of 100, y = 100 goes to `below` and y = 99 to `above`.
  for (size_t i = 0; i < top_lefts.size(); ++i) {
    (finite_or_zero(top_lefts[i].y) < header_band ? above : below).push_back(i);
  }
  order_rows(top_lefts, below);
  order_rows(top_lefts, above);
  below.insert(below.end(), above.begin(), above.end());
  return below;
}

}  // namespace qv

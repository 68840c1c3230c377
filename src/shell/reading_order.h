#pragma once
// The joypad layer's reading order: rows first, then left to right within a row.
//
// Two controls whose y lies within 8 px read as one row. Compared pairwise that rule is not
// transitive (a at 0, b at 6, c at 12), so it cannot be a sort comparator. The order is built in
// passes instead: a stable sort by y, a sweep that starts a new row whenever a point lies more than
// 8 px below the first member of the current row, and a stable sort by x inside each row. Every
// comparator used is a plain "less" on one coordinate.
//
// Guarantees: two points more than 8 px apart in y come out higher first; two points alone within
// 8 px come out left first; only chains of three or more within 8 px of each other get an order
// that depends on where the sweep cuts them, and that order is still deterministic.

#include <cstddef>
#include <vector>

namespace qv {

inline constexpr float READING_ROW_TOLERANCE = 8.0f;
// Controls whose top lies above this page y (the run header band) come last in the default order.
inline constexpr float CONTROLLER_HEADER_BAND = 100.0f;

struct ReadingPoint {
  float x = 0.0f;
  float y = 0.0f;
};

// Indices into `points` in reading order. A point that is not finite reads as (0, 0).
std::vector<size_t> reading_order(const std::vector<ReadingPoint>& points);

// The default-focus order of top-left corners: the points at or below the header band in reading
// order, then the ones above it in reading order.
std::vector<size_t> default_focus_order(const std::vector<ReadingPoint>& top_lefts,
                                        float header_band = CONTROLLER_HEADER_BAND);

}  // namespace qv

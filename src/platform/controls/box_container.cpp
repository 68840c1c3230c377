/*
 * Works out how much room linear and grid layouts need and where each child goes. Both containers
 * derive the two answers from the same input, the combined minimum sizes of the children that
 * layout_children() returns, so a change to the sizing rule in one method needs the matching
 * change in the other. Setting the column count places nothing itself: it queues a sort, and the
 * rects are assigned when layout_children_now() runs.
 */
#include "platform/controls/box_container.h"

#include <algorithm>
#include <numeric>

namespace qv {

// --- BoxContainer ----------------------------------------------------------------------------------

Vec2 BoxContainer::get_minimum_size() const {
  const float sep = static_cast<float>(get_theme_constant("separation"));
  float along = 0, across = 0;
  int n = 0;
  for (Control* c : layout_children()) {
    const Vec2 m = c->get_combined_minimum_size();
    along += vertical_ ? m.y : m.x;
    across = std::max(across, vertical_ ? m.x : m.y);
    ++n;
  }
  // Gaps lie only between children: three of length 10 with separation 4 need 30 + 8 = 38. The
  // guard keeps an empty box at 0 instead of subtracting one gap.
  if (n > 1) along += sep * static_cast<float>(n - 1);
  return vertical_ ? Vec2(across, along) : Vec2(along, across);
}

void BoxContainer::layout_children_now() {
  const float sep = static_cast<float>(get_theme_constant("separation"));
  const Vec2 size = get_size();
  float at = 0;
  for (Control* c : layout_children()) {
    const Vec2 m = c->get_combined_minimum_size();
    if (vertical_) {
      // The child's own minimum wins over a narrower box, so it sticks out rather than being
      // squeezed. Spare length along the axis stays empty after the last child.
      fit_child(c, {{0, at}, {std::max(m.x, size.x), m.y}});
      at += m.y + sep;
    } else {
      fit_child(c, {{at, 0}, {m.x, std::max(m.y, size.y)}});
      at += m.x + sep;
    }
  }
}

// --- GridContainer ---------------------------------------------------------------------------------

void GridContainer::set_columns(int columns) {
  // Keeps columns_ at 1 or more, which measure() and the layout need because they divide by it.
  columns = std::max(1, columns);
  if (columns == columns_) return;
  columns_ = columns;
  queue_sort();
  update_minimum_size();
}

GridContainer::Grid GridContainer::measure() const {
  Grid g;
  const std::vector<Control*> kids = layout_children();
  // With fewer children than columns, only the occupied columns get an entry: 2 children in 5
  // columns give 2 widths, so the empty columns add neither width nor separation.
  g.widths.assign(static_cast<size_t>(std::min<int>(columns_, static_cast<int>(kids.size()))), 0.0f);
  for (size_t i = 0; i < kids.size(); ++i) {
    const Vec2 m = kids[i]->get_combined_minimum_size();
    const size_t col = i % static_cast<size_t>(columns_);
    const size_t row = i / static_cast<size_t>(columns_);
    // The row index grows by at most one per child, so adding a single entry is enough.
    if (row >= g.heights.size()) g.heights.push_back(0);
    g.widths[col] = std::max(g.widths[col], m.x);
    g.heights[row] = std::max(g.heights[row], m.y);
  }
  return g;
}

Vec2 GridContainer::get_minimum_size() const {
  const Grid g = measure();
  const float hs = static_cast<float>(get_theme_constant("h_separation"));
  const float vs = static_cast<float>(get_theme_constant("v_separation"));
  float w = std::accumulate(g.widths.begin(), g.widths.end(), 0.0f);
  float h = std::accumulate(g.heights.begin(), g.heights.end(), 0.0f);
  if (g.widths.size() > 1) w += hs * static_cast<float>(g.widths.size() - 1);
  if (g.heights.size() > 1) h += vs * static_cast<float>(g.heights.size() - 1);
  return {w, h};
}

void GridContainer::layout_children_now() {
  const Grid g = measure();
  const float hs = static_cast<float>(get_theme_constant("h_separation"));
  const float vs = static_cast<float>(get_theme_constant("v_separation"));
  const std::vector<Control*> kids = layout_children();
  std::vector<float> xs(g.widths.size(), 0), ys(g.heights.size(), 0);
  // Each start is the previous start plus that column's width and one gap: widths 30, 50, 20 with
  // gap 4 start at 0, 34 and 88.
  for (size_t c = 1; c < xs.size(); ++c) xs[c] = xs[c - 1] + g.widths[c - 1] + hs;
  for (size_t r = 1; r < ys.size(); ++r) ys[r] = ys[r - 1] + g.heights[r - 1] + vs;
  for (size_t i = 0; i < kids.size(); ++i) {
    const size_t col = i % static_cast<size_t>(columns_);
    const size_t row = i / static_cast<size_t>(columns_);
    fit_child(kids[i], {{xs[col], ys[row]}, {g.widths[col], g.heights[row]}});
  }
}

}  // namespace qv

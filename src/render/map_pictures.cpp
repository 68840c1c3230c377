// The tower map's route overlay and the node icons. The overlay's rows come from the run save
// through the map page, so every read of them is defensive.

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "render/design_box.h"
#include "render/pictures.h"

namespace qv {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// An integer index held by `v`, when it is a whole number of integer type.
std::optional<int64_t> index_of(const Value& v) {
  // Unsigned values are tested first so that one above INT64_MAX is refused instead of turning
  // into a negative index.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

// Null stands for both a missing row and one that is not an array. The pointer refers into `rows`
// and is good only while that value is alive and unchanged.
const Value* row_at(const Value& rows, size_t r) {
  if (!rows.is_array() || r >= rows.size()) return nullptr;
  const Value& row = rows[r];
  return row.is_array() ? &row : nullptr;
}

// Entry i of the path is the column taken in row i. A path too short for i does not match, and a
// negative entry is refused before the cast, which would turn -1 into a huge number.
bool path_entry_is(const Value& path, size_t i, size_t want) {
  if (!path.is_array() || i >= path.size()) return false;
  const auto v = index_of(path[i]);
  return v && *v >= 0 && static_cast<uint64_t>(*v) == want;
}

}  // namespace

// Rows climb from the bottom: row 0 lies 56 above the lower edge and the others 72 apart unless
// offsets are given. In an 800 by 600 picture, row 2 with x 0.25 lands at (200, 400). A node
// without a usable x goes to the middle.
Vec2 map_node_point(const MapState& map, Vec2 size, size_t r, size_t c) {
  double offset = 72.0 * static_cast<double>(r);
  // A given offset replaces the even spacing for its row; it is not added to it.
  if (map.row_offsets.is_array() && r < map.row_offsets.size() && map.row_offsets[r].is_number()) {
    const double o = map.row_offsets[r].get<double>();
    if (std::isfinite(o)) offset = o;
  }
  double x = 0.5;
  if (const Value* row = row_at(map.rows, r); row && c < row->size()) {
    const Value& node = (*row)[c];
    if (node.is_object()) {
      auto it = node.find("x");
      if (it != node.end() && it->is_number() && std::isfinite(it->get<double>())) x = it->get<double>();
    }
  }
  return Vec2(static_cast<float>(size.x * x), static_cast<float>(size.y - 56.0 - offset));
}

// Draws only the links already taken and those open from the current node; other links get no line
// here. The loop stops one row short because the last row has none above it to link to.
void paint_map(Canvas& c, const PictureInput& in) {
  if (!in.map || !usable_size(in.size)) return;
  const MapState& map = *in.map;
  if (!map.rows.is_array() || map.rows.empty()) return;
  const size_t rows = map.rows.size();
  for (size_t r = 0; r + 1 < rows; ++r) {
    const Value* row = row_at(map.rows, r);
    const Value* next = row_at(map.rows, r + 1);
    if (!row) continue;
    for (size_t col = 0; col < row->size(); ++col) {
      const Value& node = (*row)[col];
      if (!node.is_object()) continue;
      auto links = node.find("links");
      if (links == node.end() || !links->is_array()) continue;
      const bool on_path_here = path_entry_is(map.path, r, col);
      // active_row is one past the row the player stands in, while active_col is the column stood
      // on. With row 3 and column 1, the links leaving row 2, column 1 qualify; a column of -1
      // matches nothing.
      const bool leaving_current = map.active_col >= 0 && static_cast<int64_t>(r) + 1 == map.active_row &&
                                   static_cast<size_t>(map.active_col) == col;
      for (const Value& link : *links) {
        const auto n = index_of(link);
        // A link to a column the next row lacks is skipped, never read.
        if (!n || *n < 0 || !next || static_cast<uint64_t>(*n) >= next->size()) continue;
        const size_t to = static_cast<size_t>(*n);
        const Vec2 a = map_node_point(map, in.size, r, col);
        const Vec2 b = map_node_point(map, in.size, r + 1, to);
        // Both ends must be on the path. With path [0, 2, 1], the link from row 0, column 0 to row
        // 1, column 2 is red. This test comes first, so a taken link stays red even where it also
        // leaves the current node.
        if (on_path_here && path_entry_is(map.path, r + 1, to)) {
          c.draw_line(a, b, Palette::RED, 3.0f, true);
        } else if (leaving_current) {
          c.draw_line(a, b, with_alpha(Palette::GOLD, 0.65f), 3.0f, true);
        }
      }
    }
  }
}

namespace {

// Combat and unknown types both end at plain ink.
Color node_accent(const std::string& type) {
  if (type == "elite" || type == "boss") return Palette::RED;
  if (type == "shop") return Palette::GOLD;
  if (type == "event" || type == "rest") return Palette::BLUE_GRAY;
  return Palette::INK;
}

void poly(Canvas& c, std::vector<Vec2> pts, const Color& color, float width, bool closed) {
  c.draw_polyline(pts, color, width, true, closed);
}

}  // namespace

// A variant such as "shop|available" gives the type and then the state. Once the box has begun,
// each way out has to pass end_box, or its transform would carry on into later drawing.
void paint_map_node(Canvas& c, const PictureInput& in) {
  if (!begin_square_box(c, in.size, 48)) return;
  const std::string type = variant_part(in.variant, 0);
  const std::string state = variant_part(in.variant, 1);
  // A visited node shows the same red tick whatever its type, so this comes before the type is
  // looked at.
  if (state == "visited") {
    poly(c, {{-11, 1}, {-3, 9}, {13, -10}}, Palette::RED, 3.2f, false);
    end_box(c);
    return;
  }
  const Color a = state == "available_hover" ? Color(1, 1, 1, 1) : node_accent(type);
  if (type == "combat") {
    _draw_icon_sword(c, {-9, 8}, {10, -11}, a);
    _draw_icon_sword(c, {9, 8}, {-10, -11}, a);
  } else if (type == "elite") {
    poly(c, {{-13, -9}, {0, -15}, {13, -9}, {10, 8}, {0, 16}, {-10, 8}}, a, 2.4f, true);
    c.draw_line({-8, -5}, {-3, -8}, a, 2.5f, true);
    c.draw_line({8, -5}, {3, -8}, a, 2.5f, true);
    c.draw_line({-5, 5}, {5, 5}, a, 2.0f, true);
    // The middle spike is 2 units taller than its neighbours. The exact comparison works because x
    // takes its values straight from the list.
    for (float x : {-8.0f, 0.0f, 8.0f}) c.draw_line({x, -12}, {x, x == 0 ? -17.0f : -15.0f}, a, 2.0f, true);
  } else if (type == "event") {
    c.draw_arc({0, -4}, 9.5f, 1.08f * PI, 1.96f * PI, 0, a, 2.7f, true);
    poly(c, {{8, -1}, {1, 6}, {1, 9}}, a, 2.7f, false);
    c.draw_circle({1, 15}, 1.8f, a, true);
  } else if (type == "shop") {
    // Left open between its last and first points; the straight line that follows closes the top.
    poly(c, {{-8, -9}, {-12, 0}, {-11, 12}, {0, 16}, {11, 12}, {12, 0}, {8, -9}}, a, 2.5f, false);
    c.draw_line({-8, -9}, {8, -9}, a, 2.5f, true);
    c.draw_line({-5, -14}, {5, -14}, a, 2.2f, true);
    c.draw_line({-4, 4}, {5, 4}, a, 1.8f, true);
    c.draw_arc({0, 4}, 5, -0.5f * PI, 0.5f * PI, 0, a, 1.8f, true);
  } else if (type == "rest") {
    c.draw_line({-13, 14}, {11, 5}, a, 3.0f, true);
    c.draw_line({-11, 5}, {13, 14}, a, 3.0f, true);
    poly(c, {{0, 8}, {-8, 1}, {-4, -8}, {1, -15}, {3, -6}, {9, 0}, {6, 8}}, a, 2.5f, false);
    c.draw_arc({0, 3}, 4, PI, 2 * PI, 0, scale_alpha(a, 0.72f), 1.8f, true);
  } else if (type == "boss") {
    poly(c, {{-15, -8}, {-10, 11}, {10, 11}, {15, -8}, {6, -2}, {0, -14}, {-6, -2}}, a, 2.7f, true);
    c.draw_line({-10, 7}, {10, 7}, a, 2.0f, true);
    c.draw_circle({0, 2}, 2, a, true);
  }
  // An unknown type matches no branch and arrives here with nothing drawn, so the box is still
  // closed.
  end_box(c);
}

}  // namespace qv

/*
 * Builds the tower map, reads stored maps back and converts maps kept in an earlier 20-row layout.
 * Generation works in two passes: it first places every node of every row, then links nodes by
 * horizontal distance and draws their types. Floor numbers are one-based while rows are
 * zero-based, and the row tests bridge the two. Reads go through the view, where the row lookup
 * feeds the node lookup and that feeds the type, x and link reads, so one set of range checks
 * covers them. Position repair runs the conversion first, because dropping rows changes which
 * nodes remain to be placed.
 */
#include "game/tower_map.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/rng.h"
#include "game/game.h"

namespace qv {

namespace {

// The random pools by chapter floor; entry order decides the type a seed gives.
constexpr std::array<std::string_view, 8> POOL_ELITE_FLOORS = {"combat", "combat", "elite", "elite",
                                                               "elite",  "event",  "event", "rest"};
constexpr std::array<std::string_view, 7> POOL_SUPPLY_FLOORS = {"combat", "combat", "event", "rest",
                                                                "rest",   "shop",   "shop"};
// A repeated entry is a weight: this pool gives combat four chances in seven, event two and shop
// one. Reordering or resizing a pool changes the map that an existing seed produces.
constexpr std::array<std::string_view, 7> POOL_OPENING_FLOORS = {"combat", "combat", "combat", "combat",
                                                                 "event",  "event",  "shop"};
constexpr std::array<std::string_view, 10> POOL_OTHER_FLOORS = {
    "combat", "combat", "combat", "combat", "event", "event", "elite", "elite", "shop", "rest"};

template <size_t N>
std::string draw_from(const std::array<std::string_view, N>& pool, Rng& source) {
  return std::string(pool[static_cast<size_t>(source.randi_range(0, static_cast<int64_t>(N) - 1))]);
}

// The floor lists are one-based, so row 18 is looked up as floor 19.
template <size_t N>
bool floor_in(const std::array<int64_t, N>& floors, int64_t row) {
  return std::find(floors.begin(), floors.end(), row + 1) != floors.end();
}

// Gives each chapter a diamond shape. With 19 floors, chapter row 0 has min(1, 19) = 1 node, row 9
// has min(10, 10) = 10 and row 18 has min(19, 1) = 1.
int64_t row_node_count(int64_t row) {
  const int64_t c = row % CHAPTER_FLOORS;
  return std::min(c + 1, CHAPTER_FLOORS - c);
}

}  // namespace

std::string_view map_node_name(std::string_view type) {
  for (const MapNodeName& n : MAP_NODE_NAMES)
    if (n.type == type) return n.name;
  return "";
}

std::optional<int64_t> value_as_index(const Value& v) {
  // The unsigned case is handled first so that a number above INT64_MAX is refused instead of
  // turning negative in the cast.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

// --- View ---------------------------------------------------------------------------------------

const Value* TowerMapView::row(int64_t r) const {
  // The range is tested while the index is still signed; a negative row cast to size_t would
  // become a huge index.
  if (!map_.is_array() || r < 0 || r >= static_cast<int64_t>(map_.size())) return nullptr;
  const Value& v = map_[static_cast<size_t>(r)];
  return v.is_array() ? &v : nullptr;
}

const Value* TowerMapView::node(int64_t r, int64_t c) const {
  const Value* rv = row(r);
  if (!rv || c < 0 || c >= static_cast<int64_t>(rv->size())) return nullptr;
  const Value& n = (*rv)[static_cast<size_t>(c)];
  return n.is_object() ? &n : nullptr;
}

int64_t TowerMapView::row_count() const {
  return map_.is_array() ? static_cast<int64_t>(map_.size()) : 0;
}

int64_t TowerMapView::node_count(int64_t r) const {
  const Value* rv = row(r);
  return rv ? static_cast<int64_t>(rv->size()) : 0;
}

std::string TowerMapView::type(int64_t r, int64_t c) const {
  const Value* n = node(r, c);
  return n ? get_string(*n, "type") : std::string();
}

double TowerMapView::x(int64_t r, int64_t c) const {
  const Value* n = node(r, c);
  if (!n) return 0.5;
  const double v = get_float(*n, "x", 0.5);
  // A NaN or infinite x falls back to the canvas centre, as an absent one does.
  return std::isfinite(v) ? v : 0.5;
}

std::vector<int64_t> TowerMapView::links(int64_t r, int64_t c) const {
  std::vector<int64_t> out;
  const Value* n = node(r, c);
  if (!n) return out;
  const Value* ls = find_field(*n, "links");
  if (!ls || !ls->is_array()) return out;
  // The last row has no row above it, so this is 0 there and every stored link is dropped.
  const int64_t next = node_count(r + 1);
  for (const Value& l : *ls) {
    const auto i = value_as_index(l);
    if (i && *i >= 0 && *i < next) out.push_back(*i);
  }
  return out;
}

bool TowerMapView::links_to(int64_t r, int64_t c, int64_t next_col) const {
  const auto ls = links(r, c);
  return std::find(ls.begin(), ls.end(), next_col) != ls.end();
}

// --- Floors -------------------------------------------------------------------------------------

int64_t tower_floor_count_for_difficulty(int64_t difficulty) {
  // The higher threshold has to be tested first. The results are 95 floors from difficulty 15, 76
  // from 5 to 14 and 57 below; each is a listed boss floor, so the tower ends on a boss.
  if (difficulty >= 15) return BASE_TOWER_FLOORS + DIFFICULTY_FIFTEEN_BONUS_FLOORS;
  if (difficulty >= 5) return BASE_TOWER_FLOORS + DIFFICULTY_FIVE_BONUS_FLOORS;
  return BASE_TOWER_FLOORS;
}

int64_t tower_floor_count(const Game& g) {
  return tower_floor_count_for_difficulty(g.run.selected_difficulty);
}

bool is_boss_row(int64_t row) {
  return floor_in(BOSS_FLOORS, row);
}
bool is_pre_boss_rest_row(int64_t row) {
  return floor_in(PRE_BOSS_REST_FLOORS, row);
}
bool is_post_boss_rest_row(int64_t row) {
  return floor_in(POST_BOSS_REST_FLOORS, row);
}

// Fixed rows return before touching the generator, so they use up no draw. Changing which rows are
// fixed would shift the types of the random nodes after them.
std::string random_node_type_with_rng(int64_t row, Rng& source) {
  if (row == 0) return "combat";
  if (is_boss_row(row)) return "boss";
  if (is_pre_boss_rest_row(row) || is_post_boss_rest_row(row)) return "rest";
  // The double modulo keeps the chapter floor within 1 to 19 even for a negative row. Row 24 gives
  // 24 % 19 + 1 = 6 and draws from the elite pool.
  const int64_t f = ((row % CHAPTER_FLOORS) + CHAPTER_FLOORS) % CHAPTER_FLOORS + 1;
  if (f == 6 || f == 12) return draw_from(POOL_ELITE_FLOORS, source);
  if (f == 5 || f == 11 || f == 16) return draw_from(POOL_SUPPLY_FLOORS, source);
  if (f < 4) return draw_from(POOL_OPENING_FLOORS, source);
  return draw_from(POOL_OTHER_FLOORS, source);
}

// Centres the row on 0.5 as a fraction of the canvas width. With two nodes, column 0 sits at 0.5 -
// 34/710, about 0.452, and column 1 at about 0.548.
double map_node_x(int64_t col, int64_t count) {
  return 0.5 + (static_cast<double>(col) - static_cast<double>(count - 1) / 2.0) * MAP_NODE_SPACING /
                   MAP_CANVAS_WIDTH;
}

Value generate_tower_map(Game& g, int64_t seed) {
  Rng own(static_cast<uint64_t>(seed));
  // A reference, so with seed 0 the draws advance the run's own generator rather than a copy.
  Rng& source = seed != 0 ? own : g.shell.rng;
  const int64_t floors = tower_floor_count(g);
  // The x of every node first, so the links compare plain numbers; the types are drawn row by row and
  // column by column, in the order every co-op member draws them.
  std::vector<std::vector<double>> xs(static_cast<size_t>(std::max<int64_t>(0, floors)));
  for (int64_t row = 0; row < floors; ++row) {
    const int64_t n = is_boss_row(row) ? 1 : row_node_count(row);
    auto& x = xs[static_cast<size_t>(row)];
    for (int64_t col = 0; col < n; ++col) x.push_back(is_boss_row(row) ? 0.5 : map_node_x(col, n));
  }
  Value rows = Value::array();
  rows.get_ref<Value::array_t&>().reserve(xs.size());
  for (size_t row = 0; row < xs.size(); ++row) {
    const bool boss = is_boss_row(static_cast<int64_t>(row));
    Value nodes = Value::array();
    auto& list = nodes.get_ref<Value::array_t&>();
    list.reserve(xs[row].size());
    for (size_t col = 0; col < xs[row].size(); ++col) {
      Value links = Value::array();
      if (row + 1 < xs.size()) {
        for (size_t next = 0; next < xs[row + 1].size(); ++next) {
          // Rows whose counts differ by one are offset by half a spacing, 34 units, which is
          // within the reach of 35; the next node over is 102 away. A boss and the single node
          // after it are 0 apart and link too.
          if (std::abs(xs[row][col] - xs[row + 1][next]) * MAP_CANVAS_WIDTH <= MAP_LINK_REACH)
            links.push_back(static_cast<int64_t>(next));
        }
      }
      Value node = Value::object();
      node.emplace("type",
                   boss ? std::string("boss") : random_node_type_with_rng(static_cast<int64_t>(row), source));
      node.emplace("x", xs[row][col]);
      node.emplace("links", std::move(links));
      list.push_back(std::move(node));
    }
    rows.push_back(std::move(nodes));
  }
  return rows;
}

void sanitize_tower_map_positions(Game& g) {
  migrate_map_entrances(g);
  Value& map = g.run.tower_map;
  if (!map.is_array()) return;
  for (Value& row : map) {
    if (!row.is_array()) continue;
    const int64_t count = static_cast<int64_t>(row.size());
    for (size_t col = 0; col < row.size(); ++col) {
      if (row[col].is_object()) row[col]["x"] = map_node_x(static_cast<int64_t>(col), count);
    }
  }
}

std::vector<double> map_row_offsets(const Value& map) {
  const TowerMapView view(map);
  const int64_t rows = view.row_count();
  std::vector<double> out;
  out.reserve(static_cast<size_t>(rows));
  double sum = 0.0;
  for (int64_t r = 0; r < rows; ++r) {
    if (r > 0) {
      // Counts of equal parity put nodes straight above each other, which takes the wider gap. On
      // a generated map, row 19 lies at 18 * 36 + 62 = 710.
      const bool same_parity = (view.node_count(r) % 2) == (view.node_count(r - 1) % 2);
      sum += same_parity ? MAP_ROW_GAP_SAME_PARITY : MAP_ROW_GAP;
    }
    out.push_back(sum);
  }
  return out;
}

double map_row_offset(const Value& map, int64_t row) {
  const TowerMapView view(map);
  double sum = 0.0;
  // A row past the end is clamped to the last one, and a row of 0 or less skips the loop and gives
  // 0.
  const int64_t last = std::min(row, view.row_count() - 1);
  for (int64_t i = 1; i <= last; ++i) {
    const bool same_parity = (view.node_count(i) % 2) == (view.node_count(i - 1) % 2);
    sum += same_parity ? MAP_ROW_GAP_SAME_PARITY : MAP_ROW_GAP;
  }
  return sum;
}

void migrate_map_entrances(Game& g) {
  RunState& run = g.run;
  const TowerMapView view(run.tower_map);
  const int64_t rows = view.row_count();
  // Generated maps have 57, 76 or 95 rows and stop here. A 60-row map converts to 57 rows, so a
  // second call leaves it alone.
  if (rows == 0 || rows % 20 != 0) return;
  for (int64_t r = 0; r < rows; ++r) {
    // All chapters are checked before anything is changed. The entrance and the row after it must
    // both hold one node, so a boss's link to column 0 still names a valid node once the entrance
    // is gone.
    if (r % 20 == 0 && (view.node_count(r) != 1 || view.node_count(r + 1) != 1)) return;
    if (r % 20 == 19 && (view.node_count(r) != 1 || view.type(r, 0) != "boss")) return;
  }
  Value kept = Value::array();
  std::vector<int64_t> path;
  int64_t dropped_below = 0;
  for (int64_t r = 0; r < rows; ++r) {
    if (r % 20 == 0) {
      // Counts the entrances passed so far. From row 25, entrances 0 and 20 are dropped, so the
      // progress moves to row 23.
      if (r < run.current_row) ++dropped_below;
      continue;
    }
    kept.push_back(run.tower_map[static_cast<size_t>(r)]);
    if (r < static_cast<int64_t>(run.path_taken.size()))
      path.push_back(run.path_taken[static_cast<size_t>(r)]);
  }
  run.tower_map = std::move(kept);
  run.path_taken = std::move(path);
  run.current_row -= dropped_below;
  // The column follows the shortened path, with -1 when no step is left.
  run.current_col = run.path_taken.empty() ? -1 : run.path_taken.back();
}

std::string path_taken_text(const std::vector<int64_t>& path) {
  std::string out = "[";
  for (size_t i = 0; i < path.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(path[i]);
  }
  return out + "]";
}

}  // namespace qv

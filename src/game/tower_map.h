#pragma once
// The tower: a fixed lattice of floors whose node types alone are random. The map is stored as a
// `Value` (rows of {"type", "x", "links"}) because the run save and the map picture take it as it
// is; every rule reads it through `TowerMapView`, so a damaged save can never index out of range.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace qv {

struct Game;
class Rng;

inline constexpr int64_t BASE_TOWER_FLOORS = 57;
inline constexpr int64_t DIFFICULTY_FIVE_BONUS_FLOORS = 19;
inline constexpr int64_t DIFFICULTY_FIFTEEN_BONUS_FLOORS = 38;
inline constexpr std::array<int64_t, 5> BOSS_FLOORS = {19, 38, 57, 76, 95};
inline constexpr std::array<int64_t, 5> PRE_BOSS_REST_FLOORS = {18, 37, 56, 75, 94};
inline constexpr std::array<int64_t, 4> POST_BOSS_REST_FLOORS = {20, 39, 58, 77};
inline constexpr double MAP_CANVAS_WIDTH = 710.0;
inline constexpr double MAP_ROW_GAP = 36.0;
// The node types with their display names, in legend order.
struct MapNodeName {
  std::string_view type;
  std::string_view name;
};
inline constexpr std::array<MapNodeName, 6> MAP_NODE_NAMES = {{
    {"combat", "普通战斗"},
    {"elite", "精英战斗"},
    {"event", "未知事件"},
    {"shop", "断笔商亭"},
    {"rest", "休息点"},
    {"boss", "首领战"},
}};
// The display name of a node type ("" for an unknown type).
std::string_view map_node_name(std::string_view type);

// The lattice: neighbouring nodes of a row sit 68 units apart, a link reaches 35 units, and the
// same-parity step between rows (a chapter's boss to the next chapter's first floor) is 62.
inline constexpr double MAP_NODE_SPACING = 68.0;
inline constexpr double MAP_LINK_REACH = 35.0;
inline constexpr double MAP_ROW_GAP_SAME_PARITY = 62.0;
inline constexpr int64_t CHAPTER_FLOORS = 19;

// An integer held as an integer (never a decimal such as 1.0), as the map picture reads it.
std::optional<int64_t> value_as_index(const Value& v);

// The one defensive read of a stored map. Non-array rows have no nodes, non-record nodes have no
// type or links, and links that are not integers or name a missing column are skipped.
class TowerMapView {
 public:
  explicit TowerMapView(const Value& map) : map_(map) {}
  int64_t row_count() const;
  int64_t node_count(int64_t row) const;
  bool has_node(int64_t row, int64_t col) const { return col >= 0 && col < node_count(row); }
  // The stored type, "" when the node is missing or not a record or its type is no text.
  std::string type(int64_t row, int64_t col) const;
  // The stored x, 0.5 when absent.
  double x(int64_t row, int64_t col) const;
  // The valid links: integer columns of the next row, in stored order.
  std::vector<int64_t> links(int64_t row, int64_t col) const;
  bool links_to(int64_t row, int64_t col, int64_t next_col) const;

 private:
  const Value* row(int64_t r) const;
  const Value* node(int64_t r, int64_t c) const;
  const Value& map_;
};

int64_t tower_floor_count_for_difficulty(int64_t difficulty);
int64_t tower_floor_count(const Game& g);
bool is_boss_row(int64_t row);
bool is_pre_boss_rest_row(int64_t row);
bool is_post_boss_rest_row(int64_t row);

// The type of one node of `row`; at most one bounded draw from `source`.
std::string random_node_type_with_rng(int64_t row, Rng& source);
// The x of column `col` on a row of `count` nodes.
double map_node_x(int64_t col, int64_t count);
// A new map for tower_floor_count(g) floors. A non-zero seed draws from its own generator and
// leaves the run's `rng` alone (so co-op members build the same map); seed 0 draws from `rng`.
Value generate_tower_map(Game& g, int64_t seed = 0);
// The migration, then every x recomputed from its row's node count. Links stay as stored.
void sanitize_tower_map_positions(Game& g);
// The vertical offset of every row from row 0, in map units, as one running sum.
std::vector<double> map_row_offsets(const Value& map);
double map_row_offset(const Value& map, int64_t row);
// Converts a map stored with 20-row chapters (an entrance row before each chapter) and moves the
// progress fields with it; any other map is left alone.
void migrate_map_entrances(Game& g);

// The path as the vote's round key writes it: "[0, 1, 1]", "[]" when empty.
std::string path_taken_text(const std::vector<int64_t>& path);

}  // namespace qv

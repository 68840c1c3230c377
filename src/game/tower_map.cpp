#include "game/tower_map.h"

#include <vector>

#include "core/value.h"
#include "game/game.h"

namespace qv {

namespace {

size_t row_size(const Value& row) {
  return row.is_array() ? row.size() : 0;
}

bool has_old_entrances(const Value& map) {
  if (!map.is_array() || map.empty() || map.size() % 20 != 0) return false;
  for (size_t i = 0; i < map.size(); ++i) {
    if (i % 20 == 0 && (row_size(map[i]) != 1 || row_size(map[i + 1]) != 1)) return false;
    if (i % 20 == 19 && (row_size(map[i]) != 1 || get_string(map[i][0], "type") != "boss")) return false;
  }
  return true;
}

}  // namespace

void migrate_map_entrances(Game& g) {
  RunState& r = g.run;
  if (!has_old_entrances(r.tower_map)) return;
  Value rows = Value::array();
  std::vector<int64_t> path;
  int64_t dropped_below = 0;
  for (size_t i = 0; i < r.tower_map.size(); ++i) {
    if (i % 20 == 0) {
      if (static_cast<int64_t>(i) < r.current_row) ++dropped_below;
      continue;
    }
    rows.push_back(std::move(r.tower_map[i]));
    if (i < r.path_taken.size()) path.push_back(r.path_taken[i]);
  }
  r.tower_map = std::move(rows);
  r.path_taken = std::move(path);
  r.current_row -= dropped_below;
  r.current_col = r.path_taken.empty() ? -1 : r.path_taken.back();
}

int64_t tower_floor_count_for_difficulty(int64_t difficulty) {
  if (difficulty >= 15) return 95;
  if (difficulty >= 5) return 76;
  return 57;
}

Value generate_tower_map(Game& g, int64_t /*seed_value*/) {
  const int64_t floors = tower_floor_count_for_difficulty(g.run.selected_difficulty);
  Value rows = Value::array();
  for (int64_t row = 0; row < floors; ++row) {
    const bool boss = (row + 1) % 19 == 0;
    Value links = row + 1 < floors ? Value::array({0}) : Value::array();
    rows.push_back(Value::array({Value{{"type", boss ? "boss" : "combat"}, {"x", 0.5}, {"links", links}}}));
  }
  return rows;
}

}  // namespace qv

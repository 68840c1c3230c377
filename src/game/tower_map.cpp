#include "game/tower_map.h"

#include "game/game.h"

namespace qv {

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

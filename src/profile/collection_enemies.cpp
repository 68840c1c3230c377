/*
 * Turns the chapter pools into ordered enemy id lists and answers membership questions from a hash
 * set. The combined list and the set are function-local statics, each filled on first use, the set
 * from the list.
 */
#include "profile/collection_enemies.h"

#include <algorithm>
#include <unordered_set>

#include "content/game_data.h"

namespace qv {

std::vector<std::string> enemy_collection_ids(std::string_view category) {
  const auto& pools = category == "elite"  ? Data::ELITE_ENEMY_POOLS()
                      : category == "boss" ? Data::BOSS_ENEMY_POOLS()
                                           : Data::NORMAL_ENEMY_POOLS();
  std::vector<std::string> ids;
  for (const EnemyIds& pool : pools) {
    for (const std::string& id : pool) {
      // Searching the result itself, rather than sorting it, keeps first-appearance order: pools
      // {a, b} and {b, c} give a, b, c when ENEMIES holds all three.
      if (Data::ENEMIES().contains(id) && std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
    }
  }
  return ids;
}

const std::vector<std::string>& all_collection_enemy_ids() {
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> out;
    for (std::string_view category : {"normal", "elite", "boss"}) {
      std::vector<std::string> part = enemy_collection_ids(category);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }();
  return ids;
}

bool is_collection_enemy(std::string_view enemy_id) {
  static const std::unordered_set<std::string> ids(all_collection_enemy_ids().begin(),
                                                   all_collection_enemy_ids().end());
  // The set is keyed by std::string, so the view is copied for the lookup.
  return ids.count(std::string(enemy_id)) > 0;
}

}  // namespace qv

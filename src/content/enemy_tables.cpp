/*
 * Loads the enemy rows and encounter pools in two steps. load_enemy_sources parses the files into
 * CatalogueSources and records what is wrong with them; build_enemy_tables then turns those
 * sources into the tables of the Catalogue. The second step reports nothing: it skips malformed
 * parts or reads them as empty, so a problem that should be seen has to be found while loading.
 */
#include "content/enemy_tables.h"

#include <unordered_map>

#include "core/log.h"

namespace qv {

namespace {

const char* kPoolTables[] = {"NORMAL_ENEMY_POOLS", "NORMAL_ENEMY_GROUPS", "ELITE_ENEMY_POOLS",
                             "BOSS_ENEMY_POOLS"};

EnemyIds id_list(const Value& v) {
  EnemyIds out;
  if (!v.is_array()) return out;
  for (const Value& e : v) {
    if (e.is_string()) out.push_back(e.get<std::string>());
  }
  return out;
}

// Keeps one entry for each chapter, even a malformed one: [["a"], 5, ["b"]] gives {a}, {} and {b},
// so index 2 still means the third chapter.
std::vector<EnemyIds> pools_of(const Value& table) {
  std::vector<EnemyIds> out;
  if (!table.is_array()) return out;
  for (const Value& chapter : table) out.push_back(id_list(chapter));
  return out;
}

// The static null gives a miss something to refer to; a hit refers into `object`, which must
// outlive the result.
const Value& member(const Value& object, std::string_view key) {
  static const Value none;
  if (!object.is_object()) return none;
  auto it = object.find(key);
  return it == object.end() ? none : *it;
}

void problem(CatalogueSources& s, std::string_view file, std::string message) {
  log_error("Data file {}: {}", file, message);
  s.problems.push_back({std::string(file), std::move(message)});
}

}  // namespace

void load_enemy_sources(const std::function<Value(std::string_view file)>& parse, CatalogueSources& s) {
  std::unordered_map<std::string, std::string_view> file_of;
  for (std::string_view file : ENEMY_DATA_FILES) {
    Value rows = parse(file);
    for (const auto& [id, row] : rows.items()) {
      auto [it, fresh] = file_of.emplace(id, file);
      if (!fresh) problem(s, file, "enemy '" + id + "' is also in " + std::string(it->second));
    }
    // Moved only after the loop, which still reads ids and rows out of `rows`.
    s.enemies_by_file[std::string(file)] = std::move(rows);
  }
  s.enemy_pools = parse(ENEMY_POOLS_FILE);
  for (const char* table : kPoolTables) {
    const Value& v = member(s.enemy_pools, table);
    if (!v.is_null() && !v.is_array()) problem(s, ENEMY_POOLS_FILE, std::string(table) + " is not a list");
  }
}

void build_enemy_tables(const CatalogueSources& s, Catalogue& cat) {
  for (std::string_view file : ENEMY_DATA_FILES) {
    const Value& rows = member(s.enemies_by_file, file);
    if (!rows.is_object()) continue;
    for (const auto& [id, row] : rows.items()) cat.enemies.put(id, row);
  }
  cat.normal_enemy_pools = pools_of(member(s.enemy_pools, "NORMAL_ENEMY_POOLS"));
  cat.elite_enemy_pools = pools_of(member(s.enemy_pools, "ELITE_ENEMY_POOLS"));
  cat.boss_enemy_pools = pools_of(member(s.enemy_pools, "BOSS_ENEMY_POOLS"));
  const Value& groups = member(s.enemy_pools, "NORMAL_ENEMY_GROUPS");
  if (groups.is_array()) {
    // Groups lie one level deeper than pools: chapter, then group, then ids.
    for (const Value& chapter : groups) cat.normal_enemy_groups.push_back(pools_of(chapter));
  }
}

}  // namespace qv

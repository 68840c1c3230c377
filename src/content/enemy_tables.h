#pragma once
// ENEMIES and the encounter pools: how they are read from their data files and built. One data file per
// category and chapter index, so authors of different chapters never share a file; the pools are
// explicit lists because their order decides which enemy a draw yields.

#include <functional>
#include <string_view>

#include "content/catalogue.h"

namespace qv {

// The enemy data files, in ENEMIES order: normal chapters 0-2, then elite, then boss.
inline constexpr std::string_view ENEMY_DATA_FILES[] = {
    "enemies_normal_0.json", "enemies_normal_1.json", "enemies_normal_2.json",
    "enemies_elite_0.json",  "enemies_elite_1.json",  "enemies_elite_2.json",
    "enemies_boss_0.json",   "enemies_boss_1.json",   "enemies_boss_2.json"};
inline constexpr std::string_view ENEMY_POOLS_FILE = "enemy_pools.json";
// Chapter indexes of the pools; floors beyond the third chapter draw from index 2.
inline constexpr size_t ENEMY_CHAPTERS = 3;

// Reads the enemy files and the pool file into the sources through `parse` (a missing file reads as
// an empty object, a missing table as empty). An enemy id in two files, and a pool table that is not a
// list, are recorded as problems.
void load_enemy_sources(const std::function<Value(std::string_view file)>& parse, CatalogueSources& s);

// ENEMIES (the files' rows in file order; an id given twice keeps its first place and the later row),
// and the pools and groups as lists of ids (non-text entries are skipped).
void build_enemy_tables(const CatalogueSources& s, Catalogue& cat);

}  // namespace qv

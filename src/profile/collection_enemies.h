#pragma once
// The enemies a collection can hold: the chapter pools' enemies by category, in first-appearance order.

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// "elite" the elite pools, "boss" the boss pools, any other category the normal pools: each chapter
// pool in order, each id once, only ids ENEMIES holds.
std::vector<std::string> enemy_collection_ids(std::string_view category);
// Normal, then elite, then boss (built once; the catalogue never changes).
const std::vector<std::string>& all_collection_enemy_ids();
bool is_collection_enemy(std::string_view enemy_id);

}  // namespace qv

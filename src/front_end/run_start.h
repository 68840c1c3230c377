#pragma once
// The one operation that begins every run, single player and co-op alike.

#include <string_view>

namespace qv {

struct Game;

// Begins a run with the character and starting buff ("" for none): a fresh run state (the
// difficulty, the mode and the fields the next pages set on entry carried over), the permanent
// talents snapshotted, HP, gold and the starter deck set, discoveries and achievement facts
// recorded, the co-op combat and node-vote state of an earlier run forgotten, a new map, then the
// run intro. An unknown or locked character changes nothing. The run save is not touched.
void start_run_with_character(Game& g, std::string_view character_id, std::string_view buff_id = "");

}  // namespace qv

#pragma once
// Discovery: the cards, starting buffs, relics, enemies and events the collection has recorded. A new
// discovery is appended in order, reported to the achievement service and written to the collection
// file at once (persist true); a batch writes once when anything in it was new.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace qv {

struct Game;

// Empties the collection in memory: every character gets empty card and buff lists; relics, enemies
// and events are emptied. Writes nothing.
void reset_card_collection(Game& g);

bool is_character_card_discovered(const Game& g, std::string_view card_id);
int64_t discovered_count_for_character(const Game& g, std::string_view character_id);
bool is_character_buff_discovered(const Game& g, std::string_view character_id, std::string_view buff_id);
int64_t discovered_buff_count_for_character(const Game& g, std::string_view character_id);
inline bool is_character_talent_discovered(const Game& g, std::string_view character_id,
                                           std::string_view talent_id) {
  return is_character_buff_discovered(g, character_id, talent_id);
}
inline int64_t discovered_talent_count_for_character(const Game& g, std::string_view character_id) {
  return discovered_buff_count_for_character(g, character_id);
}
bool is_relic_discovered(const Game& g, std::string_view relic_id);
bool is_enemy_discovered(const Game& g, std::string_view enemy_id);
bool is_event_discovered(const Game& g, int64_t event_index);

bool discover_character_card(Game& g, std::string_view card_id, bool persist = true);
int64_t discover_character_cards(Game& g, const std::vector<std::string>& card_ids, bool persist = true);
// Elements that are maps by their "id" (empty when absent), texts as they are; others skipped.
int64_t discover_character_cards_from_entries(Game& g, const Value& entries, bool persist = true);
bool discover_character_buff(Game& g, std::string_view character_id, std::string_view buff_id,
                             bool persist = true);
bool discover_relic(Game& g, std::string_view relic_id, bool persist = true);
int64_t discover_relics(Game& g, const std::vector<std::string>& relic_ids, bool persist = true);
bool discover_enemy(Game& g, std::string_view enemy_id, bool persist = true);
bool discover_event(Game& g, int64_t event_index, bool persist = true);

}  // namespace qv

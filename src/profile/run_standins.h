#pragma once
// The profile operations a run pays through: gold, ink drops, discoveries and unlock progress.
// These are their least forms (no file is written, no unlock is counted); the profile's own
// implementations replace the bodies under the same names, so no caller changes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct Game;

// Adds a positive amount to `gold`; returns the amount added (0 for 0 or less).
int64_t add_gold(Game& g, int64_t amount, bool count_for_character_unlock = true);
// Adds max(0, amount) to the profile's ink drops; returns the amount added.
int64_t add_ink_drops(Game& g, int64_t amount);
// max(1, round(max(0, base) x (1 + 0.03 difficulty) x (1 + ink_gather%) [x (1 + flowing_fortune%)])).
int64_t ink_drop_reward(const Game& g, int64_t base_amount, std::string_view reward_context = "");
// 2 for a combat, 8 for an elite, 25 for a boss, through ink_drop_reward.
int64_t combat_ink_drop_reward(const Game& g, std::string_view context);
// Marks relics seen in the collection (ids the table lacks and known ids are skipped).
bool discover_relic(Game& g, std::string_view relic_id);
void discover_relics(Game& g, const std::vector<std::string>& relic_ids);
// Marks cards seen, through the services (the one card collection of the rules and the screens).
void discover_character_cards(Game& g, const std::vector<std::string>& card_ids);
// Unlock progress of a won combat; nothing yet.
void record_character_combat_victory(Game& g, std::string_view context, int64_t floor);

}  // namespace qv

#pragma once
// Character unlocks and the difficulty unlock. Every operation completes the unlock state first; the
// rules unlock the priest, the ninja, the merchant and the swordsman in that order; an override
// stored in the progression file replaces a base character's flag and suspends its rule; the
// expansion characters are always available. Each recorded step is written at once.

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

struct Game;

// Unlock flags as CHARACTER_UNLOCK_DEFAULTS, no overrides, progress at its start.
void reset_character_unlock_state(Game& g);
// Missing flags and progress fields get their defaults; the witch is unlocked again.
void ensure_character_unlock_state(Game& g);
bool is_character_unlocked(Game& g, std::string_view character_id);
// Applies the overrides, then the four rules (a rule never locks); writes the progression file when
// `persist`, whether or not anything changed.
void check_character_unlocks(Game& g, bool persist = true);

void record_character_gold_earned(Game& g, int64_t amount);
// An elite victory, or the boss of floor 19.
void record_character_combat_victory(Game& g, std::string_view context, int64_t floor_number);
void record_character_shop_purchase(Game& g);
// A victory ending on the top floor (57 or higher).
void record_character_final_boss_victory(Game& g, int64_t floor_number);
// Adds a positive amount of gold; it counts toward the merchant's unlock. Returns the gold added.
int64_t add_gold(Game& g, int64_t amount, bool count_for_character_unlock = true);

// The localized requirement text of a locked base character ("" for the others).
std::string character_unlock_requirement_text(const Game& g, std::string_view character_id);
// The localized progress line (counts capped at their goals; "" for the others).
std::string character_unlock_progress_text(Game& g, std::string_view character_id);

// After a victory at the highest unlocked difficulty (below 15): unlocks the next level, remembers it
// in `newly_unlocked_difficulty` and writes the progression file when `persist`. Returns the level
// unlocked, or 0.
int64_t unlock_next_difficulty(Game& g, bool persist = true);

}  // namespace qv

#pragma once
// The fixed facts of the eighty achievements: their Steam API names, the difficulty thresholds and
// the per-combat tally that the whole-combat achievements read.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "game/run_constants.h"  // ACHIEVEMENTS_SAVE_FILE

namespace qv {

inline constexpr int64_t ACHIEVEMENT_COUNT = 80;
inline constexpr int64_t ACHIEVEMENTS_FILE_VERSION = 1;
inline constexpr std::array<std::string_view, 5> ACHIEVEMENT_BASE_CHARACTER_IDS = {"witch", "priest", "ninja",
                                                                                   "merchant", "swordsman"};

struct DifficultyClearThreshold {
  int64_t difficulty;  // a win at this difficulty or above unlocks `index`
  int64_t index;
  int64_t unlocked_after;  // so does a highest unlocked difficulty at this or above
};
inline constexpr std::array<DifficultyClearThreshold, 6> DIFFICULTY_CLEAR_THRESHOLDS = {
    {{0, 6, 1}, {2, 7, 3}, {5, 8, 6}, {8, 9, 9}, {12, 10, 13}, {15, 11, 16}}};

// 1-32 "NEW_ACHIEVEMENT_1_<i-1>", 33-64 "NEW_ACHIEVEMENT_2_<i-33>", 65-80 "NEW_ACHIEVEMENT_3_<i-65>",
// "" for any other index.
std::string api_name_for_index(int64_t index);
// The index whose name is exactly `api_name`, else 0.
int64_t index_for_api_name(std::string_view api_name);

// What one combat has added up so far. An inactive tally is always the default one.
struct AchievementCombatTally {
  bool active = false;
  std::string context = "combat";  // "combat", "elite" or "boss"
  int64_t hp_lost = 0;
  int64_t healed = 0;
  int64_t overheal_block = 0;
  int64_t goods_spent = 0;
  int64_t debt_repaid = 0;
  std::vector<std::string> familiars;  // distinct ids
  int64_t familiar_commands = 0;
  std::vector<std::string> stances;  // distinct: assault, guard, vigil
  bool reached_instability_six = false;
  bool used_high_penance = false;

  // The twelve keys, in the order above.
  Value to_value() const;
  // A stored tally: the default unless it is a dictionary whose `active` is true; then each key of
  // the right type replaces the default's (a whole real counts as an integer; list elements that are
  // not texts, and repeats, are dropped); other keys are ignored.
  static AchievementCombatTally from_stored(const Value& stored);
};

}  // namespace qv

#pragma once
// The status vocabulary and the rules that put debuffs on the active enemy, transform them and take
// them off. Every operation acts on the active enemy's flat fields at once.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/task.h"

namespace qv {

struct Game;

// A key of STATUS_INFO, or "expansion_" + an expansion resource id (no entry here).
using StatusId = std::string;

inline constexpr size_t STATUS_MAX_TERMS = 5;

struct StatusInfo {
  std::string_view id;
  std::string_view name;  // the display name, a translation key
  // Words marking it in card text, unused slots empty; none at all: the name alone marks it.
  std::array<std::string_view, STATUS_MAX_TERMS> terms{};
  std::string_view desc;  // the tooltip and keyword-help text, a translation key

  size_t term_count() const {
    size_t n = 0;
    while (n < terms.size() && !terms[n].empty()) ++n;
    return n;
  }
};

inline constexpr size_t STATUS_COUNT = 55;
// Keyword help walks this order; `block` first, `faded` last.
extern const std::array<StatusInfo, STATUS_COUNT> STATUS_INFO;

// The entry of `id`, or nullptr.
const StatusInfo* find_status_info(std::string_view id);

// The five applications. An amount of 0 or less changes nothing. Otherwise the starting-buff bonus
// (once per combat) is added first; `log_gain` false leaves the gain line to the caller.
StatusId apply_enemy_burn(Game& g, int64_t amount, bool log_gain = true);  // "burn" or "virulent_poison"
StatusId apply_enemy_poison(Game& g, int64_t amount, bool log_gain = true);
StatusId apply_enemy_stain(Game& g, int64_t amount, bool log_gain = true);
int64_t apply_enemy_paralyze(Game& g, int64_t amount, bool log_gain = true);  // stacks added
int64_t apply_enemy_freeze(Game& g, int64_t amount, bool log_gain = true);    // stacks added

// Uses up to `amount` stain to strengthen the burn, paralyze and freeze already present.
int64_t catalyze_enemy_stain(Game& g, int64_t amount);

struct ConvertedDebuffs {
  int64_t amount = 0;
  StatusId status;
};
// The four phases into stain; vulnerable, the three phases but stain, and both poisons into poison.
ConvertedDebuffs convert_enemy_debuffs_to_stain(Game& g);
ConvertedDebuffs convert_enemy_debuffs_to_poison(Game& g);

// Lays paralyze when there is none (answers 0), else spends 1 and answers the cards to draw later.
Task<int64_t> resolve_static_rune(Game& g, int64_t paralyze_amount, int64_t draw_amount);
// Moves up to `max_amount` poison into virulent poison; answers the stacks moved.
Task<int64_t> distill_enemy_poison(Game& g, int64_t max_amount);
// Burn, paralyze, freeze and stain of `amount` each, one effect after another.
Task<void> apply_fourfold_potion_burst(Game& g, int64_t amount);
// Applies `amount` of the strongest phase (ties: one random pick); "" when there is none.
Task<StatusId> mirror_strongest_enemy_element(Game& g, int64_t amount);
// One stack each of min(amount, 4) different random phases.
Task<void> apply_random_negative_effects(Game& g, int64_t amount);

// How many of the four phases are present (0-4), and the sum of the seven debuffs.
int64_t enemy_element_debuff_type_count(const Game& g);
int64_t enemy_debuff_total(const Game& g);

// Clears the seven debuffs and the sword marks; answers what was removed. Writes no line.
int64_t cleanse_enemy_debuffs(Game& g);
// Takes up to `amount` stacks in the guard's fixed order; answers the stacks taken.
int64_t remove_recent_enemy_debuff(Game& g, int64_t amount);
// Appends temporary "ink_stain" cards to the discard pile; answers the cards added.
int64_t add_enemy_ink_stains(Game& g, int64_t amount);

}  // namespace qv

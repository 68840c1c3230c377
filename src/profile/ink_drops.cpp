/*
 * Works out what a fight or an event pays in ink drops and books the gain. Combat and event
 * payouts both pass through ink_drop_reward, so difficulty and talents act on either. The reward
 * functions leave the balance alone; add_ink_drops is the separate step that raises it in the
 * profile and then saves.
 */
#include "profile/ink_drops.h"

#include <algorithm>

#include "core/math_util.h"
#include "game/game.h"
#include "game/services.h"
#include "profile/profile_files.h"
#include "profile/profile_readers.h"

namespace qv {

namespace {
constexpr double DIFFICULTY_BONUS_PER_LEVEL = 0.03;
constexpr int64_t FLOORS_PER_CHAPTER = 19;
constexpr int64_t LAST_CHAPTER = 4;
}  // namespace

int64_t ink_drop_reward(const Game& g, int64_t base_amount, std::string_view reward_context) {
  double m = 1.0 + DIFFICULTY_BONUS_PER_LEVEL * static_cast<double>(g.run.selected_difficulty);
  m *= 1.0 + static_cast<double>(meta_talent_value(g, "ink_gather")) / 100.0;
  if (reward_context == "boss")
    m *= 1.0 + static_cast<double>(meta_talent_value(g, "flowing_fortune")) / 100.0;
  const double base = static_cast<double>(std::max<int64_t>(0, base_amount));
  return std::max<int64_t>(1, round_half_away(base * m));
}

int64_t combat_ink_drop_reward(const Game& g, std::string_view context) {
  if (context == "elite") return ink_drop_reward(g, 8, "elite");
  if (context == "boss") return ink_drop_reward(g, 25, "boss");
  return ink_drop_reward(g, 2, "combat");
}

int64_t roll_event_ink_drop_reward(Game& g) {
  // One is taken off before dividing, so row 19 is still chapter 0 (18 / 19) and row 20 opens
  // chapter 1 (19 / 19).
  const int64_t chapter = std::clamp<int64_t>(
      (g.run.current_row > 0 ? g.run.current_row - 1 : 0) / FLOORS_PER_CHAPTER, 0, LAST_CHAPTER);
  const int64_t base = g.shell.rng.randi_range(3 + 2 * chapter, 7 + 2 * chapter);
  // Rounded here and again in ink_drop_reward: a base of 5 with bounty at 10 percent is 5.5, so 6
  // goes on.
  const int64_t boosted = round_half_away(
      static_cast<double>(base) * (1.0 + static_cast<double>(meta_talent_value(g, "bounty")) / 100.0));
  return ink_drop_reward(g, boosted, "event");
}

int64_t add_ink_drops(Game& g, int64_t amount) {
  const int64_t gained = std::max<int64_t>(0, amount);
  if (gained == 0) return 0;
  g.profile.ink_drops = add_capped(g.profile.ink_drops, gained);
  save_meta_progression(g);
  return gained;
}

}  // namespace qv

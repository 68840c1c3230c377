/*
 * Derives HP, damage, energy and draw numbers from the run's difficulty by thresholds that add up.
 * Nothing is stored, so each call reflects the current difficulty and, for enemies, the current
 * combat_context.
 */
#include "combat/difficulty.h"

#include <algorithm>

#include "core/math_util.h"
#include "game/game.h"
#include "game/services.h"

namespace qv {

int64_t difficulty_enemy_max_hp(const Game& g, int64_t base_hp) {
  const int64_t d = g.run.selected_difficulty;
  const std::string& context = g.combat.combat_context;
  // At difficulty 2 a base of 45 gives 49.5, rounded up to 50. At 13 a boss reaches 1.5 times its
  // base.
  double m = 1.0;
  if (d >= 2) m += 0.1;
  if (d >= 8) m += 0.15;
  if (d >= 12 && context == "elite") m += 0.2;
  if (d >= 13 && context == "boss") m += 0.25;
  return std::max<int64_t>(1, ceil_int(static_cast<double>(base_hp) * m));
}

int64_t difficulty_enemy_damage_bonus(const Game& g) {
  const int64_t d = g.run.selected_difficulty;
  const std::string& context = g.combat.combat_context;
  int64_t bonus = 0;
  if (d >= 3) ++bonus;
  if (d >= 9) ++bonus;
  if (d >= 12 && context == "elite") ++bonus;
  if (d >= 13 && context == "boss") ++bonus;
  return bonus;
}

int64_t difficulty_first_turn_energy(const Game& g) {
  return g.run.selected_difficulty >= 4 ? 2 : 3;
}

int64_t difficulty_initial_draw_count(const Game& g, int64_t base_count) {
  int64_t count = base_count;
  // The penalty applies before the talent, and the final floor guarantees a request of at least
  // one card.
  if (g.run.selected_difficulty >= 11) --count;
  count += meta_talent_value(g, "quick_read");
  return std::max<int64_t>(1, count);
}

int64_t difficulty_starting_max_hp(const Game& g) {
  return g.run.selected_difficulty >= 14 ? 60 : 70;
}

}  // namespace qv

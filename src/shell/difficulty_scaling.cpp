/*
 * Computes gold, prices, healing and card counts from the run's difficulty, character, buffs and
 * talents. Gold runs through a chain: event gold adds its own bonus and enters the general reward,
 * which ends in the difficulty cut. Gold is rounded after each factor, so the order of the steps
 * can change the result, while a shop price is rounded once.
 */
#include "shell/difficulty_scaling.h"

#include <algorithm>
#include <limits>

#include "combat/buffs.h"
#include "core/math_util.h"
#include "game/game.h"
#include "game/run_constants.h"
#include "game/services.h"

namespace qv {

namespace {

int64_t difficulty(const Game& g) {
  return std::clamp(g.run.selected_difficulty, MIN_DIFFICULTY, MAX_DIFFICULTY);
}

// A talent's value as a real, so (a + b) / 100 is a real division.
double talent(const Game& g, std::string_view id) {
  return static_cast<double>(meta_talent_value(g, id));
}

// Saturating int conversion of a rounded product.
int64_t rounded(double x) {
  return round_half_away(x);
}

int64_t saturating_add(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) {
    // Addition overflows only when both operands have the same sign, so the sign of b tells which
    // end was passed.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return r;
}

}  // namespace

int64_t difficulty_gold_amount(const Game& g, int64_t base) {
  int64_t a = std::max<int64_t>(0, base);
  if (difficulty(g) >= 1) a = rounded(static_cast<double>(a) * 0.9);
  return std::max<int64_t>(0, a);
}

int64_t gold_reward_with_bonus(const Game& g, int64_t base) {
  int64_t a = std::max<int64_t>(0, base);
  if (is_character(g, "merchant")) {
    // Rounding at each step matters: 33 becomes 40 here, 44 with the buff, and 40 after the cut at
    // difficulty 1. A single product would give 39.
    a = rounded(static_cast<double>(a) * 1.2);
    if (active_buff_is(g, "merchant_battle_share")) a = rounded(static_cast<double>(a) * 1.1);
  }
  if (!is_multiplayer(g)) {
    a = rounded(static_cast<double>(a) * (1.0 + (talent(g, "wealth") + talent(g, "trade_wind")) / 100.0));
  }
  return difficulty_gold_amount(g, a);
}

int64_t event_gold_reward_with_bonus(const Game& g, int64_t base) {
  const double bounty = is_multiplayer(g) ? 0.0 : talent(g, "bounty");
  const int64_t b = rounded(static_cast<double>(std::max<int64_t>(0, base)) * (1.0 + bounty / 100.0));
  return gold_reward_with_bonus(g, b);
}

// At difficulty 6 a merchant without buffs or talents pays 200 * 1.15 * 0.7 = 161. The floor of 1
// means nothing is free, even with a base of 0.
int64_t shop_price_with_discount(const Game& g, int64_t base) {
  double m = difficulty(g) >= 6 ? 1.15 : 1.0;
  if (is_character(g, "merchant")) {
    m = m * 0.7;
    if (active_buff_is(g, "merchant_low_price_purchase")) m = m * 0.9;
    if (active_buff_is(g, "merchant_exclusive_agency")) m = m * 0.95;
  }
  if (!is_multiplayer(g)) {
    m = m * (1.0 - (talent(g, "bargain") + talent(g, "merchant_favor") + talent(g, "market_master")) / 100.0);
  }
  // m is multiplied out first and the price rounded once.
  return std::max<int64_t>(1, rounded(static_cast<double>(base) * m));
}

double difficulty_rest_heal_ratio(const Game& g) {
  const double ratio = difficulty(g) >= 7 ? 0.2 : 0.25;
  // Talent points add to the ratio rather than scale it: a value of 5 turns 0.25 into 0.30.
  return ratio + talent(g, "quiet_rest") / 100.0;
}

int64_t difficulty_reward_card_count(const Game& g, int64_t base) {
  const int64_t cut = difficulty(g) >= 10 ? 1 : 0;
  // The floor applies last: base 3 at difficulty 10 without the talent gives 2, and base 2 gives 2
  // as well.
  return std::max<int64_t>(2, saturating_add(saturating_add(base, -cut), meta_talent_value(g, "map_vision")));
}

}  // namespace qv

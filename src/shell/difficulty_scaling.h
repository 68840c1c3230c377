#pragma once
// Difficulty scaling of gold, prices, rest healing and reward counts (the starting max HP is the
// combat rules', combat/difficulty.h). Every
// product is a double in the order written, rounded half away from zero where a step rounds; the
// results saturate at the int range. A difficulty outside MIN..MAX acts like the nearest end.

#include <cstdint>

namespace qv {

struct Game;

int64_t difficulty_gold_amount(const Game& g, int64_t base);
int64_t gold_reward_with_bonus(const Game& g, int64_t base);
int64_t event_gold_reward_with_bonus(const Game& g, int64_t base);
int64_t shop_price_with_discount(const Game& g, int64_t base);
double difficulty_rest_heal_ratio(const Game& g);
int64_t difficulty_reward_card_count(const Game& g, int64_t base);

}  // namespace qv

#pragma once
// The merchant's end-of-combat settlement: goods sold, debt repaid or paid in HP, and the money
// left (plus the fight's reward) turned back into gold.

#include <cstdint>

namespace qv {

struct Game;

// How the gold is paid: the profile's add_gold, which the rules cannot reach (it sits above them).
using GoldPayment = int64_t (*)(Game& g, int64_t amount);

inline constexpr int64_t MERCHANT_GOODS_LIQUIDATION_VALUE = 5;
inline constexpr int64_t MERCHANT_MONEY_PER_DEBT = 20;

// 0 and nothing changed for anyone but the merchant. Otherwise returns the gold paid (never below
// 0) and resets the twelve merchant resources.
int64_t settle_merchant_combat(Game& g, int64_t extra_gold, GoldPayment pay);

}  // namespace qv

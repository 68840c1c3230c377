#pragma once
// The base characters' combat resources (priest prayer and penance, ninja traps, the merchant's
// money, profit, goods, debt and credit, the swordsman's sword intent, counter, marks and stance) and
// the player's energy cap. Every change of one goes through these operations: they cap, floor at 0,
// return what was actually applied and fire the resource's own starting-buff hooks. A negative amount
// counts as 0.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

struct Game;

inline constexpr int64_t PRAYER_MAX = 10;
inline constexpr int64_t PENANCE_MAX = 12;
inline constexpr int64_t TRAP_MAX = 12;
inline constexpr int64_t SWORD_INTENT_MAX = 12;
inline constexpr int64_t SWORD_MARK_MAX = 20;
inline constexpr int64_t MERCHANT_GOODS_MAX = 99;
inline constexpr int64_t MERCHANT_PROFIT_MAX = 99;
inline constexpr int64_t SWORDSMAN_COUNTER_MAX = 99;
inline constexpr int64_t MERCHANT_CREDIT_MAX = 9;
inline constexpr int64_t NINJA_AMBUSH_LIMIT = 3;
inline constexpr int64_t NINJA_AMBUSH_DAMAGE = 3;
inline constexpr int64_t NINJA_AMBUSH_ATTACK_REDUCTION = 1;
inline constexpr int64_t MERCHANT_PROFIT_VALUE = 10;
inline constexpr int64_t MERCHANT_GOODS_LIQUIDATION_VALUE = 5;
inline constexpr int64_t MERCHANT_MONEY_PER_DEBT = 20;

struct SwordsmanStance {
  std::string_view id;
  std::string_view name;
  double attack_multiplier;
  double block_multiplier;
  double incoming_multiplier;
  int64_t badge_index;
  int64_t extra_draw;
  int64_t extra_energy;
};
inline constexpr std::array<SwordsmanStance, 4> SWORDSMAN_STANCES = {{
    {"normal", "普通态势", 1.0, 1.0, 1.0, 0, 0, 0},
    {"assault", "进攻态势", 2.0, 0.5, 1.25, 1, 0, 0},
    {"guard", "格挡态势", 0.25, 1.5, 0.75, 2, 0, 0},
    {"vigil", "警戒态势", 0.75, 0.75, 1.0, 3, 1, 1},
}};
// The row of a stance id, or nullptr.
const SwordsmanStance* find_swordsman_stance(std::string_view id);

// Priest.
int64_t gain_player_prayer(Game& g, int64_t amount);
int64_t spend_player_prayer(Game& g, int64_t amount);
int64_t gain_priest_penance(Game& g, int64_t amount);
int64_t spend_priest_penance(Game& g, int64_t amount);
// Ninja.
int64_t gain_ninja_traps(Game& g, int64_t amount);
int64_t spend_ninja_traps(Game& g, int64_t amount);
// Merchant. Money, credit and the money that goods, debt and profit move act for the merchant only.
void begin_merchant_money(Game& g);
void merchant_record_cashflow(Game& g, int64_t amount, int direction);
int64_t gain_merchant_money(Game& g, int64_t amount);
int64_t spend_merchant_money(Game& g, int64_t amount, bool allow_partial = true);
int64_t gain_merchant_profit(Game& g, int64_t amount);
int64_t gain_merchant_goods(Game& g, int64_t amount);
int64_t gain_merchant_debt(Game& g, int64_t amount);
int64_t repay_merchant_debt(Game& g, int64_t amount);
int64_t gain_merchant_credit(Game& g, int64_t amount);
// Swordsman.
int64_t gain_swordsman_sword_intent(Game& g, int64_t amount);
int64_t spend_swordsman_sword_intent(Game& g, int64_t amount);
int64_t gain_swordsman_counter(Game& g, int64_t amount);
int64_t spend_swordsman_counter(Game& g, int64_t amount);
int64_t gain_swordsman_marks(Game& g, int64_t amount);
int64_t spend_swordsman_marks(Game& g, int64_t amount);

// Stances. Ids are trimmed and lower-cased, then synonyms map ("进攻" → "assault", "block" → "guard").
int64_t swordsman_stance_index(const Game& g);
std::string swordsman_stance_name(const Game& g);
std::string swordsman_stance_description(const Game& g);
// The stance an id or synonym names; "normal" for anything else.
std::string normalize_swordsman_stance_id(std::string_view value);
// False for another character or a value that names no stance (nothing changes); true otherwise.
bool set_swordsman_stance(Game& g, std::string_view next_stance);
// assault → guard → vigil → assault; normal (or anything else) → assault.
bool cycle_swordsman_stance(Game& g);

// 4 for the swordsman in vigil, else 3.
int64_t player_energy_cap(const Game& g);
// A capped energy gain: energy = max(energy, min(cap, energy + gain)); answers the rise.
int64_t gain_player_energy_capped(Game& g, int64_t amount);

}  // namespace qv

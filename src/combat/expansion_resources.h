#pragma once
// The expansion characters' resource store: gains and spends with the configured caps, the shared
// chess board and checkmate, the clockmaker's clock, the payment checks of cards, the restore clean-up
// and the starting talent's first-card effect.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/value.h"

namespace qv {

struct Game;

inline constexpr int64_t EXPANSION_RESOURCE_DEFAULT_CAP = 99;
inline constexpr int64_t CHESS_BOARD_SIZE = 8;
inline constexpr int64_t CHECKMATE_CHECKS = 3;
inline constexpr int64_t CHECKMATE_DAMAGE = 20;
inline constexpr int64_t CLOCK_TICKS = 12;

// True when the selected character is one of the six expansion characters.
bool is_expansion_character(const Game& g);

// The selected character's configuration of the resource ({name, cap}), or an empty record.
Value expansion_resource_config(const Game& g, std::string_view resource_id);
// Its configured name, or the id itself.
std::string expansion_resource_name(const Game& g, std::string_view resource_id);
// The amount held, 0 when absent, never below 0.
int64_t expansion_resource_value(const Game& g, std::string_view resource_id);

// Answers the amount gained. The clockmaker's "time" advances the clock instead (and answers the
// amount); an unconfigured resource or an amount of 0 or less gains nothing. Pawn and piece share a
// board of 8; three checks make a checkmate for 20 damage through block.
int64_t gain_expansion_resource(Game& g, std::string_view resource_id, int64_t amount);
// Answers the amount spent; the entry is written even when nothing was held.
int64_t spend_expansion_resource(Game& g, std::string_view resource_id, int64_t amount);
// Each entry in order; answers resource id -> amount gained or spent.
Value gain_expansion_resource_amounts(Game& g, const Value& amounts);
Value pay_expansion_resource_amounts(Game& g, const Value& amounts);

// The clockmaker's clock of 12 ticks: each chime deals and gives 4 + chime / 3 + gear / 2. A backward
// shift wraps without chiming. Both do nothing for other characters.
void advance_clock(Game& g, int64_t amount);
void shift_clock(Game& g, int64_t amount);

bool can_pay_expansion_resource_cost(const Game& g, const Value& card);
int64_t merchant_card_money_cost(const Game& g, const Value& card);
bool can_pay_merchant_money_cost(const Game& g, const Value& card);

// After a run restore: exactly the configured resources, each clamped to 0..cap; per-turn gains of
// configured resources only, at least 0.
void sanitize_expansion_resources(Game& g);

struct TalentCardBonus {
  int64_t damage = 0;  // added to the first hit of the card's attack
  int64_t draw = 0;    // drawn once the card has reached its pile
  bool operator==(const TalentCardBonus&) const = default;
};
// The starting talent's first card of its type, once per combat; the latch is taken only by a play
// of that type.
TalentCardBonus trigger_expansion_talent_card(Game& g, std::string_view card_type);

}  // namespace qv

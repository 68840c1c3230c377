#pragma once
// The run's starting buff: whether a buff is the run's, its once-per-combat and once-per-run latches,
// the caps buffs raise, and the temporary cards they hand out.

#include <cstdint>
#include <string_view>

namespace qv {

struct Game;

// True when `selected_buff_id` is `buff_id` and that id is one of the selected character's buffs.
bool active_buff_is(const Game& g, std::string_view buff_id);

// True the first time it is asked this combat for the run's buff and `key`; the latch is
// "<buff id>:<key>" in `buff_combat_flags`. Callers test the buff and their other conditions first.
bool buff_combat_once(Game& g, std::string_view key);
// The same in `buff_run_flags`, once per run.
bool buff_run_once(Game& g, std::string_view key);

// TRAP_MAX (+3 with "ninja_mechanism_expansion"), SWORD_INTENT_MAX (+3 with
// "swordsman_nameless_manual"), 99 goods (+4 with "merchant_warehouse_expansion").
int64_t active_trap_max(const Game& g);
int64_t active_sword_intent_max(const Game& g);
int64_t active_merchant_goods_max(const Game& g);

// Appends a temporary entry of the card to the hand, whatever the hand size; an id that CARDS lacks
// is ignored.
void add_buff_temporary_card(Game& g, std::string_view card_id);

// Life an enemy rule takes directly: ceil(max(0, base) × the swordsman's incoming multiplier).
int64_t scaled_enemy_direct_damage(const Game& g, int64_t base_damage);

}  // namespace qv

#pragma once
// The turn cycle: the end-turn press, the end of the player's turn, the enemy round (one enemy or
// each living member of a party), the start of the next turn, and the enemy's damage-over-time ticks.

#include <cstdint>
#include <string_view>

#include "core/value.h"
#include "platform/task.h"

namespace qv {

struct Game;

enum class TurnOutcome { ready, enemy_dead, player_dead };
// "ready", "enemy_dead", "player_dead".
std::string_view turn_outcome_text(TurnOutcome outcome);

inline constexpr int64_t TURN_BASE_ENERGY = 3;
inline constexpr int64_t TURN_BASE_DRAW = 5;

// The end-turn button: ignored while input is locked.
Task<void> end_player_turn(Game& g);
Task<TurnOutcome> prepare_player_turn_end(Game& g);
Task<TurnOutcome> resolve_enemy_party_round_and_start_next_turn(Game& g);
Task<TurnOutcome> resolve_enemy_round_and_start_next_turn(Game& g, bool finalize_round = true);
Task<TurnOutcome> finish_enemy_round_and_start_next_turn(Game& g, bool player_was_vulnerable = false);

// The first party index holding `token`, or -1.
int64_t enemy_party_index_for_token(const Game& g, int64_t token);

// Keeps retained cards; the rest go to the discard pile, temporary ones to the exhaust pile.
Task<void> discard_hand_at_turn_end(Game& g);
void apply_turn_end_passive(Game& g);

// Each answers whether the enemy is at 0 HP afterwards.
Task<bool> tick_enemy_burn(Game& g);
Task<bool> tick_enemy_poison(Game& g);
Task<bool> tick_enemy_virulent_poison(Game& g);

// Co-op: the host's commit of an enemy round (the caller has checked that it came from the lobby
// owner). A payload that is not a record changes nothing.
void accept_multiplayer_round_commit(Game& g, const Value& payload);

}  // namespace qv

#pragma once
// The expansion characters' mechanics across turns (set-up, turn start and end, the schedule, the
// astrologer's dial, the chessmaster's intent match, the musician's phrases), the merchant's dividend,
// the exhaust and turn-start relics, and the end of the opening draw animation.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/value.h"
#include "platform/task.h"

namespace qv {

struct Game;

inline constexpr std::array<std::string_view, 3> ASTROLOGY_PHASES = {"sun", "moon", "star"};
inline constexpr std::array<std::string_view, 3> MUSIC_NOTES = {"gong", "yu", "zhi"};

// Combat start, for every character: clears the stores and the dial, then the starting resources, the
// talent's start and per-turn resources (the per-turn ones are also gained once now) and its opening
// energy (uncapped).
void initialize_expansion_combat(Game& g);
// The talent's opening block, draw and enemy vulnerable; expansion characters only.
void apply_expansion_combat_start_talent(Game& g);
// Every turn start after the first: per-turn gains, one turn of the schedule, the character's effect.
void apply_expansion_turn_start_effects(Game& g);
// Turn end: the tomb raider loses curse / 3 HP, past block and the fatal guards.
void apply_expansion_turn_end_effects(Game& g);

// ScheduledEffect {"turns", "damage", "block", "draw"}: queued with turns at least 1; resolving
// subtracts the elapsed turns and fires, in queue order and without a log line, the entries at 0.
void schedule_expansion_effect(Game& g, const Value& effect);
void resolve_expansion_schedule(Game& g, int64_t turns_elapsed);

// "sun" 0, "moon" 1, "star" 2, anything else 0.
int64_t astrology_phase_index(std::string_view phase);
// The astrologer's bonus of a card whose aspect is the current phase, for "damage", "block" or "draw".
int64_t expansion_astrology_bonus(const Game& g, const Value& card, std::string_view effect);
// Whether the card's `chess_check_on_intent` names the kind of the enemy's current intent.
bool expansion_card_matches_intent(const Game& g, const Value& card);
// The musician's note of a played card; three notes make a phrase.
void record_expansion_music_note(Game& g, const Value& card);
std::string music_wild_note(const Game& g);

// The merchant's dividend at victory: min(cap, money (or profit) / rate); 0 without a rate.
int64_t merchant_dividend_value(const Game& g);

// The first exhaust of a turn: "remnant_bookmark" draws 1, "reverse_writing_talisman" gives 1 energy.
// Answers the cards drawn.
int64_t trigger_card_exhausted_relic(Game& g);
// Turn-start relics of turn `turn_number` (2 after the first enemy round): crane feather, clepsydra.
void apply_player_turn_start_relics(Game& g, int64_t turn_number);

// After the opening draw: waits a frame and the draw animation, then, still on the combat screen,
// frees the input and redraws. Another screen is left alone (the next combat start clears the lock).
Task<void> finish_initial_draw_animation(Game& g, int64_t drawn_count);

}  // namespace qv

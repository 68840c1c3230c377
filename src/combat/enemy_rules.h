#pragma once
// The active enemy's reactions to each card, its rules at the end of the player's turn, the
// archive dragon's thresholds and the small pile and block operations its intents use.

#include <cstdint>
#include <string_view>

namespace qv {

struct Game;

// The end of the player's turn: energy decrees, decree and thorn timers (single player), the
// player's turn timers and the move of the turn's card counts to the last-turn fields.
void resolve_enemy_end_player_turn_rules(Game& g);

// After a card of `card_type` is paid for, before its effects.
void handle_enemy_card_played(Game& g, std::string_view card_type);
// After the card's effects: `debuff_before` is the enemy's debuff total before the card, `dealt`
// the HP damage its hits did.
void handle_enemy_after_card(Game& g, int64_t debuff_before, int64_t dealt);

// "archive_dragon": at 70 % and then 40 % HP, once each per combat, a cleanse turned into strength.
void apply_enemy_threshold_passives(Game& g);

// Takes up to `amount` player block (temporary first); the enemy gains removed / step strength.
void corrode_player_block(Game& g, int64_t amount, int64_t strength_step);
// Moves up to `amount` cards from the top of the draw pile to the discard pile.
void mill_player_draw_pile(Game& g, int64_t amount);
// Discards up to `amount` random hand cards (one `rng` index each); answers how many.
int64_t discard_random_hand_cards(Game& g, int64_t amount);
// Spends `player_next_turn_discard` on random discards; answers how many.
int64_t apply_pending_page_tear(Game& g);
// "ink_stain" cards in the hand, draw and discard piles.
int64_t player_ink_stain_count(const Game& g);
// Restores up to `amount` script layers, up to the enemy's `max_script_layers`.
int64_t restore_enemy_script_layers(Game& g, int64_t amount);

}  // namespace qv

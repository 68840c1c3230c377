#pragma once
// The starting-buff pick: three of the character's fifteen buffs drawn from the run's generator,
// each with the signature cards of the route it selects, two redraws, and the run's start.

#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct Game;

// Opens a fresh offer for `selected_character` at this level and shows it; nothing for a level
// outside 0..15 or above the highest unlocked, or an unknown or locked character.
void begin_buff_selection(Game& g, int64_t difficulty);
// Up to three distinct buffs, each one bounded draw from `rng` out of the character's buffs in
// table order minus `excluded_ids`; the order drawn is the display order.
std::vector<std::string> draw_starting_buff_candidates(Game& g, std::string_view character_id,
                                                       const std::vector<std::string>& excluded_ids = {});
// Spends one redraw: three new buffs, none of the three on show. Nothing without an offer or a
// redraw left.
void refresh_starting_buffs(Game& g);
// Shows the open offer (opening one for this character and level when the open one is another's).
void render_buff_select(Game& g, std::string_view character_id, int64_t difficulty);
// Begins the run with a buff of the open offer; a stale press does nothing.
void choose_starting_buff(Game& g, std::string_view character_id, int64_t difficulty,
                          std::string_view buff_id);

}  // namespace qv

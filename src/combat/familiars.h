#pragma once
// The witch's familiars, commands, choir, instability and codex.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/task.h"

namespace qv {

struct Game;

// "black_cat", "raven", "toad", "stoat", in the order of their automatic events.
inline constexpr std::string_view WITCH_FAMILIARS[] = {"black_cat", "raven", "toad", "stoat"};

// The Chinese source name ("使魔" for any other id); localize it for display.
std::string witch_familiar_name(std::string_view familiar_id);
// The familiar's status description: its source text, and localized in the game's language.
std::string witch_familiar_description(std::string_view familiar_id);
std::string witch_familiar_description(const Game& g, std::string_view familiar_id);

// Another id than the four is ignored. The automatic-use mark of the new familiar stays as it was.
void summon_witch_familiar(Game& g, std::string_view familiar_id);
// Ids are taken by value: the tasks start lazily and may outlive the caller's text. An empty id
// means the current familiar. Each answers the cards it drew.
Task<int64_t> activate_witch_familiar_once(Game& g, std::string familiar_id = {});
// times × max(1, multiplier) activations of the current familiar, one more with the command echo.
Task<int64_t> command_witch_familiar(Game& g, int64_t times = 1);
// The summoned familiar's automatic trigger of the turn for `event_id` ("skill", "exhaust",
// "debuff", "defense"): once per turn, 1 + auto bonus activations; 0 while another one resolves.
Task<int64_t> trigger_witch_familiar_auto(Game& g, std::string event_id);
// All four in order, `repeats` times; stops as soon as the whole party is down.
Task<int64_t> activate_witch_familiar_choir(Game& g, int64_t repeats);
// Moves random command cards from the draw pile to the hand (up to 10 in hand); none moved: draws 1.
int64_t tutor_familiar_command_cards(Game& g, int64_t amount);
bool refresh_current_familiar_auto(Game& g);
std::string dismiss_current_witch_familiar(Game& g);

int64_t stabilize_witch_instability(Game& g, int64_t amount);
// Logs the gain and the total, makes the turn's instability draw and commands up to the turn's limit.
Task<int64_t> gain_witch_instability(Game& g, int64_t amount);
// End of the player's turn: instability's eruptions. True when the player is dead afterwards.
Task<bool> tick_witch_instability(Game& g);
// The codex cards of a new turn; answers the cards granted.
int64_t grant_witch_codex_cards(Game& g);

}  // namespace qv

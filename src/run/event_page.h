#pragma once
// An event node: the draw of one of the 75 events without a repeat until all were seen, and the
// event page with its options and the permanent-talent controls (insight, rerolls, the safe option).
//
// A player, or a headless driver, presses the buttons tagged EVENT_OPTION_ROW (rows 0-2, and the
// safe option or the leave fix in row 3) or EVENT_REROLL; `press_event_option(g, row)` does what
// pressing that row's enabled button does.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "game/palette.h"

namespace qv {

struct Game;
class Button;

inline constexpr const char* EVENT_OPTION_ROW = "event_option_row";
inline constexpr const char* EVENT_OPTION_ACTION = "event_option_action";  // the row's action key
inline constexpr const char* EVENT_REROLL = "event_reroll";
inline constexpr int EVENT_SAFE_ROW = 3;
inline constexpr Color EVENT_TALENT_ACCENT = rgb_hex(0x6d5678);

// The indices 0-74 neither excluded nor seen; when none, the seen list is emptied and all but the
// excluded one are taken; when still none, [0].
std::vector<int64_t> available_run_events(Game& g, int64_t exclude = -1);
// One `rng` draw from the available events.
int64_t pick_run_event(Game& g, int64_t exclude = -1);
// Appends once, indices 0-74 only.
void remember_run_event(Game& g, int64_t index);

// Entering an event node: draw, remember, promise the ink drops, discover, show.
void start_event(Game& g);
// The event page ("event") for `event_index`, clamped; also reopens a saved run on it.
void render_event(Game& g);
// One option button at (340, 310 + 72 x row), 600 x 56, in the accent.
Button* add_event_option(Game& g, std::string_view text, int row, std::function<void()> callback,
                         Color accent = Palette::INK, bool disabled = false);
// Insight, the reroll button and the safe option, as the talent ranks allow.
void add_event_talent_controls(Game& g);
// Spends one reroll on another event (never the current one) with fresh ink drops.
void reroll_current_event(Game& g);
// Heals 5 and finishes the node.
void talent_safe_event_choice(Game& g);

// Whether the safe option shows on the page now.
bool event_safe_option_available(const Game& g);
// Whether the leave fix shows: every option of rows 0-2 disabled and no safe option.
bool event_leave_fix_needed(const Game& g);
// Does what pressing row `row` of the event page does; false when nothing happened: that row has no
// enabled option, the event page is not on show, or the action's own guard refused.
bool press_event_option(Game& g, int row);
// The option of an event that upgrades cards without a pick, through its confirmation; other
// actions, and a request refused, answer false.
bool request_event_upgrade_action(Game& g, std::string_view action);

}  // namespace qv

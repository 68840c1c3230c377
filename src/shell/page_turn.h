#pragma once
// When and which way the page turns on a change of screen, and the root's side of the turn: the
// pending record made at the teardown, the layer added once the new page is built, and the block
// on navigation input while either exists.

#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

struct Game;

// Depth of a screen in the book: 0 the main menu ... 4 the pages opened from a node. Unlisted ids 2.
int page_transition_depth(std::string_view screen);

// Moves that turn forward although the depth decreases ("from>to").
inline constexpr std::array<std::string_view, 10> PAGE_FORWARD_RETURN_EDGES = {
    "combat>ending",    "reward>map",       "rest>map",        "shop>map",
    "event>map",        "event_choice>map", "event_offer>map", "event_relic_choice>map",
    "event_remove>map", "upgrade>map"};

// -1, 0 (no turn) or +1; the first rule that applies: none from nowhere or to the same screen; into
// the hub backward (forward from the main menu); out of the hub forward (backward to the main
// menu); the listed returns forward; else backward exactly when the depth decreases.
int page_transition_direction(std::string_view from, std::string_view to);

// Seconds a turn takes at an animation speed (0.56 at speed 1).
double page_transition_duration(double animation_speed);

// The teardown's second step: records the screen, pulses the joypad for a turn, and with turns on
// and a display captures the old page and schedules the turn for the end of the frame.
void prepare_page_transition(Game& g);
// Adds the turn recorded under `generation` once the new page is built; stale calls do nothing.
void play_pending_page_transition(Game& g, int64_t generation);
// True while a turn is pending or its layer is live (not queued for freeing).
bool page_navigation_blocked(const Game& g);

}  // namespace qv

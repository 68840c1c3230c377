#pragma once
// Cards moving on the combat page: the one flight every motion uses (a quintic arc), the draw
// flight from the draw pile, the end-of-turn discard, and a played card's flights to its target
// and its pile. Each flight is awaited by the rules and always returns: when its tween ends, when a
// newer flight of the same card stops it, or when its card is freed (both cancelled). Without a
// display, or without a widget, every flight returns at once.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/value.h"
#include "platform/geometry.h"
#include "platform/ref.h"
#include "platform/task.h"

namespace qv {

struct Game;
class Control;
class Tween;

inline constexpr int CARD_FLIGHT_DRAW_ORDER = 95;
inline constexpr int CARD_COPY_DRAW_ORDER = 125;  // + the copy's order

// The arc's control point for a flight from corner p0 to corner d with this lift.
Vec2 card_flight_control_point(Vec2 p0, Vec2 d, float lift);
// The corner at eased weight w along the arc p0 -> d through the control point c.
Vec2 card_flight_point(Vec2 p0, Vec2 c, Vec2 d, float w);
// A control's top-left corner in page units before its own rotation and scale.
Vec2 page_corner(const Control& c);

// Flies `card` so that its top-left corner lands on `destination` (page units), to `scale` and
// `rotation`, over `duration` divided by the animation speed, after `delay` (already divided).
// Stops the card's running flight first. Callers may add parts; they take the same easing.
std::shared_ptr<Tween> tween_card_motion(Game& g, Control& card, Vec2 destination, float scale,
                                         float rotation, double duration, float lift, bool ease_in = false,
                                         double delay = 0);
// The flight `card` is in, when one runs.
std::shared_ptr<Tween> running_card_flight(const Control& card);

// The display part of the draw: the last `count` fan cards fly in from the draw pile, each with
// its pre-drawn "draw" pitch.
Task<WaitResult> animate_draw_cards_on_page(Game& g, int64_t count);
// The end-of-turn discard of the fan cards at `indices`; the whole fan is hidden after it.
Task<WaitResult> animate_end_turn_discard_on_page(Game& g, std::vector<int64_t> indices);
// A played card to its effect point (then its impact), and to its pile.
Task<WaitResult> animate_card_to_target_on_page(Game& g, NodeHandle card_node, const Value& card);
Task<WaitResult> animate_card_to_pile_on_page(Game& g, NodeHandle card_node, const Value& card);

}  // namespace qv

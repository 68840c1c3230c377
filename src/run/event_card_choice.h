#pragma once
// The card pick of an event: twelve modes over the deck, saved with the run (mode, picks left and a
// payload with the page's title and subtitle, the step after the last pick and a cost paid on the
// first pick). The page has no way back: a pick with no eligible card completes at once.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace qv {

struct Game;

inline constexpr std::string_view EVENT_CARD_CHOICE_INDEX = "event_card_choice_index";

// How a pick of a mode changes the deck (for the run's checks).
enum class EventPickChange {
  upgrade_one,
  remove_one,
  replace_one,
  add_copy,
  add_upgraded_copy,
  transform_one
};

struct EventPickMode {
  std::string_view mode;
  EventPickChange change;
  bool removal_sound;      // "card_remove" after the pick
  bool reports_run_state;  // achievement_record_run_state after the pick
};

// The 12 modes, or nullptr for an unknown one.
const EventPickMode* find_event_pick_mode(std::string_view mode);
int64_t event_pick_mode_count();
const EventPickMode& event_pick_mode(int64_t i);

// False outside the deck and for an unknown mode.
bool event_card_is_eligible(const Game& g, int64_t index, std::string_view mode);
// The eligible deck indices of the pending pick, in deck order.
std::vector<int64_t> eligible_event_cards(const Game& g);

// Stores the pick (a deep copy of `payload` with title and subtitle added) and shows its page.
void start_event_card_choice(Game& g, std::string_view mode, std::string_view title,
                             std::string_view subtitle, int64_t remaining = 1,
                             const Value& payload = Value::object());
// Builds the pick page ("event_choice"); also reopens a saved pick. No eligible card: completes.
void render_event_card_choice(Game& g);
// One pick: re-checks eligibility, pays the deferred cost once, applies the mode, counts down.
// Returns whether the pick happened.
bool event_choose_card(Game& g, int64_t index);
// Pays the payload's deferred cost, if any, and removes it; false when it cannot be paid.
bool apply_event_choice_deferred_effect(Game& g);
// Resets the pick and runs its "after" step.
void complete_event_card_choice(Game& g);
// The click on a card: asks for the mode's confirmation, or picks at once ("duplicate", "transform").
void request_event_card_choice(Game& g, int64_t index);

class GridContainer;
// The 5-column card grid of the pick and removal pages at (64, 112), 1152 x 535: one widget per
// deck index, tagged `tag` with it; a press runs `on_press(game, index)`.
GridContainer* add_event_card_grid(Game& g, const std::vector<int64_t>& indices, std::string_view tag,
                                   void (*on_press)(Game&, int64_t));

}  // namespace qv

#pragma once
// The events as data: the presentation of every option action (effect phrase, gold base, accent and
// the rule that disables it), the options of the 75 events with their flavour phrases, the option
// labels and the deck queries the disabled rules read.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/value.h"
#include "game/palette.h"

namespace qv {

struct Game;

inline constexpr int64_t EVENT_COUNT = 75;
inline constexpr int EVENT_OPTION_ROWS = 3;  // row 3 belongs to the talents' safe option
inline constexpr std::string_view EVENT_LEAVE = "leave";
inline constexpr std::string_view EVENT_REMOVE_PAGE = "render_event_remove";

// What disables an option, or-ed together; a gold rule also needs `gold_needed`.
enum EventDisabledWhen : uint32_t {
  EVENT_NEVER = 0,
  EVENT_GOLD_SHORT = 1u << 0,      // gold below `gold_needed`
  EVENT_DECK_AT_MOST_5 = 1u << 1,  // the deck holds 5 cards or fewer
  EVENT_DECK_BELOW_7 = 1u << 2,    // the deck holds fewer than 7 cards
  EVENT_NO_UPGRADEABLE = 1u << 3,  // every entry is upgraded
  EVENT_NO_ATTACK_UPGRADE = 1u << 4,
  EVENT_NO_NON_ATTACK_UPGRADE = 1u << 5,
  EVENT_NO_SKILL = 1u << 6,
  EVENT_FEW_BASICS = 1u << 7,  // fewer than 2 basic cards
  EVENT_HP_FULL = 1u << 8,
  EVENT_NO_RELIC = 1u << 9,
};

// How an option may change the deck at once (a pick changes it by its mode, later).
enum class EventDeckChange {
  none,
  adds_card,         // one card of the pool
  upgrades_up_to_2,  // random upgrades
  upgrades_basics,   // every basic card upgraded
  opens_page,        // a pick, offer, trade or removal page decides
};

// One row of the action presentation: every event that uses the action shows it the same way.
struct EventActionRow {
  std::string_view key;
  std::string_view phrase;  // the effect phrase; the whole label for the removal page and leave
  int64_t gold_base = 0;    // the event gold the phrase's "%d" shows (0: no amount)
  Color accent = Palette::INK;
  uint32_t disabled_when = EVENT_NEVER;
  int64_t gold_needed = 0;
  EventDeckChange deck_change = EventDeckChange::none;
};

// The 44 action keys, the 6 direct handlers, the removal page of event 2 and leaving, in that order.
const EventActionRow* event_action_rows();
int64_t event_action_row_count();
// The row of a key, or nullptr.
const EventActionRow* find_event_action_row(std::string_view key);

// One option of an event: its action (a key of the table above) and its flavour phrase (for the
// removal page and leave, the whole label). `effect` replaces the row's effect phrase where one
// event words it its own way; `never_disabled` lifts the row's rule for this event.
struct EventOptionDef {
  std::string_view action;
  std::string_view phrase;
  std::string_view effect = {};
  bool never_disabled = false;
};

struct EventDef {
  EventOptionDef options[EVENT_OPTION_ROWS];
  int option_count() const;
};

// The event at `index` (clamped into 0..74).
const EventDef& event_definition(int64_t index);
int64_t clamp_event_index(int64_t index);

// The option's label as shown: "flavour · effect" localized as a whole, then its "%d" filled with the
// event gold the action pays; leave and the removal page show their whole label.
std::string event_option_label(const Game& g, int64_t event_index, int row);
// The option's disabled rule over the state as it is now.
bool event_option_disabled(const Game& g, int64_t event_index, int row);
// The rule of an action row, for any event that does not lift it.
bool event_action_disabled(const Game& g, const EventActionRow& row);

// Deck queries over effective card values.
bool has_upgradeable_event_card(const Game& g);
bool has_event_card_type(const Game& g, std::string_view card_type, bool upgradeable_only = false);
bool has_event_non_attack_upgrade(const Game& g);
// Entries whose id is exactly "strike" or "defend".
int64_t count_basic_cards(const Game& g);
bool is_basic_card_entry(const Value& entry);

// The chapter of the current floor: floors 1-19 are 0, 20-38 are 1, and so on up to 4.
int64_t event_chapter(const Game& g);

}  // namespace qv

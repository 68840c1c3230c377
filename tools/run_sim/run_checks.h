#pragma once
// The run invariants the driver checks after every step: gold, deck, HP, map, relics, saved lists.
// Each check answers the first broken rule, or "" when all hold.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"

namespace qv::run_sim {

// The deck as a multiset of (id, upgraded).
using DeckCounts = std::map<std::pair<std::string, bool>, int64_t>;
DeckCounts deck_counts(const std::vector<Value>& deck);

// The ways one press may change the deck.
enum class DeckChange {
  none,
  add_named,          // + the named card, not upgraded
  add_one,            // + one card the catalogue knows, not upgraded (an event's card of the pool)
  add_copy,           // + a copy of one entry
  add_upgraded_copy,  // + an upgraded copy of one entry
  remove_one,         // − one entry
  flag_one,           // one entry's upgraded flag set
  flags_up_to_2,      // at most two entries' flags set (random upgrades)
  flags_basics,       // every basic card's flag set, nothing else
  replace_one,        // one entry replaced by a card of another id, or nothing (a transform with none)
  any_event_change    // any one of the above (a page the driver does not know)
};

struct StepExpectation {
  DeckChange deck = DeckChange::none;
  std::string named;             // for add_named
  bool then_adds_one = false;    // a pick's last step may add one card of the pool after the change
  int64_t gold_cost = 0;         // the exact fall a paying press may make
  bool gold_free = false;        // a fight or an unknown page: gold may move either way (never below 0)
  std::string relic_given;       // the one relic the press may take away (the relic trade)
  bool relics_may_drop = false;  // an unknown page: any may go
  bool saves_here = false;       // the step saves the run on the page it left from (leaving for the town)
};

// Whether `after` differs from `before` only in the allowed way.
std::string check_deck_change(const DeckCounts& before, const DeckCounts& after, const StepExpectation& e);

// The state rules that hold outside a fight: gold ≥ 0, HP bounds, known cards and relics, the
// map's progress, the saved lists.
std::string check_run_state(const Game& g);

// A hash of the map's shape (rows, links, positions) and one of its node types.
uint64_t map_links_hash(const Value& map);
uint64_t map_types_hash(const Value& map);

}  // namespace qv::run_sim

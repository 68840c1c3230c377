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
  add_named,        // + the named card, not upgraded
  add_copy,         // + a copy of one entry (upgraded for a duplicate-and-upgrade)
  remove_one,       // − one entry
  flag_one,         // one entry's upgraded flag set
  flags_some,       // some entries' flags set (the basics, or at most two at random)
  replace_one,      // one entry replaced by a card of another id
  any_event_change  // any one of the above (a page the driver does not know)
};

struct StepExpectation {
  DeckChange deck = DeckChange::none;
  std::string named;       // for add_named
  int64_t gold_cost = 0;   // the exact fall a paying press may make
  bool gold_free = false;  // a fight or an unknown page: gold may move either way (never below 0)
  bool relics_may_drop = false;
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

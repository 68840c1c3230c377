#pragma once
// Entering a map node: the one place that moves the run's progress fields, then the node's screen.

#include <cstdint>
#include <string_view>

namespace qv {

struct Game;

// In co-op (unless the vote is applying its decision) the choice goes to the vote. A choice that is
// not valid is refused; the type is read again from the map (an unknown stored type is a combat).
void enter_node(Game& g, int64_t row, int64_t col, std::string_view node_type);

// The event node (run/event_page.h).
void start_event(Game& g);

}  // namespace qv

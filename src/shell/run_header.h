#pragma once
// The run header that tops every run screen: title, subtitle, character, stats, floor, and on the
// map and combat pages the deck and pause icon buttons.

#include <string_view>

namespace qv {

struct Game;

void add_header(Game& g, std::string_view title, std::string_view subtitle = "");

}  // namespace qv

#pragma once
// The ledger's relic trade: one held relic given up for 12 max HP (healed by the rise). What the
// relic gave when it was gained stays.

#include <string_view>

namespace qv {

struct Game;

inline constexpr const char* EVENT_RELIC_ID = "event_relic_id";

// The trade page ("event_relic_choice"): one button per held relic the table knows; with none, the
// node finishes.
void render_event_relic_choice(Game& g);
// Removes a held relic, raises max HP by 12 and finishes; a relic not held is ignored.
bool event_surrender_relic(Game& g, std::string_view relic_id);

}  // namespace qv

#pragma once
// The run header's relic strip (map and combat pages) and the co-op progress report the header
// sends first on every run page.

#include <memory>
#include <string_view>

namespace qv {

struct Game;
class Button;

void add_run_relic_display(Game& g);
// One relic of the strip: a round 36 x 36 button that never takes focus and does nothing.
std::unique_ptr<Button> make_run_relic_icon(Game& g, std::string_view relic_id);
void sync_multiplayer_progress(Game& g);

}  // namespace qv

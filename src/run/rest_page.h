#pragma once
// The rest site: heal a share of the maximum HP, or go on to upgrade one card. Both end the node.

#include <cstdint>

namespace qv {

struct Game;

// The heal share in whole percent, as the page shows it (difficulty and "quiet_rest" included).
int64_t rest_heal_percent(const Game& g);
// What the heal gives at full need: ceil(max HP × percent / 100), in integers.
int64_t rest_heal_amount(const Game& g);

void render_rest(Game& g);
// Heals the page's share and finishes the node.
void rest_heal(Game& g);

}  // namespace qv

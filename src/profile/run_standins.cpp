/*
 * Pays gold and ink drops into the run and the profile, and marks relics and cards as seen. Reward
 * amounts are computed apart from payment: combat_ink_drop_reward picks a base and ink_drop_reward
 * scales it, but the balance changes only through add_ink_drops.
 */
#include "profile/run_standins.h"

#include <algorithm>
#include <cmath>

#include "content/game_data.h"
#include "game/game.h"
#include "game/services.h"

namespace qv {

int64_t add_gold(Game& g, int64_t amount, bool /*count_for_character_unlock*/) {
  if (amount <= 0) return 0;
  g.run.gold += amount;
  return amount;
}

int64_t add_ink_drops(Game& g, int64_t amount) {
  const int64_t gained = std::max<int64_t>(0, amount);
  g.profile.ink_drops += gained;
  return gained;
}

int64_t ink_drop_reward(const Game& g, int64_t base_amount, std::string_view reward_context) {
  double m = 1.0 + 0.03 * static_cast<double>(g.run.selected_difficulty);
  m = m * (1.0 + static_cast<double>(meta_talent_value(g, "ink_gather")) / 100.0);
  if (reward_context == "boss")
    m = m * (1.0 + static_cast<double>(meta_talent_value(g, "flowing_fortune")) / 100.0);
  // Bonuses multiply rather than add: base 8 at difficulty 5 with ink_gather at 10 gives 8 x 1.15
  // x 1.10 = 10.12, paid as 10. The floor of 1 below means even a base of 0 yields a drop.
  const double raw = static_cast<double>(std::max<int64_t>(0, base_amount)) * m;
  return std::max<int64_t>(1, static_cast<int64_t>(std::round(raw)));
}

int64_t combat_ink_drop_reward(const Game& g, std::string_view context) {
  if (context == "elite") return ink_drop_reward(g, 8, "elite");
  if (context == "boss") return ink_drop_reward(g, 25, "boss");
  return ink_drop_reward(g, 2, "combat");
}

bool discover_relic(Game& g, std::string_view relic_id) {
  if (!GameData::RELICS().find(relic_id)) return false;
  auto& known = g.profile.discovered_relics;
  // Keeps the list free of duplicates, so true means a first sighting.
  if (std::find(known.begin(), known.end(), relic_id) != known.end()) return false;
  known.emplace_back(relic_id);
  return true;
}

void discover_relics(Game& g, const std::vector<std::string>& relic_ids) {
  for (const auto& id : relic_ids) discover_relic(g, id);
}

void discover_character_cards(Game& g, const std::vector<std::string>& card_ids) {
  g.services->discover_character_cards(card_ids);
}

void record_character_combat_victory(Game&, std::string_view, int64_t) {}

}  // namespace qv

/*
 * Supplies the default service behaviour: the recording calls discard their arguments and a
 * talent's value is 0, while ranks come from the run's own snapshot. The free functions forward to
 * `g.services`, which must be set.
 */
#include "game/services.h"

#include <algorithm>

#include "core/localization.h"
#include "game/game.h"

namespace qv {

void Services::record_healing(int64_t, int64_t) {}
void Services::record_hp_lost(int64_t) {}
void Services::record_resource_state(const Value&) {}

int64_t Services::meta_talent_value(const Game&, std::string_view) const {
  return 0;
}

int64_t Services::meta_talent_rank(const Game& g, std::string_view talent_id) const {
  // Outside an active run every rank is 0, whatever the snapshot still holds. A missing talent
  // also gives 0, and a negative stored rank is raised to 0.
  if (!g.run.run_active) return 0;
  return std::max<int64_t>(0, get_int(g.run.run_talent_snapshot, talent_id, 0));
}

std::string Services::multiplayer_chat_sender_name(const Game& g, int64_t sender_id) const {
  // Without a lobby there is no member name to show: the generic name with the id's last digits.
  std::string digits = std::to_string(sender_id < 0 ? -sender_id : sender_id);
  // Id 1234567890 shows as "567890"; an id of six digits or fewer is shown whole.
  if (digits.size() > 6) digits = digits.substr(digits.size() - 6);
  return Localization::text("玩家", g.settings.language) + " " + digits;
}

Services& default_services() {
  static Services services;
  return services;
}

int64_t meta_talent_value(const Game& g, std::string_view talent_id) {
  return g.services->meta_talent_value(g, talent_id);
}

int64_t meta_talent_rank(const Game& g, std::string_view talent_id) {
  return g.services->meta_talent_rank(g, talent_id);
}

}  // namespace qv

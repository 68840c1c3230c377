#include "combat_screen/control_animations.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"

namespace qv {

namespace {

std::string badge_key(std::string_view combatant, std::string_view id) {
  return std::string(combatant) + ":" + std::string(id);
}

}  // namespace

bool should_pulse_status_badge(const Game& g, std::string_view combatant, std::string_view id,
                               int64_t amount) {
  const Value& memory = g.shell.combat_status_amounts;
  const Value* known = find_field(memory, badge_key(combatant, id));
  if (!known || !known->is_number_integer()) return true;
  return known->get<int64_t>() != amount;
}

void remember_combatant_status_amounts(Game& g, std::string_view combatant,
                                       const std::vector<StatusBadgeEntry>& entries) {
  Value& memory = g.shell.combat_status_amounts;
  if (!memory.is_object()) memory = Value::object();
  const std::string prefix = std::string(combatant) + ":";
  Value kept = Value::object();
  for (auto it = memory.begin(); it != memory.end(); ++it)
    if (!it.key().starts_with(prefix)) kept[it.key()] = it.value();
  for (const StatusBadgeEntry& e : entries) kept[badge_key(combatant, e.id)] = e.amount;
  memory = std::move(kept);
}

void pulse_status_badge(Game& /*g*/, Control& /*badge*/) {}

void play_combat_intro(Game& g) {
  g.shell.combat_intro_pending = false;
}

double combat_animation_duration(const Game& g, double seconds_at_speed_one) {
  double speed = g.settings.animation_speed;
  if (!std::isfinite(speed)) speed = 1.0;
  speed = std::clamp(speed, 0.75, 1.5);
  return seconds_at_speed_one / speed;
}

}  // namespace qv

#pragma once
// Motion on the combat page that is started and never waited for: badge pulses, the combat intro,
// and the badge memory that decides which badges pulse.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct Game;
class Control;

struct StatusBadgeEntry {
  std::string id;
  int64_t amount = 0;
  bool operator==(const StatusBadgeEntry&) const = default;
};

// Whether a badge's amount differs from the one remembered for this side (or none is).
bool should_pulse_status_badge(const Game& g, std::string_view combatant, std::string_view id,
                               int64_t amount);
// Remembers the side's entries under "<side>:<id>", forgetting the side's other keys.
void remember_combatant_status_amounts(Game& g, std::string_view combatant,
                                       const std::vector<StatusBadgeEntry>& entries);
// The pulse of a changed badge (no motion yet).
void pulse_status_badge(Game& g, Control& badge);
// The intro of a new combat: only clears the pending flag for now.
void play_combat_intro(Game& g);
// A duration at animation speed 1 turned into seconds: divided by the speed clamped to
// 0.75..1.5, where a speed that is not finite counts 1.
double combat_animation_duration(const Game& g, double seconds_at_speed_one);

}  // namespace qv

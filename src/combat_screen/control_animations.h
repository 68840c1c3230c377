#pragma once
// Motion of controls already on the combat page, started and never waited for: portrait flashes
// and shakes, health-bar slides, pulses of badges, bars and the energy display, the intro of a new
// combat and the escape. Each control keeps its resting position and colour and its running
// motions in a record that dies with it; a new motion replaces the running one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/task.h"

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
// A changed badge pops in: from scale 0.78 and transparent.
void pulse_status_badge(Game& g, Control& badge);
// The intro of a new combat, once: the pending flag is cleared first (also headless).
void play_combat_intro(Game& g);
// A duration at animation speed 1 turned into seconds: divided by the speed clamped to
// 0.75..1.5, where a speed that is not finite counts 1.
double combat_animation_duration(const Game& g, double seconds_at_speed_one);

// The portrait's colour swings toward `color` by `peak` and back (0.05 s + 0.18 s).
void flash_art(Game& g, Control* portrait, Color color, float peak = 0.34f);
// The portrait recoils away from the other side and settles, with a red flash.
void shake_art(Game& g, Control* portrait, bool player_side, double intensity = 12.0);
// The bar's value slides to `value` (its preview segments follow), then the bar bumps.
void animate_hp_bar(Game& g, Control* bar, int64_t value);
void pulse_control(Game& g, Control* control, float peak = 1.08f, double duration = 0.18);
// The energy display bumps and its icons blink red (back to gold 0.18 s later, also headless).
void pulse_combat_energy(Game& g);
// The player's portrait slips away as the ninja escapes.
Task<WaitResult> animate_escape_portrait(Game& g);

// The remembered resting position of a shaken portrait (its present one when none is).
Vec2 resting_position_of(Control& c);

}  // namespace qv

#pragma once
// The combat effects as the presentation draws them: the awaited effect with its label and flash,
// the fire-and-forget damage, heal and impact spawns, and the portrait nearest a point. Sounds are
// requested by the rules' free functions before any of these runs, so none is requested here.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/task.h"

namespace qv {

struct Game;
class Control;
class CombatFx;

// The label of an effect kind filled with its value ("" for a kind without one).
std::string combat_fx_label_text(const Game& g, std::string_view kind, int64_t value);
// A new effect on the page; nullptr without a root. `duration` is at speed 1.
CombatFx* add_combat_fx(Game& g, std::string_view kind, Vec2 from, Vec2 target, int64_t value,
                        double duration, std::string_view text, std::string_view style);
// Draws the effect and waits for its end (at once without a display); cancelled when it is
// freed first.
Task<WaitResult> play_combat_fx_on_page(Game& g, std::string kind, Vec2 from, Vec2 target, int64_t value,
                                        double duration, bool show_label = true,
                                        std::string label_style = "");
void spawn_damage_fx_on_page(Game& g, Vec2 target, int64_t value, std::string_view damage_type,
                             double duration);
void spawn_heal_fx(Game& g, Vec2 target, int64_t value, double duration = 0.48);
void spawn_impact_fx(Game& g, Vec2 target, double duration = 0.22);
// The player portrait when the player's effect point is at least as near, else the enemy's.
Control* combatant_art_for_point(const Game& g, Vec2 point);
void flash_combatant_for_fx(Game& g, std::string_view kind, Vec2 target);

}  // namespace qv

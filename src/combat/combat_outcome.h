#pragma once
// How a combat ends: the victory and the ending go to the node screens behind this interface. Until
// they exist the default records the outcome and runs the steps that outcome depends on.

#include "platform/task.h"

namespace qv {

struct Game;

class CombatOutcomes {
 public:
  virtual ~CombatOutcomes() = default;
  virtual void combat_victory(Game& g, bool escaped);
  virtual void render_ending(Game& g, bool won);
  // Whether the single-player card-play queue still holds plays (none until the queue exists).
  virtual bool singleplayer_queue_busy(const Game&) const { return false; }
  // The escape's portrait tween (0.18 s at speed 1); completes at once without a portrait.
  virtual Task<WaitResult> animate_escape_portrait(Game&) { co_return WaitResult::done; }
};

// The process-wide outcome handler (the default one unless a screen or test installs another;
// null puts the default back).
CombatOutcomes& combat_outcomes();
void set_combat_outcomes(CombatOutcomes* outcomes);

// A won fight never leaves a player outside faith at 0 HP: HP becomes 1, with no log line. Every
// victory of the rules goes through here.
void combat_victory(Game& g, bool escaped = false);
void render_ending(Game& g, bool won);

}  // namespace qv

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

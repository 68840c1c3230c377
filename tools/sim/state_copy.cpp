/*
 * Saves and restores the rules' state together with the generator positions, so that play resumed
 * from a copy draws the same random numbers.
 */
#include "state_copy.h"

namespace qv::sim {

StateCopy copy_state(const Game& g, const Rng& policy_rng) {
  StateCopy out;
  out.valid = true;
  copy_listed_fields(g.run, out.run);
  copy_listed_fields(g.combat, out.combat);
  out.screen = g.shell.current_screen;
  out.rng_state = g.shell.rng.state();
  out.shuffle_state = shuffle_rng().state();
  out.policy_state = policy_rng.state();
  return out;
}

void restore_state(Game& g, Rng& policy_rng, const StateCopy& copy) {
  copy_listed_fields(copy.run, g.run);
  copy_listed_fields(copy.combat, g.combat);
  g.shell.current_screen = copy.screen;
  g.shell.rng.set_state(copy.rng_state);
  // The shuffle generator is reached without the Game, so restoring into another Game moves it
  // too.
  shuffle_rng().set_state(copy.shuffle_state);
  policy_rng.set_state(copy.policy_state);
}

}  // namespace qv::sim

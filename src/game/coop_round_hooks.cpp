/*
 * Routes turn-cycle calls through one replaceable, unowned pointer that falls back to a static
 * do-nothing object.
 */
#include "game/coop_round_hooks.h"

namespace qv {
namespace {
CoopRoundHooks default_hooks;
CoopRoundHooks* current_hooks = &default_hooks;
}  // namespace

CoopRoundHooks& coop_round_hooks() {
  return *current_hooks;
}

void set_coop_round_hooks(CoopRoundHooks* hooks) {
  current_hooks = hooks ? hooks : &default_hooks;
}

}  // namespace qv

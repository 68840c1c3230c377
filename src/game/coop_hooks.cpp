#include "game/coop_hooks.h"

namespace qv {
namespace {
CoopCardHooks default_hooks;
CoopCardHooks* current_hooks = &default_hooks;
}  // namespace

CoopCardHooks& coop_card_hooks() {
  return *current_hooks;
}

void set_coop_card_hooks(CoopCardHooks* hooks) {
  current_hooks = hooks ? hooks : &default_hooks;
}

}  // namespace qv

#include "combat/buff_turns.h"

namespace qv {

void apply_priest_turn_start_effects(Game&) {}
void apply_ninja_turn_start_effects(Game&) {}
void apply_merchant_turn_start_effects(Game&) {}
int64_t apply_swordsman_turn_start_effects(Game&) {
  return 0;
}
void apply_witch_turn_start_effects(Game&) {}
void apply_buff_turn_start_effects(Game&, int64_t) {}

Task<void> apply_combat_start_buff(Game&) {
  co_return;
}

}  // namespace qv

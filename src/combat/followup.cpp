#include "combat/followup.h"

#include "game/game.h"

namespace qv {

// Until the choices land no card opens one.

Task<void> begin_card_followup_choice(Game&, Value) {
  co_return;
}

Task<void> exhaust_hand_card_choice(Game&, int64_t) {
  co_return;
}

Task<void> choose_witch_familiar(Game&, std::string) {
  co_return;
}

Task<void> choose_discard_card_to_exhaust(Game&, int64_t) {
  co_return;
}

Task<void> finish_discard_exhaust_choice(Game&) {
  co_return;
}

}  // namespace qv

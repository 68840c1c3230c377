#pragma once
// Follow-up choices: the pick some cards ask for after they have resolved (a hand card to exhaust,
// retain or discard, a familiar, cards of the discard pile to exhaust).

#include <cstdint>
#include <string>

#include "core/value.h"
#include "platform/task.h"

namespace qv {

struct Game;

// Opens at most one choice for the played card's effective record (taken by value: the task
// starts lazily). Returns once the choice is open (or none was needed).
Task<void> begin_card_followup_choice(Game& g, Value card);

// The picks. Each is refused without a word when its choice is not the open one.
Task<void> exhaust_hand_card_choice(Game& g, int64_t hand_index);
Task<void> choose_witch_familiar(Game& g, std::string familiar_id);
Task<void> choose_discard_card_to_exhaust(Game& g, int64_t discard_index);
// The "完成" button and the cancel key; finishes only a discard choice.
Task<void> finish_discard_exhaust_choice(Game& g);

}  // namespace qv

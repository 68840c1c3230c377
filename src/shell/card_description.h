#pragma once
// The text a card widget or tooltip shows for a card entry: translated, with the card's numbers
// filled in. A bad entry (not a record, no id, unknown id) gives "".

#include <string>

#include "core/value.h"

namespace qv {

struct Game;

std::string localized_card_description(const Game& g, const Value& entry);

}  // namespace qv

#pragma once
// The energy pictures of cards and of the combat page, and the read-only card of card lists.

#include <cstdint>
#include <memory>

#include "core/value.h"

namespace qv {

struct Game;
class Control;
class InkCardButton;

inline constexpr int COMBAT_ENERGY_DRAW_ORDER = 40;

// A card that never reacts to a press yet looks exactly like an enabled one (pile viewers, deck).
std::unique_ptr<InkCardButton> make_readonly_card(Game& g, const Value& entry);
// The cost badge in a card's top-left corner: a "card_cost" container holding the "card_cost_icon"
// flame and the "card_cost_value" number.
Control* add_card_cost_display(Control& button, int64_t cost);
// The combat page's energy flame and "energy / cap", tagged "energy_display", under the root.
Control* add_combat_energy_display(Game& g);

}  // namespace qv

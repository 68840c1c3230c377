#pragma once
// The options some events run directly instead of an action key. Each finishes the node.

#include <string_view>

namespace qv {

struct Game;

// Lose 10 HP, a random relic, the "mirror_relic" outcome (every event that offers it reports it).
void event_relic_for_hp(Game& g);
void event_heal(Game& g);         // heal 12
void event_gold(Game& g);         // event gold of 90, then 14 HP lost
void event_extra_cache(Game& g);  // event gold of 70, then 8 HP lost
void event_max_hp(Game& g);       // max HP + 6 and heal 6
// Max HP - 7 (never below 25), a card of the rare pool (a "稀有" card when it is empty), the
// "blank_contract_signed" outcome.
void event_rare_card(Game& g);

// Runs the handler of that name; false for any other name.
bool run_event_handler(Game& g, std::string_view name);

}  // namespace qv

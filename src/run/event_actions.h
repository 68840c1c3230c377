#pragma once
// The event actions: one entry point per option key, and the effect operations the actions, the
// picks and the handlers share. An action ends the event by finishing the node, by opening a pick,
// offer or trade page, or by starting the elite fight. None shows a message.

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

struct Game;

// What an action re-checks when it runs. `pays` takes the coins first; `has_gold` only checks them
// (the pick's deferred cost takes them); `confirmed` actions run after their confirmation.
enum class EventGuard { none, confirmed, pays, has_gold };

// A card pick as an action starts it.
struct EventPickRule {
  std::string_view mode;
  std::string_view title;
  std::string_view subtitle;
  int64_t picks = 1;
  std::string_view after = {};
  std::string_view deferred_effect = {};
  int64_t deferred_amount = 0;
};

// The guard of an action and, for a pick action, its pick (mode empty for the others).
struct EventActionInfo {
  EventGuard guard = EventGuard::none;
  int64_t gold = 0;  // the coins a `pays` or `has_gold` guard names
  EventPickRule pick;
};

// The guard and pick of a key, or nullptr for a key outside the 44.
const EventActionInfo* event_action_info(std::string_view key);
// The 44 keys in table order.
int64_t event_action_key_count();
std::string_view event_action_key(int64_t i);

// Runs the action of `key`; returns false (and changes nothing) when its guard fails or the key is
// unknown.
bool apply_event_action(Game& g, std::string_view key);

// Takes `amount` coins with the "coins" sound, or refuses with nothing changed.
bool spend_event_gold(Game& g, int64_t amount);
// Max HP = max(25, max + amount); a rise heals by the rise when asked; HP ends in 1..max.
void adjust_event_max_hp(Game& g, int64_t amount, bool heal_with_gain = false);
// Upgrades min(amount, count) of the un-upgraded entries, chosen by the process-wide shuffle; plays
// "upgrade" and reports when any changed. Returns the number upgraded.
int64_t random_upgrade_event_cards(Game& g, int64_t amount);
// One card of the run's pool of that rarity (else of the whole pool), drawn with `rng`, appended
// and discovered; "" with an empty pool (nothing drawn).
std::string add_random_event_card(Game& g, std::string_view rarity);
// One card of the rare pool drawn with `rng`; an empty rare pool falls back to a "稀有" card.
std::string add_random_event_rare(Game& g);
// The event gold of `base` (bounty, character, talents and difficulty), added; returns it.
int64_t add_event_gold(Game& g, int64_t base);

}  // namespace qv

/*
 * Gathers facts from the run, the profile and the content tables and passes them on through
 * g.hooks, which install_achievements connects to the achievement service. No threshold is decided
 * here; the service compares the numbers.
 */
#include "profile/achievement_glue.h"

#include <map>
#include <string>

#include "content/game_data.h"
#include "game/game.h"

namespace qv {

// The two card counts are independent, so an upgraded card of the counted rarity adds to both.
// deck_size is the plain deck length and includes entries the loop skips.
Value achievement_run_state(const Game& g) {
  int64_t upgraded = 0;
  int64_t uncommon = 0;
  for (const Value& entry : g.run.deck) {
    if (!entry.is_object()) continue;
    auto up = entry.find("upgraded");
    if (up != entry.end() && up->is_boolean() && up->get<bool>()) ++upgraded;
    // A card id without a row in the card table can still count as upgraded, but not towards
    // uncommon_cards.
    const Value* row = GameData::CARDS().find(get_string(entry, "id"));
    if (row && get_string(*row, "rarity") == "罕见") ++uncommon;
  }
  return Value{{"upgraded_cards", upgraded},
               {"deck_size", static_cast<int64_t>(g.run.deck.size())},
               {"uncommon_cards", uncommon},
               {"relic_count", static_cast<int64_t>(g.run.relics.size())},
               {"ink", g.run.gold}};
}

void achievement_record_run_state(Game& g) {
  const Value facts = achievement_run_state(g);
  g.hooks.record_run_state(get_int(facts, "upgraded_cards"), get_int(facts, "deck_size"),
                           get_int(facts, "uncommon_cards"), get_int(facts, "relic_count"),
                           get_int(facts, "ink"));
}

// Both maps get the same character ids as keys, because the service unlocks a character's
// collection only if it finds the id in both.
void achievement_sync_collections(Game& g) {
  std::map<std::string, int64_t> counts;
  std::map<std::string, int64_t> totals;
  for (const auto& [id, row] : GameData::CHARACTERS()) {
    counts[id] = g.hooks.discovered_count_for_character(g, id);
    const Value* cards = GameData::CHARACTER_CARDS().find(id);
    // A character without a card list gets total 0, which record_collections treats as not
    // completable.
    totals[id] = cards && cards->is_array() ? static_cast<int64_t>(cards->size()) : 0;
  }
  const auto enemies = g.hooks.all_collection_enemy_ids();
  g.hooks.record_collections(counts, totals, static_cast<int64_t>(g.profile.discovered_relics.size()),
                             static_cast<int64_t>(GameData::RELICS().size()),
                             static_cast<int64_t>(g.profile.discovered_enemies.size()),
                             static_cast<int64_t>(enemies.size()),
                             static_cast<int64_t>(g.profile.discovered_events.size()),
                             static_cast<int64_t>(GameData::EVENT_TITLES().size()));
}

}  // namespace qv

/*
 * Records what the player has discovered in the profile's lists and answers whether, and how much,
 * has been found. Cards and buffs live in maps from character id to a list, while relics, enemies
 * and events are flat lists. A single discovery checks the catalogue and the existing list,
 * appends, then goes through recorded(), which reports before it saves. Batches append everything
 * first and go through recorded() once. With persist false the report still happens but the file
 * is left alone, so saving is up to the caller.
 */
#include "profile/discovery.h"

#include <algorithm>

#include "content/game_data.h"
#include "game/game.h"
#include "profile/achievement_glue.h"
#include "profile/collection_enemies.h"
#include "profile/profile_files.h"
#include "profile/profile_readers.h"

namespace qv {

namespace {

bool list_holds(const Value& list, std::string_view id) {
  if (!list.is_array()) return false;
  // The type test has to come first, because get_ref may only be taken on a value that is a
  // string; other elements simply never match.
  return std::any_of(list.begin(), list.end(),
                     [&](const Value& v) { return v.is_string() && v.get_ref<const std::string&>() == id; });
}

template <class T, class U>
bool contains(const std::vector<T>& list, const U& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The list a character's entries live in, made a list when it is not one.
Value& character_list(Value& map, std::string_view character_id) {
  // Repairs the container in place, so an absent or malformed profile value does not stop a
  // discovery. Indexing then adds an entry for a new character, and that entry is made a list
  // below. The returned reference points into the map, so use it before the map is changed.
  if (!map.is_object()) map = Value::object();
  Value& list = map[std::string(character_id)];
  if (!list.is_array()) list = Value::array();
  return list;
}

// What every single discovery does once it recorded something new.
bool recorded(Game& g, bool persist) {
  // Returns true in every case so that callers can chain it behind their own test with && or
  // return it directly.
  achievement_sync_collections(g);
  if (persist) save_card_collection(g);
  return true;
}

// Changes memory only; reporting and saving are left to the caller, which lets single and batch
// discovery share it. The owner is looked up from the card, so callers never name the character,
// and a card without an owner is refused.
bool add_card(Game& g, std::string_view card_id) {
  const std::string owner = Data::card_owner(card_id);
  if (owner.empty()) return false;
  Value& list = character_list(g.profile.discovered_character_cards, owner);
  if (list_holds(list, card_id)) return false;
  list.push_back(std::string(card_id));
  return true;
}

bool add_relic(Game& g, std::string_view relic_id) {
  if (!Data::RELICS().contains(relic_id) || contains(g.profile.discovered_relics, relic_id)) return false;
  g.profile.discovered_relics.emplace_back(relic_id);
  return true;
}

// A batch: each new one counted, the collection reported and written once.
template <class Add>
int64_t discover_batch(Game& g, const std::vector<std::string>& ids, bool persist, Add add) {
  // Each id is added before the next is tested, so a repeat inside the batch counts once: {a, a,
  // b} with b already known gives 1. When nothing is new, there is neither a report nor a write.
  int64_t added = 0;
  for (const std::string& id : ids)
    if (add(g, id)) ++added;
  if (added > 0) recorded(g, persist);
  return added;
}

}  // namespace

void reset_card_collection(Game& g) {
  Value cards = Value::object();
  Value buffs = Value::object();
  // Every catalogue character gets its key here, even with nothing found. Both maps are built
  // aside and then moved over the old ones, which also drops entries for ids outside the
  // catalogue.
  for (const auto& [id, row] : GameData::CHARACTERS()) {
    cards[id] = Value::array();
    buffs[id] = Value::array();
  }
  g.profile.discovered_character_cards = std::move(cards);
  g.profile.discovered_character_buffs = std::move(buffs);
  g.profile.discovered_relics.clear();
  g.profile.discovered_enemies.clear();
  g.profile.discovered_events.clear();
}

bool is_character_card_discovered(const Game& g, std::string_view card_id) {
  const std::string owner = Data::card_owner(card_id);
  if (owner.empty()) return false;
  const Value* list = find_field(g.profile.discovered_character_cards, owner);
  return list && list_holds(*list, card_id);
}

int64_t discovered_count_for_character(const Game& g, std::string_view character_id) {
  const Value* list = find_field(g.profile.discovered_character_cards, character_id);
  return list && list->is_array() ? static_cast<int64_t>(list->size()) : 0;
}

bool is_character_buff_discovered(const Game& g, std::string_view character_id, std::string_view buff_id) {
  const Value* list = find_field(g.profile.discovered_character_buffs, character_id);
  if (!list || !list_holds(*list, buff_id)) return false;
  // Being stored is not enough: the buff must also be in the character's current buff list, so a
  // stored id the catalogue does not give this character reads as undiscovered.
  return contains(Data::character_buff_ids(character_id), buff_id);
}

int64_t discovered_buff_count_for_character(const Game& g, std::string_view character_id) {
  const Value* list = find_field(g.profile.discovered_character_buffs, character_id);
  // Counts the stored entries as they stand, without the catalogue test; a missing or malformed
  // list counts as 0.
  return list && list->is_array() ? static_cast<int64_t>(list->size()) : 0;
}

bool is_relic_discovered(const Game& g, std::string_view relic_id) {
  return Data::RELICS().contains(relic_id) && contains(g.profile.discovered_relics, relic_id);
}

bool is_enemy_discovered(const Game& g, std::string_view enemy_id) {
  return is_collection_enemy(enemy_id) && contains(g.profile.discovered_enemies, enemy_id);
}

bool is_event_discovered(const Game& g, int64_t event_index) {
  // Events are identified by their position in EVENT_TITLES, so with 10 titles only 0 to 9 can be
  // discovered.
  return event_index >= 0 && event_index < static_cast<int64_t>(Data::EVENT_TITLES().size()) &&
         contains(g.profile.discovered_events, event_index);
}

bool discover_character_card(Game& g, std::string_view card_id, bool persist) {
  // The && stops at a card that is unknown or already held, so only a new one is reported and
  // saved.
  return add_card(g, card_id) && recorded(g, persist);
}

int64_t discover_character_cards(Game& g, const std::vector<std::string>& card_ids, bool persist) {
  return discover_batch(g, card_ids, persist,
                        [](Game& game, const std::string& id) { return add_card(game, id); });
}

int64_t discover_character_cards_from_entries(Game& g, const Value& entries, bool persist) {
  std::vector<std::string> ids;
  if (entries.is_array()) {
    for (const Value& e : entries) {
      if (e.is_object()) {
        // A map without an id still contributes an empty text, which add_card then judges like any
        // other id.
        ids.push_back(read_id(e, "id").value_or(""));
      } else if (e.is_string()) {
        ids.push_back(e.get<std::string>());
      }
    }
  }
  return discover_character_cards(g, ids, persist);
}

bool discover_character_buff(Game& g, std::string_view character_id, std::string_view buff_id, bool persist) {
  // Both checks must precede character_list, which would otherwise create an entry for an unknown
  // character.
  if (!Data::CHARACTERS().contains(character_id) ||
      !contains(Data::character_buff_ids(character_id), buff_id))
    return false;
  Value& list = character_list(g.profile.discovered_character_buffs, character_id);
  if (list_holds(list, buff_id)) return false;
  list.push_back(std::string(buff_id));
  return recorded(g, persist);
}

bool discover_relic(Game& g, std::string_view relic_id, bool persist) {
  return add_relic(g, relic_id) && recorded(g, persist);
}

int64_t discover_relics(Game& g, const std::vector<std::string>& relic_ids, bool persist) {
  return discover_batch(g, relic_ids, persist,
                        [](Game& game, const std::string& id) { return add_relic(game, id); });
}

bool discover_enemy(Game& g, std::string_view enemy_id, bool persist) {
  if (!is_collection_enemy(enemy_id) || contains(g.profile.discovered_enemies, enemy_id)) return false;
  g.profile.discovered_enemies.emplace_back(enemy_id);
  return recorded(g, persist);
}

bool discover_event(Game& g, int64_t event_index, bool persist) {
  if (event_index < 0 || event_index >= static_cast<int64_t>(Data::EVENT_TITLES().size()) ||
      contains(g.profile.discovered_events, event_index))
    return false;
  g.profile.discovered_events.push_back(event_index);
  return recorded(g, persist);
}

}  // namespace qv

/*
 * Answers questions about a built Catalogue: what a card entry amounts to, which cards a character
 * and route may use, and which route a starting buff leads to. archetype_for_talent gives a route
 * id of the kind the deck and pool queries take as archetype_id. character_cards does the
 * narrowing to a route, and rare_card_pool filters its result; starter_deck likewise builds on
 * starter_signature_cards. Base characters find their routes in the catalogue's route tables,
 * expansion characters through its two functions and the tags on the card rows. The one thing that
 * changes between calls is the mutex-guarded set of ids already logged.
 */
#include "content/catalogue_queries.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "content/card_entry.h"
#include "content/card_keys.h"
#include "core/log.h"

namespace qv {

namespace {

// Keeps the strings of an array in their order and drops other elements; a value that is not an
// array gives an empty list, so callers need no type check of their own.
std::vector<std::string> id_list(const Value& v) {
  std::vector<std::string> out;
  if (!v.is_array()) return out;
  out.reserve(v.size());
  for (const Value& e : v) {
    if (e.is_string()) out.push_back(e.get<std::string>());
  }
  return out;
}

std::vector<std::string> row_list(const Table<Value>& table, std::string_view id) {
  const Value* row = table.find(id);
  return row ? id_list(*row) : std::vector<std::string>{};
}

bool contains(const std::vector<std::string>& list, std::string_view id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// The route table of a base character with routes, or nullptr.
const Table<Value>* route_table(const Catalogue& cat, std::string_view character_id) {
  if (character_id == "priest") return &cat.priest_archetypes;
  if (character_id == "swordsman") return &cat.swordsman_archetypes;
  if (character_id == "merchant") return &cat.merchant_archetypes;
  return nullptr;
}

// The character's route row for this id, or nullptr when it is not one of the character's routes.
const Value* base_route(const Catalogue& cat, std::string_view character_id, std::string_view archetype_id) {
  const Table<Value>* routes = route_table(cat, character_id);
  return routes ? routes->find(archetype_id) : nullptr;
}

// An id without a card row counts as not rare.
bool is_rare_card(const Catalogue& cat, std::string_view card_id) {
  const Value* row = cat.cards.find(card_id);
  return row && is_rare_rarity(get_string(*row, "rarity"));
}

// A bad id in a damaged save is logged once, not on every redraw.
void warn_unknown_card(const std::string& id) {
  // Both statics are shared by all callers, so the lock has to cover the insert; insert reports
  // true just the first time an id comes in.
  static std::mutex mutex;
  static std::unordered_set<std::string> warned;
  std::lock_guard<std::mutex> lock(mutex);
  if (warned.insert(id).second) log_warning("card_value: unknown card id \"{}\"", id);
}

// Raises of an upgraded card whose row has no upgrade: only keys the row holds.
void apply_fixed_raises(Value& card) {
  const int64_t cost = card_int(card, "cost");
  // A card of cost 1 with damage 6 goes to 9; one of cost 2 with damage 10 goes to 15. Block
  // follows the same split, the other raises ignore the cost.
  const int64_t attack_raise = cost < 2 ? 3 : 5;
  const std::pair<std::string_view, int64_t> raises[] = {
      {"damage", attack_raise}, {"block", attack_raise}, {"heal", 3}, {"strength", 1}, {"vulnerable", 1}};
  for (const auto& [key, raise] : raises) {
    auto it = card.find(key);
    if (it != card.end()) *it = card_int(card, key) + raise;
  }
}

// Lives as long as the program, so fixed_rare_cards can return a reference to it.
const std::vector<std::string> kNoIds;

}  // namespace

bool is_rare_rarity(std::string_view rarity) {
  return rarity == "稀有" || rarity == "罕见";
}

bool is_expansion_character(const Catalogue& cat, std::string_view character_id) {
  return contains(cat.expansion_character_ids, character_id);
}

Value card_value(const Catalogue& cat, const Value& card_entry) {
  const std::string id = get_string(card_entry, "id");
  const Value* row = cat.cards.find(id);
  if (!row || !row->is_object()) {
    warn_unknown_card(id);
    return Value::object();
  }
  // Work on a copy: everything below edits the card, and the catalogue's row must stay as built.
  Value card = *row;
  Value upgrade;
  if (auto it = card.find("upgrade"); it != card.end()) {
    // Moved out before the erase, which destroys the element and invalidates the iterator.
    upgrade = std::move(*it);
    card.erase(it);
  }
  if (card_entry_flag(card_entry, "upgraded")) {
    auto name = card.find("name");
    // The "+" goes on before the upgrade is applied, so an upgrade with its own "name" replaces
    // the whole name, "+" included.
    if (name != card.end() && name->is_string()) name->get_ref<std::string&>() += "+";
    if (upgrade.is_object()) {
      for (auto& [key, value] : upgrade.items()) {
        // Keys the upgrade lacks keep the row's value. A nested "upgrade" is skipped because the
        // result must not carry one.
        if (key != "upgrade") card[key] = std::move(value);
      }
    } else {
      apply_fixed_raises(card);
    }
  }
  for (std::string_view flag : CARD_ENTRY_FLAGS) {
    // Flags are only ever switched on: a flag that is false or absent in the entry leaves whatever
    // the row itself holds.
    if (card_entry_flag(card_entry, flag)) card[std::string(flag)] = true;
  }
  return card;
}

std::vector<std::string> starter_signature_cards(const Catalogue& cat, std::string_view character_id,
                                                 std::string_view archetype_id) {
  // The order of the tests matters: a known route of a base character wins, then the expansion
  // function, then the character's own list. An unknown route of a base character therefore falls
  // through to that own list.
  if (const Value* route = base_route(cat, character_id, archetype_id))
    return card_id_list(*route, "starter");
  if (is_expansion_character(cat, character_id)) {
    // An expansion character stops here even when the function is unset or returns nothing; it
    // does not fall back to the witch's cards.
    return cat.starter_cards_for_route ? cat.starter_cards_for_route(character_id, archetype_id)
                                       : std::vector<std::string>{};
  }
  if (const Value* own = cat.character_starter_cards.find(character_id)) return id_list(*own);
  return row_list(cat.character_starter_cards, "witch");
}

std::vector<Value> starter_deck(const Catalogue& cat, std::string_view character_id,
                                std::string_view archetype_id) {
  std::vector<Value> deck;
  // Room for eight basics and three signature cards. This is a capacity, not a limit: the deck's
  // real length follows the signature list.
  deck.reserve(11);
  for (int i = 0; i < 4; ++i) deck.push_back(make_card_entry("strike"));
  for (int i = 0; i < 4; ++i) deck.push_back(make_card_entry("defend"));
  for (const std::string& id : starter_signature_cards(cat, character_id, archetype_id)) {
    deck.push_back(make_card_entry(id));
  }
  return deck;
}

std::vector<std::string> character_cards(const Catalogue& cat, std::string_view character_id,
                                         std::string_view archetype_id) {
  std::vector<std::string> full = row_list(cat.character_cards, character_id);
  std::vector<std::string> kept;
  std::unordered_set<std::string> full_set(full.begin(), full.end());
  std::unordered_set<std::string> kept_set;
  auto keep_listed = [&](const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
      // Keeps the order of the ids passed in, drops those outside the character's full list, and
      // takes each id once even across two calls.
      if (full_set.count(id) && kept_set.insert(id).second) kept.push_back(id);
    }
  };
  // Shared cards belong to every route. The row's single route_id counts when by_route_id is set,
  // which the expansion branch does and the priest branch does not; route_tags count for both.
  auto card_in_route = [&](const std::string& id, bool by_route_id) {
    const Value* row = cat.cards.find(id);
    if (!row) return false;
    if (card_flag(*row, "shared")) return true;
    if (by_route_id && card_string(*row, "route_id") == archetype_id) return true;
    return contains(card_id_list(*row, "route_tags"), archetype_id);
  };

  const Value* route = base_route(cat, character_id, archetype_id);
  if (route && character_id == "swordsman") {
    // Route cards come before starter cards here, so the result follows the route's order rather
    // than that of the full list.
    keep_listed(card_id_list(*route, "cards"));
    keep_listed(card_id_list(*route, "starter"));
  } else if (route && character_id == "priest") {
    const std::vector<std::string> starter = card_id_list(*route, "starter");
    // Filtering the full list keeps its order; the starter cards are let in even when their rows
    // carry no tag for the route.
    for (const std::string& id : full) {
      if (contains(starter, id) || card_in_route(id, false)) kept.push_back(id);
    }
  } else if (route && character_id == "merchant") {
    keep_listed(card_id_list(*route, "cards"));
  } else if (is_expansion_character(cat, character_id) && !archetype_id.empty()) {
    // An empty archetype_id must not get here, since it would equal a route_id that reads as
    // empty; the condition above sends it to the full list.
    for (const std::string& id : full) {
      if (card_in_route(id, true)) kept.push_back(id);
    }
  } else {
    return full;
  }
  // A route that matches nothing gives the full list, so callers get an empty pool only when the
  // character has no cards listed.
  return kept.empty() ? full : kept;
}

std::vector<std::string> card_pool(const Catalogue& cat, std::string_view character_id,
                                   std::string_view archetype_id) {
  return character_cards(cat, character_id, archetype_id);
}

const std::vector<std::string>& fixed_rare_cards(std::string_view character_id) {
  // The keys are views of string literals, which outlive the map, and the map is static, so the
  // returned reference stays valid.
  static const std::unordered_map<std::string_view, std::vector<std::string>> lists = {
      {"priest",
       {"miracle", "pain_transference", "healing_barrier", "tide_of_life", "exorcism_litany",
        "guardian_litany", "morning_prayer", "echoing_wish"}},
      {"witch",
       {"energy_potion", "bursting_potion", "grandmothers_recipe", "vital_magic", "defensive_magic",
        "feeding_time", "relay_command", "deepen_contract", "moonlight_patrol", "reverse_circle", "flustered",
        "borrow_instability", "accident_notes", "cat_hair_catalyst", "ember_venom_mix", "raven_scraps",
        "stoat_guard_box"}},
      {"ninja", {"windmill_shuriken", "hundred_blades", "nightshade", "moonless_execution"}},
      {"merchant", {"hostile_takeover", "dividend_contract", "grand_auction"}},
      {"swordsman", {"sword_and_self", "ten_step_execution", "edge_in_sleeve", "fearless_hero"}},
  };
  auto it = lists.find(character_id);
  return it == lists.end() ? kNoIds : it->second;
}

std::vector<std::string> rare_card_pool(const Catalogue& cat, std::string_view character_id,
                                        std::string_view archetype_id) {
  std::vector<std::string> seed;
  // An empty or unknown route, and any expansion character, gives null here and takes the fixed
  // list, which is empty for characters it does not name.
  const Value* route = base_route(cat, character_id, archetype_id);
  if (route) {
    for (const std::string& id : card_id_list(*route, "cards")) {
      if (is_rare_card(cat, id)) seed.push_back(id);
    }
  } else {
    seed = fixed_rare_cards(character_id);
  }
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  // The seed goes in first and sets the order. With seed A, B and rare pool cards B, C the result
  // is A, B, C.
  for (const std::string& id : seed) {
    if (seen.insert(id).second) out.push_back(id);
  }
  for (const std::string& id : character_cards(cat, character_id, archetype_id)) {
    if (is_rare_card(cat, id) && seen.insert(id).second) out.push_back(id);
  }
  return out;
}

std::string card_owner(const Catalogue& cat, std::string_view card_id) {
  // Scans the lists in table order, so a card held by two characters is credited to the earlier
  // one.
  for (const auto& [character_id, list] : cat.character_cards) {
    if (!list.is_array()) continue;
    for (const Value& id : list) {
      if (id.is_string() && id.get_ref<const std::string&>() == card_id) return character_id;
    }
  }
  return "";
}

std::vector<std::reference_wrapper<const Value>> character_buffs(const Catalogue& cat,
                                                                 std::string_view character_id) {
  std::vector<std::reference_wrapper<const Value>> out;
  const Value* rows = cat.character_buffs.find(character_id);
  if (!rows || !rows->is_array()) return out;
  out.reserve(rows->size());
  // Each wrapper points into the catalogue, so the result must not outlive it.
  for (const Value& row : *rows) out.emplace_back(row);
  return out;
}

std::vector<std::string> character_buff_ids(const Catalogue& cat, std::string_view character_id) {
  std::vector<std::string> out;
  for (const Value& row : character_buffs(cat, character_id)) out.push_back(get_string(row, "id"));
  return out;
}

Value character_buff(const Catalogue& cat, std::string_view character_id, std::string_view buff_id) {
  for (const Value& row : character_buffs(cat, character_id)) {
    // The presence test keeps a row without an id from matching, even when buff_id is empty.
    if (has(row, "id") && get_string(row, "id") == buff_id) return row;
  }
  return Value::object();
}

std::string archetype_for_talent(const Catalogue& cat, std::string_view character_id,
                                 std::string_view talent_id) {
  // Expansion characters are settled first, and their function receives the talent id as given,
  // even an empty one.
  if (is_expansion_character(cat, character_id)) {
    return cat.route_for_talent ? cat.route_for_talent(character_id, talent_id) : "";
  }
  // Must precede the priest fallback: with no talent chosen a priest has no route, not "balance".
  if (talent_id.empty()) return "";
  if (const Value* routes = cat.talent_archetypes.find(character_id)) {
    std::string route = get_string(*routes, talent_id);
    if (!route.empty()) return route;
  }
  // Every other priest buff leads to the balance route.
  return character_id == "priest" ? "balance" : "";
}

}  // namespace qv

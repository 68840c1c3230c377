#pragma once
// The queries over a catalogue. Pure: none draws a random number or changes a table, and every list
// returned is new. Unknown character, route or buff ids get fallbacks, never an error.
// GameData offers the same queries over the game's one catalogue.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalogue.h"
#include "core/value.h"

namespace qv {

// The effective record of a CardEntry: a deep copy of its row without `upgrade`; when upgraded, "+"
// after the name and the row's upgrade written over it (or, for a row without one, the fixed raises of
// the keys it holds); the entry's true `temporary`, `free_play` and `retain_once` carried over.
// An id the table lacks gives an empty record (logged once per id); a missing or ill-typed `upgraded`
// reads as false.
Value card_value(const Catalogue& cat, const Value& card_entry);

// The three signature cards after the four strikes and four defends of a new deck.
std::vector<std::string> starter_signature_cards(const Catalogue& cat,
                                                 std::string_view character_id = "witch",
                                                 std::string_view archetype_id = "");
// Eleven un-upgraded entries: four `strike`, four `defend`, then the signature cards.
std::vector<Value> starter_deck(const Catalogue& cat, std::string_view character_id = "witch",
                                std::string_view archetype_id = "");
// The character's cards, narrowed to the route when it has one (the full list when nothing is left).
std::vector<std::string> character_cards(const Catalogue& cat, std::string_view character_id,
                                         std::string_view archetype_id = "");
std::vector<std::string> card_pool(const Catalogue& cat, std::string_view character_id = "witch",
                                   std::string_view archetype_id = "");
// Rare and uncommon cards: the character's seed list first, then those of its pool, each once.
std::vector<std::string> rare_card_pool(const Catalogue& cat, std::string_view character_id,
                                        std::string_view archetype_id = "");
// The fixed seed list of a base character's rare pool (empty for a character without one).
const std::vector<std::string>& fixed_rare_cards(std::string_view character_id);
// The first character whose card list holds the id; "" when none does.
std::string card_owner(const Catalogue& cat, std::string_view card_id);

// The character's buff rows, the table's own (read only); empty for an unknown character.
std::vector<std::reference_wrapper<const Value>> character_buffs(const Catalogue& cat,
                                                                 std::string_view character_id);
std::vector<std::string> character_buff_ids(const Catalogue& cat, std::string_view character_id);
// A deep copy of the character's buff with that id, or an empty record.
Value character_buff(const Catalogue& cat, std::string_view character_id, std::string_view buff_id);
// The route a starting buff selects; "" for none.
std::string archetype_for_talent(const Catalogue& cat, std::string_view character_id,
                                 std::string_view talent_id);

bool is_expansion_character(const Catalogue& cat, std::string_view character_id);
// "稀有" or "罕见": the rarities the rare pool takes.
bool is_rare_rarity(std::string_view rarity);

}  // namespace qv

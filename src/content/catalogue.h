#pragma once
// The content catalogue as a value: the tables it is built from (CatalogueSources) and the live tables
// the build gives (Catalogue). The game reads one Catalogue through GameData; tests and the content
// checks build their own from fixture sources.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.h"
#include "core/value.h"

namespace qv {

// A problem found while reading an embedded data file.
struct LoadProblem {
  std::string file;     // "characters.json"
  std::string message;  // "does not parse: ...", "duplicate key 'strike' in /"
};

// The tables the build reads, as they are before it: the base tables as parsed from the data files
// (every one a JSON object, in the file's key order) and the expansion tables.
struct CatalogueSources {
  // Base card rows per data file, in this order: "neutral", "witch", "priest", "ninja", "merchant",
  // "swordsman"; each owner -> {card id: CardDefinition}.
  Value base_cards_by_owner = Value::object();
  Value base_characters = Value::object();               // BASE_CHARACTERS: id -> CharacterDefinition
  Value base_character_buffs = Value::object();          // BASE_CHARACTER_BUFFS: id -> [BuffDefinition]
  Value base_character_cards = Value::object();          // BASE_CHARACTER_CARDS: id -> [85 card ids]
  Value base_character_starter_cards = Value::object();  // BASE_CHARACTER_STARTER_CARDS: id -> [3 ids]
  Value priest_archetypes = Value::object();             // route id -> ArchetypeDefinition
  Value swordsman_archetypes = Value::object();
  Value merchant_archetypes = Value::object();
  Value talent_archetypes = Value::object();  // character id -> {buff id: route id}
  // Rework rows: "priest", "ninja", "swordsman" -> {card id: rework row}; together CARD_PATCHES.
  Value card_patches_by_owner = Value::object();
  Value merchant_card_rules = Value::object();  // {card id: rework row}, in route-list order
  // Enemy rows per data file (ENEMY_DATA_FILES, in ENEMIES order): file name -> {enemy id: row}.
  Value enemies_by_file = Value::object();
  Value enemy_pools = Value::object();  // NORMAL_ENEMY_POOLS, NORMAL_ENEMY_GROUPS, ELITE_…, BOSS_…
  Value relics = Value::object();       // RELICS: relic id -> {name, desc}
  Value event_titles = Value::array();  // EVENT_TITLES: the title of each event index
  Value event_texts = Value::array();   // EVENT_TEXTS: the story text of each event index

  // Expansion tables, as NewCharacterData holds them.
  std::vector<std::string> expansion_character_ids;
  Table<Value> expansion_characters;
  Table<Value> expansion_talents;
  Table<Value> expansion_cards;
  Table<Value> expansion_character_cards;
  Table<Value> expansion_character_starter_cards;
  std::function<std::string(std::string_view character_id, std::string_view talent_id)> route_for_talent;
  std::function<std::vector<std::string>(std::string_view character_id, std::string_view route_id)>
      starter_cards_for_route;

  std::vector<LoadProblem> problems;  // empty when every data file read cleanly
};

// A list of enemy ids: a pool of one chapter, or a group that meets the player together.
using EnemyIds = std::vector<std::string>;

// The live tables, built once and read-only afterwards.
struct Catalogue {
  Table<Value> characters;               // CHARACTERS
  Table<Value> character_buffs;          // CHARACTER_BUFFS: id -> array of BuffDefinition rows
  Table<Value> cards;                    // CARDS, after the rework pass
  Table<Value> character_starter_cards;  // CHARACTER_STARTER_CARDS: id -> array of 3 card ids
  Table<Value> character_cards;          // CHARACTER_CARDS: id -> array of 85 card ids
  Table<Value> priest_archetypes;        // PRIEST_ARCHETYPES
  Table<Value> swordsman_archetypes;     // SWORDSMAN_ARCHETYPES
  Table<Value> merchant_archetypes;      // MERCHANT_ARCHETYPES
  Table<Value> talent_archetypes;        // base character id -> {buff id: route id}

  Table<Value> enemies;  // ENEMIES: enemy id -> EnemyDefinition
  // Per chapter index: NORMAL_ENEMY_POOLS, NORMAL_ENEMY_GROUPS, ELITE_ENEMY_POOLS, BOSS_ENEMY_POOLS.
  std::vector<EnemyIds> normal_enemy_pools;
  std::vector<std::vector<EnemyIds>> normal_enemy_groups;
  std::vector<EnemyIds> elite_enemy_pools;
  std::vector<EnemyIds> boss_enemy_pools;
  Table<Value> relics;                    // RELICS, in grant order
  std::vector<std::string> event_titles;  // EVENT_TITLES, by event index
  std::vector<std::string> event_texts;   // EVENT_TEXTS, by event index, parallel to the titles

  std::vector<std::string> expansion_character_ids;
  std::function<std::string(std::string_view, std::string_view)> route_for_talent;
  std::function<std::vector<std::string>(std::string_view, std::string_view)> starter_cards_for_route;
};

// The owners of the base card files, in file order.
inline constexpr std::string_view BASE_CARD_OWNERS[] = {"neutral", "witch",    "priest",
                                                        "ninja",   "merchant", "swordsman"};
// The owners of the CARD_PATCHES files, in table order.
inline constexpr std::string_view CARD_PATCH_OWNERS[] = {"priest", "ninja", "swordsman"};

// Merge rule of the build: a deep copy of `base`; each key of `extra`, in its order, takes `extra`'s
// value whole, at its place when `base` holds it, appended otherwise. A non-object reads as empty.
Value _merge_dictionaries(const Value& base, const Value& extra);
Table<Value> _merge_dictionaries(const Table<Value>& base, const Table<Value>& extra);

// A table from a JSON object (rows in key order); a non-object gives an empty table.
Table<Value> table_from_object(const Value& object);

// BASE_CARDS: the rows of no character in their file's order, then each base character's rows in the
// order of its BASE_CHARACTER_CARDS list (an id without a row is skipped; a row its list lacks follows
// that character's listed rows).
Table<Value> base_cards(const CatalogueSources& sources);
// CARD_PATCHES: the priest, ninja and swordsman rework rows, in that order.
Value card_patches(const CatalogueSources& sources);

// Builds the live tables in their fixed order: characters, buffs, cards (merge, then the rework pass),
// starter cards, card lists, then enemies with their pools, relics and event titles.
Catalogue build_catalogue(const CatalogueSources& sources);

// One embedded data file.
struct DataFile {
  std::string_view name;  // "characters.json"
  std::string_view text;
};
// The data files compiled into the game.
const std::vector<DataFile>& embedded_data_files();

// Arrays and objects a data file may nest, the file's own object included. The game's files nest 4;
// the tables are copied by recursion, so a deeper file would overflow the stack.
inline constexpr size_t MAX_DATA_DEPTH = 32;

// Parses one table file: a JSON object keyed by id, key order kept. A text that does not parse, is
// not an object, or nests deeper than MAX_DATA_DEPTH gives an empty object and a problem; a key given
// twice in one object is a problem too (the later value stands, as the parser keeps it).
Value parse_table_text(std::string_view file, std::string_view text, std::vector<LoadProblem>& problems);

// Sources from data files (missing files read as empty) plus the expansion tables of NewCharacterData.
CatalogueSources load_catalogue_sources(const std::vector<DataFile>& files);
// The sources of the game's own catalogue, parsed once from the embedded files.
const CatalogueSources& default_catalogue_sources();

}  // namespace qv

#pragma once
// The one registry of card record keys: every key a card row may hold, with its value kind, the value a
// reader takes when the key is absent, and the facts other code tests (presence switches, expansion-only
// keys, keys an upgrade may hold, keys a card text may name). Combat rules, the card text and the content
// checks all read keys through here, so there is no second table of defaults anywhere.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace qv {

enum class KeyKind {
  whole,            // integer
  flag,             // boolean
  text,             // string (a Chinese source text or an id)
  id_list,          // array of strings
  record,           // object
  whole_or_stance,  // integer, or a stance id ("assault", "guard", "vigil")
};

enum class KeyFamily {
  identity,
  pile_routing,
  attack,
  block,
  healing,
  enemy_statuses,
  draws,
  follow_up_choices,
  witch_familiars,
  witch_instability,
  priest,
  ninja,
  merchant,
  swordsman,
  condition,
  expansion_resources,
};

// Read for a cap that is absent: no cap at all.
inline constexpr int64_t kNoCap = 2147483647;

struct CardKey {
  std::string_view name;
  KeyFamily family;
  KeyKind kind;
  int64_t default_int;   // whole keys: the value read when absent (0 for nearly all)
  bool required;         // always present in a row: name, type, cost, rarity, desc
  bool presence_switch;  // present, 0 included, switches its step of the play on
  bool expansion_only;   // held only by expansion rows
  bool upgrade_key;      // among the keys live upgrades hold
  bool placeholder;      // named by a placeholder of a live base text ("{trap}")
};

// All 202 keys, family by family.
const std::vector<CardKey>& card_keys();
// The key of that name, or nullptr.
const CardKey* find_card_key(std::string_view name);
std::string_view key_kind_name(KeyKind kind);
std::string_view key_family_name(KeyFamily family);

// The value a reader takes for an absent key (0, false, "", [] or {}; "" for an unknown key).
Value key_default(const CardKey& key);
// True when `v` has the type the kind takes (a whole is an integer; whole_or_stance takes a string too).
bool value_has_kind(const Value& v, KeyKind kind);

// Presence of a key in a record, whatever its value.
bool has_key(const Value& rec, std::string_view key);

// Typed readers. An absent key, or a value of the wrong type, reads as the key's default:
// card_int(rec, "hits") is 1 when absent, "combo_threshold" 999, "resource_scaling_cap" kNoCap.
// Numbers of any kind read as whole numbers (truncated); a flag is only a real boolean.
int64_t card_int(const Value& rec, std::string_view key);
bool card_flag(const Value& rec, std::string_view key);
// An absent "music_note" reads by card type: "攻击" "zhi", "防御" "yu", "技能" "gong".
std::string card_string(const Value& rec, std::string_view key);
// The string elements of a list key, in order (other elements are skipped).
std::vector<std::string> card_id_list(const Value& rec, std::string_view key);
// The record under the key, or an empty record.
const Value& card_record(const Value& rec, std::string_view key);

// Card vocabulary.
inline constexpr std::string_view CARD_TYPES[] = {"攻击", "防御", "技能"};
inline constexpr std::string_view CARD_RARITIES[] = {"基础", "普通", "罕见", "稀有", "特殊"};
inline constexpr int64_t CARD_COST_MIN = 0;
inline constexpr int64_t CARD_COST_MAX = 4;
// Keys an upgrade never holds: the upgraded name is made by card_value, the rest never changes.
inline constexpr std::string_view UPGRADE_FORBIDDEN_KEYS[] = {"name",       "type",     "rarity",
                                                              "route_tags", "route_id", "archetype_id",
                                                              "archetype",  "shared",   "character_resource"};

}  // namespace qv

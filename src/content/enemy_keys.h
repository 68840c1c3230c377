#pragma once
// The one registry of enemy record keys: every key an enemy row, an intent step or a death-spawn entry
// may hold, with its value kind, the value a reader takes when it is absent and the range a reader holds
// it to. The combat rules, the intent panel and the collection read enemy records only through the
// readers here, so a saved combat copy with a missing, mistyped or out-of-range key reads exactly as
// the catalogue's own rows would.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace qv {

enum class EnemyKeyScope {
  row,          // EnemyDefinition
  descriptive,  // IntentStep: kind, numbers and texts
  modifier,     // IntentStep: applied when the intent is computed
  effect,       // IntentStep: applied after the main action
  spawn,        // an entry of death_spawns
};

enum class EnemyKeyKind {
  whole,   // integer
  flag,    // boolean
  text,    // string
  real,    // number
  steps,   // list of IntentStep
  spawns,  // list of spawn entries
};

// A whole key without a range.
inline constexpr int64_t kUnbounded = INT64_MAX;

struct EnemyKey {
  std::string_view name;
  EnemyKeyScope scope;
  EnemyKeyKind kind;
  int64_t default_int;  // whole keys: the value read when absent
  int64_t min;          // whole keys: the range a reader holds the value to (-kUnbounded..kUnbounded: none)
  int64_t max;
  double default_real;            // real keys
  std::string_view default_text;  // text keys
  bool required;                  // every catalogue row or step holds it
};

// All keys: 37 of a row, 46 of a step (6 descriptive, 4 modifiers, 36 effects) and 4 of a spawn entry.
// Names are unique across the scopes, so one reader serves rows, steps and spawn entries.
const std::vector<EnemyKey>& enemy_keys();
// The key of that name, or nullptr.
const EnemyKey* find_enemy_key(std::string_view name);
std::string_view enemy_key_scope_name(EnemyKeyScope scope);

// Typed readers. An absent key or a value of the wrong type reads as the key's default; a whole key is
// then held to its range (revive_hp_percent 0 reads 1, a spawn count of 7 reads 3). Numbers of any
// kind read as whole numbers (truncated); a flag is only a real boolean. Unknown keys read 0, false,
// "" and 0.0.
int64_t enemy_int(const Value& rec, std::string_view key);
bool enemy_flag(const Value& rec, std::string_view key);
std::string enemy_string(const Value& rec, std::string_view key);
double enemy_real(const Value& rec, std::string_view key);

// The steps of a cycle: "pattern", or "phase2_pattern" / "phase3_pattern", which read as the pattern
// when absent or not a list. A pattern that is absent or not a list reads as an empty list; the caller
// must treat an empty cycle as a step that does nothing.
const Value& enemy_steps(const Value& row, std::string_view key = "pattern");

struct SpawnEntry {
  std::string id;  // an id that is not a row of ENEMIES adds nothing
  int64_t count = 1;
  double hp_scale = 1.0;
  double power_scale = 1.0;
};
// The death_spawns of a row through the readers above; empty when absent or not a list.
std::vector<SpawnEntry> enemy_death_spawns(const Value& row);

// Value sets.
inline constexpr std::string_view INTENT_KINDS[] = {"attack", "block", "block_attack", "buff", "special"};
inline constexpr std::string_view ENEMY_ARTS[] = {"wraith", "guard", "armor", "duelist", "scribe", "boss"};
inline constexpr std::string_view BOSS_MODES[] = {
    "book_gate",    "name_eater", "seal_judge",     "type_king", "faceless_painter", "archive_dragon",
    "reverse_page", "many_hands", "blank_judgment", "ink_sun",   "ninefold_script"};
inline constexpr std::string_view DECREE_CARD_TYPES[] = {"攻击", "技能", "防御"};
inline constexpr std::string_view ENERGY_DECREES[] = {"empty", "reserve"};

// What the screens show for a step without its texts.
inline constexpr std::string_view INTENT_LABEL_IN_COMBAT = "特殊";
inline constexpr std::string_view INTENT_LABEL_IN_COLLECTION = "特殊行动";
inline constexpr std::string_view INTENT_SPECIAL_DESC_IN_COMBAT = "敌人将发动特殊行动。";
inline constexpr std::string_view INTENT_TAG_DESC_IN_COMBAT = "敌人行动后附加特殊效果。";

}  // namespace qv

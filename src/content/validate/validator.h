#pragma once
// The content checks: the built catalogue and the tables it was built from, measured against the
// expectation data. `catalogue_check` runs them over the game's own catalogue; tests run them over
// fixtures.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalogue.h"
#include "content/validate/expectations.h"
#include "content/validate/report.h"
#include "core/value.h"

namespace qv::validate {

// The enemy tables, once the catalogue holds them.
struct EnemyTables {
  Value enemies = Value::object();       // ENEMIES: id -> EnemyDefinition
  Value normal_pools = Value::array();   // NORMAL_ENEMY_POOLS: [chapter][id]
  Value normal_groups = Value::array();  // NORMAL_ENEMY_GROUPS: [chapter][group][id]
  Value elite_pools = Value::array();    // ELITE_ENEMY_POOLS
  Value boss_pools = Value::array();     // BOSS_ENEMY_POOLS
};

struct ValidationInput {
  const Catalogue& catalogue;              // the live tables
  const CatalogueSources& sources;         // the tables as they were before the build
  std::vector<std::string> build_errors;   // error lines logged while the catalogue was built
  std::optional<EnemyTables> enemies;      // absent until the catalogue has them
  std::optional<Value> relics;             // RELICS: id -> {name, desc}
  std::optional<Value> event_titles;       // EVENT_TITLES: [title]
  std::vector<std::string> load_problems;  // problems reading the expectation data
  std::optional<Value> event_texts;        // EVENT_TEXTS: [story text], parallel to the titles
};

// The sections in report order; owner parts ("cards.witch") hang under theirs.
inline constexpr std::string_view SECTIONS[] = {"shape",  "facts",  "cards",      "rework",
                                                "routes", "build",  "characters", "enemies",
                                                "relics", "events", "joint"};

// True when `name` is a section or an owner part of one ("cards.witch").
bool is_section_name(std::string_view name);

Report validate_content(const ValidationInput& input, const Expectations& ex);

}  // namespace qv::validate

#pragma once
// The permanent talent tree of the forge: four branches, six tiers, 32 talents, and the pure functions
// over a map of ranks (talent id -> rank) that the forge rules and the readers use. A stored rank is
// clamped to 0..max_rank wherever it is counted.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace qv {

struct MetaTalentDefinition {
  std::string_view id;
  std::string_view branch;
  int64_t tier = 1;
  std::string_view name;
  int64_t max_rank = 1;
  std::vector<int64_t> costs;   // ink drops for ranks 1..max_rank
  std::vector<int64_t> values;  // the value at ranks 1..max_rank
  std::string_view desc;        // "%d" takes a rank's value, "%%" shows a percent sign
};

struct MetaTalentBranch {
  std::string_view id;
  std::string_view name;
  std::string_view subtitle;
};

struct MetaTalentEdge {
  std::string_view parent;
  std::string_view child;
};

// The schema the permanent-talent file is written with.
inline constexpr int64_t META_TALENT_SCHEMA_VERSION = 2;

struct MetaTalentData {
  MetaTalentData() = delete;

  static const std::vector<std::string_view>& BRANCH_ORDER();
  static const std::vector<MetaTalentBranch>& BRANCHES();
  // Branch id -> its talent ids in display order.
  static const std::vector<std::string_view>& TALENT_ORDER(std::string_view branch_id);
  // Branch id -> its edges in table order.
  static const std::vector<MetaTalentEdge>& TREE_EDGES(std::string_view branch_id);
  // The 32 talents in table order.
  static const std::vector<MetaTalentDefinition>& TALENTS();
  // The talent of that id, or nullptr.
  static const MetaTalentDefinition* talent(std::string_view talent_id);
  // Talents of an earlier tree and the costs of their ranks (read only by the file migration).
  struct RetiredTalent {
    std::string_view id;
    std::vector<int64_t> costs;
  };
  static const std::vector<RetiredTalent>& RETIRED_TALENT_COSTS();

  // The clamped rank a rank map holds for a talent (0 for an unknown id or a missing entry).
  static int64_t stored_rank(const Value& ranks, std::string_view talent_id);
  static int64_t branch_points(const Value& ranks, std::string_view branch_id);
  static int64_t total_points(const Value& ranks);
  static int64_t required_branch_points(int64_t tier);
  static int64_t required_total_points(int64_t tier);
  static std::vector<std::string_view> talent_parents(std::string_view talent_id);
  static int64_t rank_value(std::string_view talent_id, int64_t rank);
  static int64_t spent_ink(const Value& ranks);
};

}  // namespace qv

/*
 * Holds the fixed tables of the talent tree and the sums taken over them. A lookup by id finds a
 * row, stored_rank uses its max_rank to clamp what a rank map says, and the point, value and cost
 * functions build on that clamped rank. The tables are function-local statics that never change,
 * so references and pointers into them stay valid while the program runs. No function here changes
 * the rank map it is given.
 */
#include "profile/meta_talent_data.h"

#include <algorithm>

#include "profile/profile_readers.h"

namespace qv {

namespace {

// What the branch lookups return for an unknown branch id: a reference to a lasting empty list, so
// a caller can loop over the result without a check.
const std::vector<std::string_view> kEmptyOrder;
const std::vector<MetaTalentEdge> kEmptyEdges;

// The four lists are filled by position in TALENT_ORDER, so the order of these fields must match
// the order of the initializer there.
struct BranchTables {
  std::vector<std::string_view> attack, survival, trait, growth;
};

}  // namespace

// total_points and talent_parents walk this list, so a branch left out of it adds no points and
// its edges are not searched.
const std::vector<std::string_view>& MetaTalentData::BRANCH_ORDER() {
  static const std::vector<std::string_view> order = {"attack", "survival", "trait", "growth"};
  return order;
}

const std::vector<MetaTalentBranch>& MetaTalentData::BRANCHES() {
  static const std::vector<MetaTalentBranch> branches = {
      {"attack", "攻击", "强化攻击与破防能力"},
      {"survival", "生存", "提高生命与续航能力"},
      {"trait", "特性", "获得额外规则与选择能力"},
      {"growth", "增益", "提高墨滴、墨币与商店收益"},
  };
  return branches;
}

// The ids are listed apart from TALENTS, and both lists must agree. Points are summed over this
// list while spent_ink walks TALENTS, so an id found only in TALENTS would cost ink but earn no
// branch points.
const std::vector<std::string_view>& MetaTalentData::TALENT_ORDER(std::string_view branch_id) {
  static const BranchTables t = {
      {"sharp_brush", "linked_critique", "ink_break", "first_strike", "swift_stroke", "cinnabar_signature",
       "ink_burst", "finale_line", "masterstroke"},
      {"ink_veins", "page_guard", "quiet_rest", "remaining_ink", "reserve_page", "undying_ink",
       "unbroken_spine"},
      {"read_intent", "event_insight", "blank_space", "quick_read", "proofread", "own_style", "map_vision"},
      {"ink_gather", "wealth", "bargain", "bounty", "opening_gift", "flowing_fortune", "merchant_favor",
       "trade_wind", "market_master"},
  };
  if (branch_id == "attack") return t.attack;
  if (branch_id == "survival") return t.survival;
  if (branch_id == "trait") return t.trait;
  if (branch_id == "growth") return t.growth;
  return kEmptyOrder;
}

// Each edge runs from parent to child, and a child may appear in several edges: undying_ink has
// three parents, quiet_rest, remaining_ink and reserve_page.
const std::vector<MetaTalentEdge>& MetaTalentData::TREE_EDGES(std::string_view branch_id) {
  static const std::vector<MetaTalentEdge> attack = {
      {"sharp_brush", "linked_critique"},     {"sharp_brush", "ink_break"},
      {"linked_critique", "first_strike"},    {"ink_break", "swift_stroke"},
      {"first_strike", "cinnabar_signature"}, {"swift_stroke", "ink_burst"},
      {"cinnabar_signature", "finale_line"},  {"ink_burst", "masterstroke"},
  };
  static const std::vector<MetaTalentEdge> survival = {
      {"ink_veins", "page_guard"},     {"page_guard", "quiet_rest"},      {"page_guard", "remaining_ink"},
      {"page_guard", "reserve_page"},  {"quiet_rest", "undying_ink"},     {"remaining_ink", "undying_ink"},
      {"reserve_page", "undying_ink"}, {"undying_ink", "unbroken_spine"},
  };
  static const std::vector<MetaTalentEdge> trait = {
      {"read_intent", "event_insight"}, {"read_intent", "blank_space"}, {"event_insight", "quick_read"},
      {"blank_space", "proofread"},     {"quick_read", "own_style"},    {"proofread", "map_vision"},
  };
  static const std::vector<MetaTalentEdge> growth = {
      {"ink_gather", "bargain"},
      {"wealth", "bargain"},
      {"bargain", "bounty"},
      {"bargain", "opening_gift"},
      {"bounty", "flowing_fortune"},
      {"opening_gift", "merchant_favor"},
      {"flowing_fortune", "trade_wind"},
      {"merchant_favor", "trade_wind"},
      {"trade_wind", "market_master"},
  };
  if (branch_id == "attack") return attack;
  if (branch_id == "survival") return survival;
  if (branch_id == "trait") return trait;
  if (branch_id == "growth") return growth;
  return kEmptyEdges;
}

// For each row, costs and values must hold max_rank entries, since rank r is read at index r - 1.
// The branch text has to be one of the ids in BRANCH_ORDER, and the tier picks the thresholds in
// the two required-points functions. Lowering a max_rank makes higher stored ranks count as the
// new maximum from then on.
const std::vector<MetaTalentDefinition>& MetaTalentData::TALENTS() {
  static const std::vector<MetaTalentDefinition> rows = {
      {"sharp_brush",
       "attack",
       1,
       "墨锋",
       3,
       {100, 180, 300},
       {1, 2, 3},
       "每场战斗第一张攻击牌额外造成 %d 点伤害"},
      {"linked_critique", "attack", 2, "裂页", 2, {220, 380}, {2, 4}, "每回合第三张攻击牌额外造成 %d 点伤害"},
      {"ink_break", "attack", 2, "断墨", 2, {300, 480}, {2, 4}, "每场首次击破敌人格挡时额外造成 %d 点伤害"},
      {"first_strike", "attack", 3, "穿锋", 1, {800}, {1}, "第一回合第一张攻击牌费用减少 %d"},
      {"swift_stroke", "attack", 3, "追笔", 2, {600, 900}, {1, 2}, "第一回合第一张攻击牌额外造成 %d 点伤害"},
      {"cinnabar_signature", "attack", 4, "朱刃", 1, {1200}, {1}, "每场首次攻击后给予敌人 %d 层易伤"},
      {"ink_burst", "attack", 4, "狂稿", 1, {1600}, {5}, "首领战攻击伤害增加 %d%%"},
      {"finale_line", "attack", 6, "终章", 1, {2400}, {1}, "首领战第一回合额外获得 %d 点精力"},
      {"masterstroke", "attack", 6, "落款", 1, {2600}, {1}, "每回合第一张攻击牌后获得 %d 点格挡"},
      {"ink_veins",
       "survival",
       1,
       "装订术",
       5,
       {100, 160, 240, 340, 480},
       {1, 2, 3, 4, 5},
       "角色最大生命值增加 %d"},
      {"page_guard", "survival", 2, "护边", 3, {160, 260, 420}, {2, 4, 6}, "战斗开始时获得 %d 点格挡"},
      {"quiet_rest", "survival", 3, "静息", 2, {260, 460}, {2, 4}, "休息点回复比例增加 %d%%"},
      {"remaining_ink", "survival", 3, "回墨", 1, {700}, {3}, "战斗结束且生命低于25%%时回复 %d 点生命"},
      {"reserve_page", "survival", 3, "厚纸", 2, {620, 920}, {2, 4}, "每场战斗第一次受到伤害时减少 %d 点"},
      {"undying_ink", "survival", 4, "不坠书脊", 1, {1200}, {1}, "每局首次受到致命伤害时保留 %d 点生命"},
      {"unbroken_spine", "survival", 5, "护命章", 1, {1800}, {1}, "生命首次低于50%%时获得 %d 点精力"},
      {"read_intent", "trait", 1, "读势", 2, {180, 320}, {1, 2}, "额外预览敌人之后 %d 次行动"},
      {"event_insight", "trait", 2, "识墨", 2, {220, 380}, {1, 2}, "显示事件墨滴奖励与风险信息，洞察等级 %d"},
      {"blank_space", "trait", 2, "留白", 2, {250, 450}, {1, 2}, "每局可以重新生成事件 %d 次"},
      {"quick_read", "trait", 3, "快览", 2, {300, 520}, {1, 2}, "每场战斗第一回合额外抽 %d 张牌"},
      {"proofread", "trait", 3, "改稿", 2, {300, 520}, {1, 2}, "每局可以刷新卡牌奖励 %d 次"},
      {"own_style", "trait", 5, "自成章", 1, {1800}, {1}, "每章首次事件额外出现 %d 个安全选项"},
      {"map_vision", "trait", 5, "远见", 1, {1800}, {1}, "战斗胜利时卡牌奖励额外显示 %d 张"},
      {"ink_gather", "growth", 1, "聚滴", 3, {100, 220, 380}, {3, 6, 10}, "墨滴获取量增加 %d%%"},
      {"wealth", "growth", 1, "集财", 3, {140, 260, 420}, {3, 6, 10}, "局内墨币奖励增加 %d%%"},
      {"bargain", "growth", 2, "议价", 2, {260, 480}, {2, 4}, "商店价格降低 %d%%"},
      {"bounty", "growth", 3, "丰收", 2, {300, 520}, {5, 10}, "事件的数值奖励提高 %d%%"},
      {"opening_gift", "growth", 3, "开场礼", 1, {850}, {30}, "每局开始时额外获得 %d 墨币"},
      {"flowing_fortune", "growth", 4, "长流", 1, {1200}, {25}, "首领提供的墨滴增加 %d%%"},
      {"merchant_favor", "growth", 4, "商路", 2, {900, 1400}, {4, 8}, "商店价格降低 %d%%"},
      {"trade_wind", "growth", 5, "金风", 2, {1200, 1800}, {5, 10}, "局内墨币奖励增加 %d%%"},
      {"market_master", "growth", 6, "市印", 1, {2500}, {10}, "商店价格降低 %d%%"},
  };
  return rows;
}

// A linear search by exact id; the pointer leads into the static table, so the caller must not
// free it.
const MetaTalentDefinition* MetaTalentData::talent(std::string_view talent_id) {
  for (const MetaTalentDefinition& row : TALENTS())
    if (row.id == talent_id) return &row;
  return nullptr;
}

// These ids must stay out of TALENTS: the migration refunds a rank found here and also keeps a
// rank found there, so an id in both would be paid back and still owned. The costs are what gets
// refunded, so changing one changes the sum returned.
const std::vector<MetaTalentData::RetiredTalent>& MetaTalentData::RETIRED_TALENT_COSTS() {
  static const std::vector<RetiredTalent> rows = {
      {"ink_press", {300, 520}},        {"deep_red", {1100}},         {"paper_fury", {1600}},
      {"fortified_margin", {280, 500}}, {"last_guard", {1100}},       {"thick_cover", {1500}},
      {"healing_script", {1500}},       {"last_page", {2400}},        {"extra_choice", {620, 900}},
      {"clear_thought", {1500}},        {"second_draft", {1500}},     {"omniscience", {2400}},
      {"open_ending", {2500}},          {"reserve_gold", {600, 900}}, {"golden_margin", {1500}},
      {"prosperous_path", {2400}},
  };
  return rows;
}

int64_t MetaTalentData::stored_rank(const Value& ranks, std::string_view talent_id) {
  const MetaTalentDefinition* row = talent(talent_id);
  if (!row) return 0;
  // The upper bound comes from the talent's row: for sharp_brush, with max_rank 3, a stored 9
  // counts as 3 and a stored -1 as 0. An entry that can't be read as a number counts as 0.
  return std::clamp<int64_t>(read_int(ranks, talent_id).value_or(0), 0, row->max_rank);
}

// Points are ranks, not talents: ink_veins at rank 5 and page_guard at rank 1 make 6 survival
// points. An unknown branch has an empty order and gives 0.
int64_t MetaTalentData::branch_points(const Value& ranks, std::string_view branch_id) {
  int64_t sum = 0;
  for (std::string_view id : TALENT_ORDER(branch_id)) sum += stored_rank(ranks, id);
  return sum;
}

int64_t MetaTalentData::total_points(const Value& ranks) {
  int64_t sum = 0;
  for (std::string_view branch : BRANCH_ORDER()) sum += branch_points(ranks, branch);
  return sum;
}

// Two points in the branch for each tier above the first, from 2 at tier 2 to 10 at tier 6. Tier
// 1, and a number outside the table, asks for none.
int64_t MetaTalentData::required_branch_points(int64_t tier) {
  switch (tier) {
    case 2:
      return 2;
    case 3:
      return 4;
    case 4:
      return 6;
    case 5:
      return 8;
    case 6:
      return 10;
    default:
      return 0;
  }
}

// A second threshold over all branches together, which starts at tier 4. There the branch
// threshold is 6 and the total 12, so up to half of the total can come from other branches.
int64_t MetaTalentData::required_total_points(int64_t tier) {
  switch (tier) {
    case 4:
      return 12;
    case 5:
      return 18;
    case 6:
      return 24;
    default:
      return 0;
  }
}

// Searches the edges of every branch, so the caller needn't know the talent's branch. A root such
// as sharp_brush, like an unknown id, gives an empty list; bargain gives ink_gather and wealth.
std::vector<std::string_view> MetaTalentData::talent_parents(std::string_view talent_id) {
  std::vector<std::string_view> parents;
  for (std::string_view branch : BRANCH_ORDER()) {
    for (const MetaTalentEdge& edge : TREE_EDGES(branch))
      if (edge.child == talent_id) parents.push_back(edge.parent);
  }
  return parents;
}

int64_t MetaTalentData::rank_value(std::string_view talent_id, int64_t rank) {
  const MetaTalentDefinition* row = talent(talent_id);
  if (!row || rank <= 0 || row->values.empty()) return 0;
  // Rank 1 sits at index 0, and a rank past the end takes the last value: ink_gather at rank 2
  // gives 6, at rank 7 still 10. The check above keeps rank - 1 from going negative before the
  // unsigned cast, and size - 1 from wrapping on an empty list.
  const size_t index = std::min(static_cast<size_t>(rank - 1), row->values.size() - 1);
  return row->values[index];
}

int64_t MetaTalentData::spent_ink(const Value& ranks) {
  int64_t sum = 0;
  for (const MetaTalentDefinition& row : TALENTS()) {
    const int64_t rank = stored_rank(ranks, row.id);
    // Each rank was bought separately, so the costs add up: ink_gather at rank 2 counts 100 + 220
    // = 320. The clamped rank keeps the index within costs as long as the row lists max_rank
    // costs.
    for (int64_t r = 0; r < rank; ++r) sum += row.costs[static_cast<size_t>(r)];
  }
  return sum;
}

}  // namespace qv

/*
 * Decides whether a permanent talent rank can be bought and carries out buying, undoing and
 * resetting. The profile holds the shared state: the ink balance and a map from talent id to rank.
 * Purchase relies on the status check for all its preconditions, and each successful change ends
 * in forge_changed, which saves before redrawing.
 */
#include "profile/forge_rules.h"

#include "core/localization.h"
#include "core/text_format.h"
#include "game/game.h"
#include "profile/meta_talent_data.h"
#include "profile/meta_talents.h"
#include "profile/profile_files.h"
#include "profile/profile_readers.h"

namespace qv {

namespace {

int64_t permanent_rank(const Game& g, std::string_view id) {
  return meta_talent_rank(g, id, false);
}

bool parents_bought(const Game& g, std::string_view id) {
  // A talent without parents passes, since the loop has nothing to refuse.
  for (std::string_view parent : MetaTalentData::talent_parents(id))
    if (permanent_rank(g, parent) < 1) return false;
  return true;
}

std::string localized(const Game& g, std::string_view text) {
  return Localization::text(text, g.settings.language);
}

// The file is written and the forge page, when on show, drawn again.
void forge_changed(Game& g) {
  save_meta_progression(g);
  if (g.shell.current_screen == ScreenId::talent_tree) g.hooks.render_screen(g, ScreenId::talent_tree);
}

}  // namespace

bool meta_talent_structure_unlocked(const Game& g, std::string_view talent_id) {
  const MetaTalentDefinition* row = MetaTalentData::talent(talent_id);
  if (!row || !parents_bought(g, talent_id)) return false;
  const Value& ranks = g.profile.meta_talent_ranks;
  if (MetaTalentData::branch_points(ranks, row->branch) < MetaTalentData::required_branch_points(row->tier))
    return false;
  // The total-points gate applies from tier 4 up; lower tiers answer to the branch gate alone.
  if (row->tier >= 4 &&
      MetaTalentData::total_points(ranks) < MetaTalentData::required_total_points(row->tier))
    return false;
  return true;
}

MetaTalentPurchaseStatus meta_talent_purchase_status(const Game& g, std::string_view talent_id) {
  const MetaTalentDefinition* row = MetaTalentData::talent(talent_id);
  if (!row) return {false, localized(g, "无效天赋")};
  const int64_t rank = permanent_rank(g, talent_id);
  // This must come before the price lookup: costs is indexed by the current rank, so a full-rank
  // talent has no next price to read.
  if (rank >= row->max_rank) return {false, localized(g, "已满级")};
  if (!parents_bought(g, talent_id)) return {false, localized(g, "需要先解锁前置天赋")};
  const Value& ranks = g.profile.meta_talent_ranks;
  const int64_t branch_needed = MetaTalentData::required_branch_points(row->tier);
  if (MetaTalentData::branch_points(ranks, row->branch) < branch_needed)
    return {false, format_text(localized(g, "需要分支投入 %d 点"), {branch_needed})};
  const int64_t total_needed = MetaTalentData::required_total_points(row->tier);
  if (row->tier >= 4 && MetaTalentData::total_points(ranks) < total_needed)
    return {false, format_text(localized(g, "需要全树投入 %d 点"), {total_needed})};
  // costs[rank] is the price of the next rank: at rank 0 the first entry, at rank 2 the third.
  // Holding exactly the price is enough.
  const int64_t price = row->costs[static_cast<size_t>(rank)];
  if (g.profile.ink_drops < price) return {false, format_text(localized(g, "需要 %d 墨滴"), {price})};
  return {true, ""};
}

bool purchase_meta_talent(Game& g, std::string_view talent_id) {
  // An allowed status also guarantees that the row exists and the rank is below its maximum, so
  // neither is tested again below.
  if (!meta_talent_purchase_status(g, talent_id).allowed) return false;
  const MetaTalentDefinition* row = MetaTalentData::talent(talent_id);
  const int64_t rank = permanent_rank(g, talent_id);
  g.profile.ink_drops -= row->costs[static_cast<size_t>(rank)];
  // Ranks are stored by key, so a value that is not a map is replaced before the write.
  if (!g.profile.meta_talent_ranks.is_object()) g.profile.meta_talent_ranks = Value::object();
  g.profile.meta_talent_ranks[std::string(talent_id)] = rank + 1;
  forge_changed(g);
  return true;
}

bool undo_meta_talent(Game& g, std::string_view talent_id) {
  const MetaTalentDefinition* row = MetaTalentData::talent(talent_id);
  if (!row) return false;
  const int64_t rank = permanent_rank(g, talent_id);
  if (rank <= 0) return false;
  // One rank in a child is enough to block the undo, even when the parent would keep a rank of its
  // own.
  for (const MetaTalentEdge& edge : MetaTalentData::TREE_EDGES(row->branch))
    if (edge.parent == talent_id && permanent_rank(g, edge.child) >= 1) return false;
  // Giving back the last rank removes the key instead of storing a 0.
  if (rank == 1) {
    g.profile.meta_talent_ranks.erase(std::string(talent_id));
  } else {
    g.profile.meta_talent_ranks[std::string(talent_id)] = rank - 1;
  }
  // The rank being returned was bought at costs[rank - 1]: going from 3 to 2 refunds costs[2], the
  // amount the purchase took at rank 2.
  g.profile.ink_drops = add_capped(g.profile.ink_drops, row->costs[static_cast<size_t>(rank - 1)]);
  forge_changed(g);
  return true;
}

void reset_meta_talents(Game& g) {
  // The refund is computed from the ranks, so it has to happen before they are cleared; the other
  // way round there would be nothing left to count.
  g.profile.ink_drops =
      add_capped(g.profile.ink_drops, MetaTalentData::spent_ink(g.profile.meta_talent_ranks));
  g.profile.meta_talent_ranks = Value::object();
  forge_changed(g);
}

}  // namespace qv

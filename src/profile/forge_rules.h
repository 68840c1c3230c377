#pragma once
// The forge rules: whether one more rank of a permanent talent may be bought, buying it, taking one
// rank back and resetting the tree. They read the permanent ranks only (never a run's snapshot),
// write the permanent-talent file at once and rebuild the forge page when it is on show.

#include <string>
#include <string_view>

namespace qv {

struct Game;

struct MetaTalentPurchaseStatus {
  bool allowed = false;
  std::string reason;  // localized; empty when allowed
  bool operator==(const MetaTalentPurchaseStatus&) const = default;
};

// Parents bought and the point gates met, ignoring the talent's own rank and its price.
bool meta_talent_structure_unlocked(const Game& g, std::string_view talent_id);
// The first failing check in order: unknown id, full rank, parents, branch points, total points, ink.
MetaTalentPurchaseStatus meta_talent_purchase_status(const Game& g, std::string_view talent_id);
bool purchase_meta_talent(Game& g, std::string_view talent_id);
// Refused while a direct child in its branch has a rank; refunds exactly what that rank cost.
bool undo_meta_talent(Game& g, std::string_view talent_id);
// Refunds every bought rank at its listed cost and clears the tree.
void reset_meta_talents(Game& g);

}  // namespace qv

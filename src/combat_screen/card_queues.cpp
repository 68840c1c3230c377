/*
 * Finds or creates the card-play queue under the root control, by node name and type.
 * Single-player and co-op queues have different names and share the MultiplayerCardQueue type, so
 * callers handle both alike.
 */
#include "combat_screen/card_queues.h"

#include "combat_screen/singleplayer_card_queue.h"
#include "game/game.h"

namespace qv {

namespace {

MultiplayerCardQueue* find_queue(const Game& g, std::string_view name) {
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  for (Node* child : root->get_children()) {
    // A queue waiting to be freed does not count, so the ensure functions make a new one instead
    // of returning it.
    if (child->is_queued_for_deletion() || child->get_name() != name) continue;
    if (auto* q = dynamic_cast<MultiplayerCardQueue*>(child)) return q;
  }
  return nullptr;
}

}  // namespace

MultiplayerCardQueue* present_card_queue(const Game& g) {
  return find_queue(g, is_multiplayer(g) ? "MultiplayerCardQueue" : "SingleplayerCardQueue");
}

MultiplayerCardQueue* ensure_multiplayer_queue(Game& g) {
  if (MultiplayerCardQueue* q = find_queue(g, "MultiplayerCardQueue")) return q;
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  // Made with the present combat id, so its first frame does not take the combat for a new one.
  return root->add_child(std::make_unique<MultiplayerCardQueue>(g, "MultiplayerCardQueue"));
}

MultiplayerCardQueue* ensure_card_queue(Game& g) {
  // Changing mode leaves the other mode's queue in place; it is simply not looked up.
  if (is_multiplayer(g)) return ensure_multiplayer_queue(g);
  if (MultiplayerCardQueue* q = present_card_queue(g)) return q;
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  return root->add_child(std::make_unique<SingleplayerCardQueue>(g));
}

}  // namespace qv

/*
 * Connects the combat rules' process-wide co-op hooks to the service of the game they are handed.
 * install_coop_combat stores the pair in one shared map and points the hooks at two static
 * objects. Hooks that need a service then look it up through coop_service and, when none is live,
 * fall back to the offline behaviour or do nothing. The recovery owner sits in the same map entry,
 * so it is lost together with the binding.
 */
#include "online/coop_session.h"

#include <map>

#include "combat/shared_enemy_state.h"
#include "game/coop_hooks.h"
#include "game/coop_round_hooks.h"
#include "game/game.h"
#include "online/coop_card_transactions.h"
#include "online/coop_combat_sync.h"
#include "online/coop_rounds.h"
#include "platform/ref.h"
#include "platform/scene_tree.h"
#include "platform/timer.h"

namespace qv {

namespace {

struct Binding {
  Ref<SteamMultiplayerService> service;
  SteamId recovery_owner = 0;
};

// Built on first use and keyed by the game's address, which is only compared and never followed.
std::map<const Game*, Binding>& bindings() {
  static std::map<const Game*, Binding> map;
  return map;
}

// The rules' card hooks, each reaching the service of the game it is handed. A game with no live
// service gets the offline behaviour.
class OnlineCardHooks final : public CoopCardHooks {
 public:
  void request_multiplayer_card_play(Game& g, int64_t hand_index, NodeHandle card_node, const Value& card,
                                     int64_t cost) override {
    if (SteamMultiplayerService* s = coop_service(g)) {
      // The qv:: prefix is needed: inside the class the plain name finds this member, which hides
      // the free function of the same name.
      qv::request_multiplayer_card_play(g, *s, hand_index, card_node);
      return;
    }
    // Naming the base class runs the offline play; an unqualified call would come back to this
    // override and never end.
    CoopCardHooks::request_multiplayer_card_play(g, hand_index, card_node, card, cost);
  }
  void finish_multiplayer_card_action(Game& g) override {
    if (SteamMultiplayerService* s = coop_service(g)) qv::finish_multiplayer_card_action(g, *s);
  }
  Task<WaitResult> finish_multiplayer_card_feedback(Game& g, NodeHandle card_node,
                                                    const Value& card) override {
    if (SteamMultiplayerService* s = coop_service(g))
      co_return co_await qv::finish_multiplayer_card_feedback(g, *s, card_node, card);
    co_return WaitResult::done;
  }
  Value capture_shared_enemy_state(const Game& g) override { return qv::capture_shared_enemy_state(g); }
  void begin_multiplayer_combat_sync(Game& g) override {
    if (SteamMultiplayerService* s = coop_service(g)) qv::begin_multiplayer_combat_sync(g, *s);
  }
  void clear_multiplayer_card_feedback(Game& g) override { qv::clear_multiplayer_card_feedback(g); }
  void begin_multiplayer_card_feedback(Game& g, NodeHandle card_node, const Value& card,
                                       int64_t cost) override {
    if (SteamMultiplayerService* s = coop_service(g))
      qv::begin_multiplayer_card_feedback(g, *s, card_node, card, cost);
  }
  void accept_multiplayer_card_commit(Game& g, const Value& payload) override {
    if (SteamMultiplayerService* s = coop_service(g)) qv::accept_multiplayer_card_commit(g, *s, payload);
  }
};

class OnlineRoundHooks final : public CoopRoundHooks {
 public:
  Task<void> submit_multiplayer_turn_ready(Game& g) override {
    if (SteamMultiplayerService* s = coop_service(g)) co_await qv::submit_multiplayer_turn_ready(g, *s);
  }
  void apply_shared_enemy_state(Game& g, const Value& state) override {
    qv::apply_shared_enemy_state(g, state);
  }
};

}  // namespace

void install_coop_combat(Game& g, SteamMultiplayerService& service) {
  static OnlineCardHooks card_hooks;
  static OnlineRoundHooks round_hooks;
  // Installing again for the same game replaces the service and puts the recovery owner back to 0.
  bindings()[&g] = Binding{Ref<SteamMultiplayerService>(&service), 0};
  set_coop_card_hooks(&card_hooks);
  set_coop_round_hooks(&round_hooks);
  g.hooks.process_multiplayer_combat_watchdog = [](Game& game, double delta) {
    if (SteamMultiplayerService* s = coop_service(game)) process_multiplayer_combat_watchdog(game, *s, delta);
  };
}

SteamMultiplayerService* coop_service(const Game& g) {
  auto& map = bindings();
  auto it = map.find(&g);
  if (it == map.end()) return nullptr;
  SteamMultiplayerService* s = it->second.service.get();
  // The first lookup that meets a freed service removes the entry, so later lookups end at the
  // missing entry above.
  if (!s) map.erase(it);
  return s;
}

SteamId coop_recovery_owner(const Game& g) {
  if (!coop_service(g)) return 0;
  // The check above has proved that the entry exists, so operator[] cannot add an empty one here.
  // The setter relies on the same order.
  return bindings()[&g].recovery_owner;
}

void set_coop_recovery_owner(const Game& g, SteamId owner) {
  if (coop_service(g)) bindings()[&g].recovery_owner = owner;
}

void coop_after_seconds(SteamMultiplayerService& s, double seconds, std::function<void()> fn) {
  SceneTree* tree = s.get_tree();
  // Without a scene tree nothing is scheduled: fn is dropped and never runs.
  if (!tree) return;
  TimerOptions opts;
  opts.kind = TimeKind::real;
  opts.owner = &s;
  tree->create_timer(seconds, opts)->timeout.connect(std::move(fn));
}

}  // namespace qv

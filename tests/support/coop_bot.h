#pragma once
// A seeded player for co-op runs in the in-process harness, one per member. Whenever its member's
// combat input is free it plays a random affordable card or ends its turn, and it can also send
// forged messages: kinds only the host may send, stamped (as every message is) with its own id.
// Honest members must drop every forgery.
//
//   CoopBot bot(member, seed);
//   for (...) { bot.step(); harness.pump(); }

#include <cstdint>
#include <string>
#include <vector>

#include "combat/card_play.h"
#include "combat/card_rules.h"
#include "combat/expansion_resources.h"
#include "combat/shared_enemy_state.h"
#include "combat/turn_cycle.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/multiplayer_card_queue.h"
#include "core/rng.h"
#include "online/coop_combat_sync.h"
#include "platform/task.h"
#include "support/coop_harness.h"

namespace qv::test {

class CoopBot {
 public:
  struct Options {
    double end_turn_chance = 0.2;  // ends the turn though a card is affordable
    double forge_chance = 0.0;     // a step sends a forgery instead (never on the host)
    size_t queue_depth = 1;        // plays of its own it keeps queued at most
  };
  enum class Act { none, play, end_turn, forged };

  CoopBot(CoopMember& member, uint64_t seed) : CoopBot(member, seed, Options{}) {}
  CoopBot(CoopMember& member, uint64_t seed, Options options) : m_(&member), rng_(seed), options_(options) {}

  // The member may act on its combat: combat screen, input open, no choice pending, its turn not
  // ended and not fallen.
  bool input_free() const {
    const Game& g = m_->game;
    return g.shell.current_screen == ScreenId::combat && g.run.run_active && !g.combat.combat_animating &&
           g.combat.pending_combat_choice.empty() && !g.multiplayer.multiplayer_local_turn_ready &&
           !g.multiplayer.multiplayer_player_defeated && g.combat.enemy_hp > 0;
  }

  // Hand indices of the cards it could pay for now.
  std::vector<int64_t> affordable() const {
    const Game& g = m_->game;
    std::vector<int64_t> out;
    for (size_t i = 0; i < g.combat.hand.size(); ++i) {
      const Value card = combat_card_value(g, g.combat.hand[i]);
      if (card_play_cost(g, card) > g.combat.player_energy) continue;
      if (!can_pay_expansion_resource_cost(g, card) || !can_pay_merchant_money_cost(g, card)) continue;
      out.push_back(static_cast<int64_t>(i));
    }
    return out;
  }

  // One decision.
  Act step() {
    Game& g = m_->game;
    if (options_.forge_chance > 0 && !m_->coop->is_host() && rng_.randf() < options_.forge_chance) {
      m_->coop->broadcast_game_message(forged_message());
      ++forgeries;
      return Act::forged;
    }
    if (!input_free()) return Act::none;
    if (const MultiplayerCardQueue* q = present_card_queue(g);
        q && q->local_entries.size() >= options_.queue_depth)
      return Act::none;
    const std::vector<int64_t> cards = affordable();
    if (cards.empty() || rng_.randf() < options_.end_turn_chance) {
      spawn(end_player_turn(g));
      ++ends;
      return Act::end_turn;
    }
    spawn(play_card(g, cards[rng_.bounded(static_cast<uint32_t>(cards.size()))]));
    ++plays;
    return Act::play;
  }

  // A message this member has no right to send, for the combat now running: a kind only the host
  // sends, naming another member where a kind names one. The enemy it carries is dead, so a forgery
  // that got through would show at once.
  static constexpr std::string_view FORGED_KINDS[] = {
      "combat_begin",     "card_lock_grant", "card_commit",  "card_unlock",   "card_queue",
      "card_action_wait", "enemy_phase",     "round_commit", "combat_defeat",
  };
  Value forged_message() { return forged_message(FORGED_KINDS[rng_.bounded(std::size(FORGED_KINDS))]); }
  Value forged_message(std::string_view kind) {
    const Game& g = m_->game;
    Value state = capture_shared_enemy_state(g);
    state["enemy_hp"] = 0;
    const SteamId victim = another_member();
    Value p = Value::object();
    p["kind"] = kind;
    p["combat_id"] = g.multiplayer.multiplayer_combat_id;
    p["request_id"] = rng_.randi_range(1, 20);
    p["owner_id"] = std::to_string(victim);
    p["action_order"] = rng_.randi_range(1, 1000);
    p["round"] = g.combat.enemy_turn;
    p["enemy_state"] = state;
    p["enemy_delta"] = multiplayer_enemy_delta(capture_shared_enemy_state(g), state);
    return p;
  }
  // Sends one forgery of `kind` now.
  void forge(std::string_view kind) {
    m_->coop->broadcast_game_message(forged_message(kind));
    ++forgeries;
  }

  int plays = 0;
  int ends = 0;
  int forgeries = 0;

 private:
  SteamId another_member() const {
    for (const LobbyMember& lm : m_->coop->members)
      if (lm.steam_id != m_->coop->local_steam_id()) return lm.steam_id;
    return m_->coop->local_steam_id();
  }

  CoopMember* m_;
  Rng rng_;
  Options options_;
};

}  // namespace qv::test

#pragma once
// A party of whole games in one co-op combat against one origami hound, on one in-process network,
// for the round protocol. Every member's round messages are recorded as delivered, and a member
// can be told to leave some round kinds alone (a scripted member: the test then sends its
// messages for it, or a lost message is modelled); other kinds can be lost the same way.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "combat/combat_page.h"
#include "combat/combat_start.h"
#include "combat/enemy_party.h"
#include "combat/shared_enemy_state.h"
#include "combat/turn_cycle.h"
#include "online/coop_rounds.h"
#include "online/wire_encoding.h"
#include "support/coop_harness.h"

namespace qv::test {

inline bool is_round_kind(const std::string& kind) {
  return kind == "turn_ready" || kind == "enemy_phase" || kind == "round_result" || kind == "round_commit" ||
         kind == "combat_defeat";
}

// Who plays first in the next round, for tests that run once with each.
struct FirstPlayer {
  const char* name;
  size_t player;  // member index
};
inline constexpr FirstPlayer FIRST_PLAYERS[] = {{"the host plays", 0}, {"the other guest plays", 2}};

struct RoundParty {
  struct Seen {
    SteamId from;
    Value payload;
  };

  CoopHarness h;
  std::vector<CoopMember*> members;
  std::map<const CoopMember*, std::vector<Seen>> seen;
  std::map<const CoopMember*, std::set<std::string>> muted;
  // Called after a member took a round message: lets a test change that member's own copy of the
  // combat at a chosen point.
  std::map<const CoopMember*, std::function<void(const Value&)>> after;

  // `n` members (the first hosts) in a started co-op run, each on the combat screen of the same
  // combat, input free, against a hound whose every turn is an attack of `attack`.
  explicit RoundParty(int n, int64_t attack = 5) {
    CoopMember& host = h.add("host");
    EXPECT_TRUE(host.coop->create_public_lobby());
    h.pump(4);
    members.push_back(&host);
    for (int i = 1; i < n; ++i) {
      CoopMember& m = h.add("guest" + std::to_string(i));
      EXPECT_TRUE(m.coop->join_lobby(host.coop->lobby_id));
      h.pump(6);
      members.push_back(&m);
    }
    for (CoopMember* m : members) m->coop->set_local_ready(true);
    h.pump(4);
    EXPECT_TRUE(host.coop->start_lobby_game());
    EXPECT_TRUE(h.pump_until([&] {
      for (CoopMember* m : members)
        if (!m->game.run.run_active || !is_multiplayer(m->game)) return false;
      return true;
    }));
    for (CoopMember* m : members) route(*m);
    for (CoopMember* m : members) spawn(start_combat(m->game, "combat"));
    // The combat-start handshake, where there is one, ends first.
    EXPECT_TRUE(h.pump_until([&] {
      for (CoopMember* m : members)
        if (m->game.multiplayer.multiplayer_combat_syncing) return false;
      return true;
    }));
    for (CoopMember* m : members) {
      Game& g = m->game;
      initialize_enemy_party(g, {"origami_hound"});
      set_attack(*m, attack);
      MultiplayerState& mp = g.multiplayer;
      if (!mp.multiplayer_combat_authoritative_started) {
        mp.multiplayer_combat_id = 1;
        mp.multiplayer_combat_syncing = false;
        mp.multiplayer_combat_authoritative_started = true;
      }
      mp.multiplayer_sync_status.clear();
      g.combat.combat_animating = false;
      render_combat(g);
    }
  }

  CoopMember& host() { return *members.front(); }
  SteamId id(const CoopMember& m) const { return m.coop->local_steam_id(); }

  static void set_attack(CoopMember& m, int64_t attack) {
    m.game.combat.enemy["pattern"] = Value::array({Value{{"kind", "attack"}, {"value", attack}}});
  }

  // Round kinds go to the rounds (unless muted at that member); everything else as before.
  void route(CoopMember& m) {
    auto previous = m.coop->handlers.game_message_received;
    CoopMember* raw = &m;
    m.coop->handlers.game_message_received = [this, raw, previous](SteamId from, const Value& payload) {
      const std::string kind = wire_text(payload, "kind");
      if (!is_round_kind(kind)) {
        // Other kinds can be lost too (a card message never reaching this member).
        if (previous && !muted[raw].count(kind)) previous(from, payload);
        return;
      }
      seen[raw].push_back({from, payload});
      if (muted[raw].count(kind)) return;
      handle_multiplayer_round_message(raw->game, *raw->coop, from, payload);
      if (auto it = after.find(raw); it != after.end() && it->second) it->second(payload);
    };
  }

  void end_turn(CoopMember& m) { spawn(end_player_turn(m.game)); }

  // Every member ends turn 1; true once `player` has its next turn, input free, the round done.
  bool everyone_ends_the_first_turn(CoopMember& player) {
    for (CoopMember* m : members) end_turn(*m);
    return h.pump_until([&] {
      return player.game.combat.enemy_turn == 1 &&
             !player.game.multiplayer.multiplayer_resolving_enemy_round &&
             !player.game.combat.combat_animating;
    });
  }

  // The round messages of `kind` that reached `m` (from `from` when given).
  std::vector<Value> got(const CoopMember& m, std::string_view kind, SteamId from = 0) {
    std::vector<Value> out;
    for (const Seen& s : seen[&m])
      if (wire_text(s.payload, "kind") == kind && (from == 0 || s.from == from)) out.push_back(s.payload);
    return out;
  }
  std::vector<std::string> kinds(const CoopMember& m) {
    std::vector<std::string> out;
    for (const Seen& s : seen[&m]) out.push_back(wire_text(s.payload, "kind"));
    return out;
  }

  // A round message as the member's own game would build it, sent by that member.
  void send(CoopMember& from, Value payload) {
    payload["combat_id"] = from.game.multiplayer.multiplayer_combat_id;
    EXPECT_TRUE(from.coop->broadcast_game_message(payload));
  }

  // Until no member waits on a round any more.
  bool settle(double max_seconds = 10.0) {
    return h.pump_until(
        [&] {
          for (CoopMember* m : members)
            if (m->coop->is_in_lobby() && m->game.multiplayer.multiplayer_local_turn_ready) return false;
          return true;
        },
        max_seconds);
  }

  // What must agree between members: the shared enemy, its turn counter among it.
  static Value shared(const CoopMember& m) { return capture_shared_enemy_state(m.game); }
};

}  // namespace qv::test

/*
 * Plays cards over the co-op lock protocol with several games in one process, advanced together
 * one frame at a time. A test calls begin() first, which fills the party and starts the message
 * record, then play() and the run functions. A pressed card becomes an entry that enqueue()
 * broadcasts as a lock request; prepare_grant() finds the card again when the lock is granted,
 * execute() plays it and retire() drops the entry. One TestCardQueue serves all members, keeping a
 * separate Local for each Game.
 */
#pragma once
// A co-op combat of one to three members on the in-process network, for the card protocol: every
// member on the combat page with the same enemy and a known hand, a stand-in co-op card queue that
// queues, re-resolves and plays the cards the way the combat screen's queue does, and a record of
// every card message each member received.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "combat/card_play.h"
#include "combat/card_rules.h"
#include "combat/combat_start.h"
#include "combat/shared_enemy_state.h"
#include "online/coop_card_transactions.h"
#include "online/coop_session.h"
#include "online/wire_encoding.h"
#include "support/coop_harness.h"
#include "support/coop_party.h"

namespace qv::test {

// The co-op queue's operations as the combat screen's queue does them, on plain lists: hand cards
// are found again by a stamp, so a queued card keeps its place when an earlier one leaves.
class TestCardQueue : public CoopCardQueueCalls {
 public:
  // uid is the stamp that ties the entry to its card. hand_index is where the card lay when it was
  // queued, and serves only as a fallback once the stamp is no longer found. cost is likewise the
  // cost at queueing time.
  struct Entry {
    int64_t request_id = 0;
    int64_t uid = 0;
    int64_t hand_index = -1;
    int64_t cost = 0;
    Value card_entry = Value::object();
    std::string card_name;
    NodeHandle node{};
  };
  // One member's queue, with its head at the front of entries. held, played and cancelled only
  // ever grow here, so a test can read them as a history.
  struct Local {
    std::vector<Entry> entries;
    Value observed = Value::object();
    int64_t next_uid = 0;
    bool hold = false;  // a granted play waits (a long follow-up choice) instead of being played
    std::vector<int64_t> held;
    std::vector<int64_t> played;
    std::vector<int64_t> cancelled;
  };

  // Registers this object for the whole process until it is destroyed. Copying is disabled because
  // the registration points at this one object.
  TestCardQueue() { set_coop_card_queue_calls(this); }
  ~TestCardQueue() override { set_coop_card_queue_calls(nullptr); }
  TestCardQueue(const TestCardQueue&) = delete;
  TestCardQueue& operator=(const TestCardQueue&) = delete;

  std::map<const Game*, Local> state;
  // Creates the member's Local on first use. References into a std::map survive later insertions,
  // so callers may hold on to the result.
  Local& of(const Game& g) { return state[&g]; }

  // Gives the card's present place, or -1 once it has left the hand. With stamps 1 and 2 at places
  // 0 and 1, playing the first card makes stamp 2 resolve to 0.
  int64_t resolve(Game& g, const Entry& e) {
    auto& hand = g.combat.hand;
    for (size_t i = 0; i < hand.size(); ++i)
      if (get_int(hand[i], "_test_uid") == e.uid) return static_cast<int64_t>(i);
    return -1;
  }
  // The pointer leads into a vector, so it must not be used after entries are added or erased.
  Entry* find(Game& g, int64_t request) {
    for (Entry& e : of(g).entries)
      if (e.request_id == request) return &e;
    return nullptr;
  }
  Value request_payload(Game& g, const Entry& e) {
    Value p = Value::object();
    p["kind"] = "card_lock_request";
    p["combat_id"] = g.multiplayer.multiplayer_combat_id;
    p["request_id"] = e.request_id;
    const int64_t at = resolve(g, e);
    p["hand_index"] = at >= 0 ? at : e.hand_index;
    // Only a predecessor still queued here.
    int64_t after = 0;
    // Stops at the entry itself, leaving the one just before it: with 4, 5 and 6 queued, request 6
    // names 5 and request 4 names 0, for none.
    for (const Entry& other : of(g).entries) {
      if (other.request_id == e.request_id) break;
      after = other.request_id;
    }
    p["after_request"] = after;
    p["card_entry"] = e.card_entry;
    p["play_cost"] = e.cost;
    return p;
  }
  // Makes the entry the member's current request and copies its card into the pending fields.
  void select(Game& g, const Entry& e) {
    MultiplayerState& m = g.multiplayer;
    m.multiplayer_current_action_request = e.request_id;
    const int64_t at = resolve(g, e);
    m.multiplayer_pending_card_index = at >= 0 ? at : e.hand_index;
    m.multiplayer_pending_card_record = Value{{"card_id", get_string(e.card_entry, "id")},
                                              {"card_name", e.card_name},
                                              {"card_upgraded", get_bool(e.card_entry, "upgraded")}};
  }
  // Records and announces the cancel, but leaves the entry queued; retire() is what removes it.
  void cancel(Game& g, int64_t request) {
    of(g).cancelled.push_back(request);
    Value p = Value::object();
    p["kind"] = "card_lock_cancel";
    p["combat_id"] = g.multiplayer.multiplayer_combat_id;
    p["request_id"] = request;
    if (SteamMultiplayerService* s = coop_service(g)) s->broadcast_game_message(p);
  }

  void enqueue(Game& g, int64_t index, NodeHandle node) override {
    SteamMultiplayerService* s = coop_service(g);
    auto& hand = g.combat.hand;
    if (!s || index < 0 || index >= static_cast<int64_t>(hand.size())) return;
    Local& l = of(g);
    Value& card = hand[static_cast<size_t>(index)];
    // Stamps start at 1, so 0 or less means not stamped yet. A card keeps the stamp it already
    // has.
    if (get_int(card, "_test_uid") <= 0) card["_test_uid"] = ++l.next_uid;
    Entry e;
    e.request_id = ++g.multiplayer.multiplayer_action_request_counter;
    e.uid = get_int(card, "_test_uid");
    e.hand_index = index;
    const Value rules_card = combat_card_value(g, card);
    // The cost comes from the full rules card, while the entry sent to the others carries just the
    // id and the upgrade flag.
    e.cost = card_play_cost(g, rules_card);
    e.card_entry = Value{{"id", get_string(card, "id")}, {"upgraded", get_bool(card, "upgraded")}};
    e.card_name = get_string(rules_card, "name");
    e.node = node;
    l.entries.push_back(e);
    select_head_if_idle(g);
    g.combat.combat_animating = true;
    // Feedback starts at once only if this card became the current request and no card action is
    // active. A card queued behind another waits for its grant.
    if (g.multiplayer.multiplayer_current_action_request == e.request_id &&
        !g.multiplayer.multiplayer_card_action_active)
      begin_multiplayer_card_feedback(g, *s, node, rules_card, e.cost);
    s->broadcast_game_message(request_payload(g, e));
  }
  // Request 0 means none is current, so a request already under way is never replaced here.
  void select_head_if_idle(Game& g) override {
    Local& l = of(g);
    if (g.multiplayer.multiplayer_current_action_request == 0 && !l.entries.empty())
      select(g, l.entries.front());
  }
  // Has three outcomes: the grant unchanged if the request is not queued here, an empty object if
  // the card has left the hand and was cancelled, or a copy with hand_index set to the card's
  // present place.
  Value prepare_grant(Game& g, const Value& grant) override {
    MultiplayerState& m = g.multiplayer;
    SteamMultiplayerService* s = coop_service(g);
    Entry* e = find(g, wire_int(grant, "request_id"));
    if (!e || !s) return grant;
    const int64_t at = resolve(g, *e);
    if (at < 0) {
      cancel(g, e->request_id);
      return Value::object();
    }
    const Value previous = grant.value("previous_action", Value::object());
    // True when this member's last card is still current, its result is still pending, and the
    // grant for the next card names it as the action before. The grant then stands in for the
    // missing commit, which is applied with the grant's enemy state before the next card is
    // selected.
    if (e->request_id != m.multiplayer_current_action_request &&
        !m.multiplayer_last_card_result_payload.empty() &&
        wire_int(previous, "owner_id") == s->local_steam_id() &&
        wire_int(previous, "request_id") == m.multiplayer_current_action_request) {
      Value commit = previous;
      commit["enemy_state"] = grant.value("enemy_state", Value::object());
      accept_multiplayer_card_commit(g, *s, commit);
    }
    m.multiplayer_last_card_result_payload = Value::object();
    // Looked up again and copied, since a retire() during the commit erases from the vector and e
    // could no longer be relied on.
    const Entry chosen = *find(g, wire_int(grant, "request_id"));
    select(g, chosen);
    m.multiplayer_pending_card_feedback = true;
    m.multiplayer_pending_card_feedback_request = chosen.request_id;
    Value out = grant;
    out["hand_index"] = at;
    return out;
  }
  // Acts only on the current request while a card action is active, so a late or repeated call for
  // another request does nothing.
  void execute(Game& g, int64_t request) override {
    MultiplayerState& m = g.multiplayer;
    if (!m.multiplayer_card_action_active || m.multiplayer_current_action_request != request) return;
    Entry* e = find(g, request);
    const int64_t at = e ? resolve(g, *e) : m.multiplayer_pending_card_index;
    if (at < 0 || at >= static_cast<int64_t>(g.combat.hand.size())) {
      cancel(g, request);
      return;
    }
    const Value card = combat_card_value(g, g.combat.hand[static_cast<size_t>(at)]);
    // Checked against the energy left now, because cards played since this one was queued may have
    // used it up.
    if (card_play_cost(g, card) > g.combat.player_energy) {
      cancel(g, request);
      return;
    }
    Local& l = of(g);
    // Comes after the checks, so a held request is one that could have been played. Nothing here
    // plays it later.
    if (l.hold) {
      l.held.push_back(request);
      return;
    }
    l.played.push_back(request);
    g.combat.combat_animating = false;
    // The last argument is true for a queued card whose turn has come; play() passes false for a
    // fresh press.
    spawn(play_card(g, at, e ? e->node : NodeHandle{}, true));
  }
  void retire(Game& g, int64_t owner, int64_t request) override {
    Local& l = of(g);
    // Owner and request are compared together, because each member counts its own requests and the
    // same number can occur for several owners.
    if (wire_int(l.observed, "owner_id") == owner && wire_int(l.observed, "request_id") == request)
      l.observed = Value::object();
    SteamMultiplayerService* s = coop_service(g);
    if (!s || owner != s->local_steam_id()) return;
    // Reached only for this member's own requests; another member's request 1 must not remove the
    // local one.
    std::erase_if(l.entries, [&](const Entry& e) { return e.request_id == request; });
  }
  void observe_grant(Game& g, const Value& grant) override { of(g).observed = grant; }

  // The queue's re-send every 1.4 s: every local request but the one whose lock this member holds.
  void resend(Game& g) {
    SteamMultiplayerService* s = coop_service(g);
    if (!s) return;
    const MultiplayerState& m = g.multiplayer;
    for (const Entry& e : of(g).entries) {
      // Both halves are needed: another owner holding the lock under the same request number must
      // not silence the local request.
      if (m.multiplayer_host_action_owner == s->local_steam_id() &&
          m.multiplayer_host_action_request == e.request_id)
        continue;
      s->broadcast_game_message(request_payload(g, e));
    }
  }
};

struct CardMessage {
  SteamId from = 0;
  std::string kind;
  Value payload;
  uint64_t at_ms = 0;  // the game clock's
};

class CoopCardFixture : public ::testing::Test {
 protected:
  CoopHarness h;
  TestCardQueue queue;
  // Plain pointers to members owned by the harness, in joining order with the host first.
  std::vector<CoopMember*> party;
  std::map<const CoopMember*, std::vector<CardMessage>> received;
  std::set<const CoopMember*> frozen;  // these members stop running (a process that hangs)
  double resend_elapsed = 0;

  // A started co-op run of `n` members, each on the combat page with the host's enemy, three
  // energy and the hand `hand`.
  void begin(int n, const std::vector<std::string>& hand = {"strike", "strike", "strike", "defend"}) {
    std::vector<std::string> names = {"host"};
    for (int i = 1; i < n; ++i) names.push_back("guest" + std::to_string(i));
    bool ok = false;
    party = start_coop_party(h, names, ok);
    // A failed ASSERT leaves only begin(), not the test that called it, and the steps below are
    // then skipped.
    ASSERT_TRUE(ok);
    CoopMember& host = *party.front();
    for (CoopMember* m : party) spawn(start_combat(m->game, "combat"));
    h.pump(30);
    // Requests carry the combat id, so all members get the same one: the host's, or 1 if the host
    // has no positive id.
    const int64_t combat_id =
        host.game.multiplayer.multiplayer_combat_id > 0 ? host.game.multiplayer.multiplayer_combat_id : 1;
    // Captured once from the host and then applied to everyone, so all members start from the same
    // enemy.
    const Value enemy = capture_shared_enemy_state(host.game);
    for (CoopMember* m : party) {
      Game& g = m->game;
      MultiplayerState& mp = g.multiplayer;
      mp.multiplayer_combat_id = combat_id;
      // Sets by hand the state of a combat that has finished syncing.
      mp.multiplayer_combat_syncing = false;
      mp.multiplayer_combat_authoritative_started = true;
      mp.multiplayer_sync_status.clear();
      apply_shared_enemy_state(g, enemy);
      g.combat.player_energy = 3;
      g.combat.hand.clear();
      for (const std::string& id : hand) g.combat.hand.push_back(Value{{"id", id}, {"upgraded", false}});
      g.combat.combat_animating = false;
      m->show(ScreenId::combat);
      CoopMember* raw = m;
      m->coop->game_message_received.connect([this, raw](SteamId from, Value p) {
        const std::string kind = wire_text(p, "kind");
        // A prefix test at position 0, so kinds that merely contain "card_" are left out.
        // Listening begins at the end of the setup, so earlier messages are not recorded.
        if (kind.rfind("card_", 0) == 0) received[raw].push_back({from, kind, p, ticks_msec()});
      });
    }
  }

  CoopMember& host() { return *party.at(0); }
  CoopMember& guest(size_t i = 1) { return *party.at(i); }
  SteamId id(const CoopMember& m) const { return m.coop->local_steam_id(); }

  // One frame of every running member; the queue re-sends every 1.4 s.
  void step() {
    // Clock and network move before any member runs, so all members see the same time in a frame.
    // For a frozen member only its own tree and its re-sends stop; the network goes on.
    h.clock.advance_seconds(CoopHarness::kDelta);
    h.net.advance(CoopHarness::kDelta);
    for (auto& m : h.members)
      if (!frozen.contains(m.get())) m->tree->step_frame(CoopHarness::kDelta);
    resend_elapsed += CoopHarness::kDelta;
    if (resend_elapsed >= 1.4) {
      resend_elapsed = 0;
      for (CoopMember* m : party)
        if (!frozen.contains(m)) queue.resend(m->game);
    }
  }
  void run_seconds(double s) {
    for (double t = 0; t < s; t += CoopHarness::kDelta) step();
  }
  bool run_until(const std::function<bool()>& done, double max_seconds = 10) {
    for (double t = 0; t < max_seconds; t += CoopHarness::kDelta) {
      // Tested before the first step, so a condition that already holds costs no frame, and once
      // more after the last one.
      if (done()) return true;
      step();
    }
    return done();
  }

  // The member presses a hand card, as the combat page would.
  void play(CoopMember& m, int64_t index) { spawn(play_card(m.game, index, NodeHandle{}, false)); }

  // Messages of one kind a member received, in order.
  std::vector<CardMessage> got(const CoopMember& m, std::string_view kind) {
    std::vector<CardMessage> out;
    for (const CardMessage& c : received[&m])
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  // Owner 0 means that, as far as this member knows, nobody holds the lock.
  bool lock_free(const CoopMember& m) const { return m.game.multiplayer.multiplayer_host_action_owner == 0; }
  bool logged(const CoopMember& m, const CoopMember& owner, int64_t request) const {
    // The key is owner and request joined by a colon: request 3 of owner 42 is "42:3".
    return m.game.multiplayer.multiplayer_logged_card_actions.contains(std::to_string(id(owner)) + ":" +
                                                                       std::to_string(request));
  }
  // True once every member, frozen ones included, sees a free lock and has no current request of
  // its own.
  bool settled() {
    for (CoopMember* m : party)
      if (!lock_free(*m) || m->game.multiplayer.multiplayer_current_action_request != 0) return false;
    return true;
  }
};

}  // namespace qv::test

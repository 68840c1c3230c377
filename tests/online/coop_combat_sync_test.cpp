// The co-op combat start over members that each run a whole game on one in-process network: the
// handshake that fixes the enemy everybody begins from, its re-sends and fallback, and who may
// send what to the combat's dispatcher.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/shared_enemy_state.h"
#include "online/coop_combat_fixture.h"
#include "online/coop_combat_sync.h"
#include "online/coop_session.h"
#include "support/coop_bot.h"

namespace qv::test {
namespace {

constexpr int64_t kRow = 3;

std::vector<CoopMember*> party(CoopHarness& h, int n) {
  return coop_party(h, n);
}
void fight(CoopMember& m) {
  coop_fight(m, kRow);
}

// Messages the transport delivers to `to` that `lost` picks never reach its handler.
void lose_at(CoopMember& to, std::function<bool(SteamId, const Value&)> lost) {
  auto inner = to.coop->handlers.game_message_received;
  to.coop->handlers.game_message_received = [inner, lost](SteamId from, const Value& payload) {
    if (!lost(from, payload) && inner) inner(from, payload);
  };
}

bool is_kind(const Value& payload, std::string_view kind) {
  return get_string(payload, "kind") == kind;
}
bool started(const CoopMember& m) {
  return coop_started(m);
}
bool syncing(const CoopMember& m) {
  return m.game.multiplayer.multiplayer_combat_syncing;
}
SteamId id(const CoopMember& m) {
  return m.coop->local_steam_id();
}

// Frames pumped until `done`, as seconds (at most `limit`).
double seconds_until(CoopHarness& h, const std::function<bool()>& done, double limit) {
  int frames = 0;
  while (!done() && frames * CoopHarness::kDelta < limit) {
    h.pump();
    ++frames;
  }
  return frames * CoopHarness::kDelta;
}

Value message(std::string_view kind, const Value& state, int64_t combat_id = kRow) {
  return {{"kind", kind}, {"combat_id", combat_id}, {"enemy_state", state}};
}

constexpr double kSyncWindow = MULTIPLAYER_COMBAT_SYNC_TRIES * MULTIPLAYER_COMBAT_SYNC_INTERVAL;  // 3.6 s
constexpr double kHostBegins =
    MULTIPLAYER_COMBAT_HOST_BEGIN_TRY * MULTIPLAYER_COMBAT_SYNC_INTERVAL;  // 1.35 s

TEST(CoopCombatSync, ALobbyOfOneBeginsInsideTheCall) {
  CoopHarness h;
  std::vector<CoopMember*> p = party(h, 2);
  CoopMember& host = *p[0];
  p[1]->coop->leave_lobby();
  ASSERT_TRUE(h.pump_until([&] { return host.coop->member_count() == 1; }));

  fight(host);
  const MultiplayerState& m = host.game.multiplayer;
  EXPECT_TRUE(started(host));
  EXPECT_FALSE(syncing(host));
  EXPECT_EQ(m.multiplayer_sync_status, "");
  EXPECT_FALSE(host.game.combat.combat_animating);
  EXPECT_EQ(m.multiplayer_combat_id, kRow);
  // Its own combat-start effects are the whole merge.
  EXPECT_EQ(host.game.combat.enemy_burn, 2);
  EXPECT_EQ(get_int(host.game.combat.multiplayer_combat_base_state, "enemy_burn", -1), 0);
}

// Three witches each burn the enemy by 2 at the start: all three reports make 6; when one member's
// reports never reach the host, the host begins at its third try with the other two, and every
// member, that one included, starts from 4.
TEST(CoopCombatSync, TheStartMergesTheReportsThatArrived) {
  struct Case {
    const char* name;
    bool lose_one;
    int64_t burn;
  };
  for (const Case k : {Case{"all arrive", false, 6}, Case{"one never arrives", true, 4}}) {
    SCOPED_TRACE(k.name);
    CoopHarness h;
    std::vector<CoopMember*> p = party(h, 3);
    CoopMember& host = *p[0];
    const SteamId lost = id(*p[2]);
    if (k.lose_one)
      lose_at(host, [&](SteamId from, const Value& m) { return from == lost && is_kind(m, "combat_ready"); });
    for (CoopMember* m : p) fight(*m);
    for (CoopMember* m : p) {
      EXPECT_TRUE(syncing(*m));
      EXPECT_TRUE(m->game.combat.combat_animating);
      EXPECT_EQ(m->game.multiplayer.multiplayer_sync_status, MULTIPLAYER_SYNC_STATUS_SYNCING);
    }

    const double took = seconds_until(
        h, [&] { return started(*p[0]) && started(*p[1]) && started(*p[2]); }, kSyncWindow);
    if (k.lose_one) {
      EXPECT_GE(took, kHostBegins - CoopHarness::kDelta);
    } else {
      EXPECT_LT(took, kHostBegins);
    }
    for (CoopMember* m : p) {
      EXPECT_TRUE(started(*m));
      EXPECT_EQ(m->game.combat.enemy_burn, k.burn);
      EXPECT_EQ(m->game.multiplayer.multiplayer_sync_status, "");
      EXPECT_FALSE(m->game.combat.combat_animating);
    }
    EXPECT_EQ(host.game.multiplayer.multiplayer_combat_ready_states.size(), k.lose_one ? 2u : 3u);
  }
}

TEST(CoopCombatSync, ALostReportIsSentAgainAndALateOneIsIgnored) {
  CoopHarness h;
  std::vector<CoopMember*> p = party(h, 2);
  CoopMember& host = *p[0];
  CoopMember& guest = *p[1];
  int lost = 0;
  lose_at(host, [&](SteamId from, const Value& m) {
    return from == id(guest) && is_kind(m, "combat_ready") && lost++ == 0;
  });
  fight(host);
  fight(guest);
  const double took = seconds_until(
      h, [&] { return started(host) && started(guest); }, kSyncWindow);
  // The re-sent report made it before the host's third try, so both burns are in.
  EXPECT_GE(lost, 1);
  EXPECT_LT(took, kHostBegins);
  EXPECT_EQ(host.game.combat.enemy_burn, 4);
  EXPECT_EQ(guest.game.combat.enemy_burn, 4);

  // A report after the begin changes nothing and begins nothing again.
  int begins = 0;
  lose_at(guest, [&](SteamId, const Value& m) {
    begins += is_kind(m, "combat_begin");
    return false;
  });
  const Value kept = host.game.multiplayer.multiplayer_combat_ready_states;
  Value state = capture_shared_enemy_state(guest.game);
  state["enemy_burn"] = 12;
  handle_multiplayer_combat_message(host.game, *host.coop, id(guest), message("combat_ready", state));
  h.pump_seconds(1.0);
  EXPECT_EQ(host.game.multiplayer.multiplayer_combat_ready_states, kept);
  EXPECT_EQ(host.game.combat.enemy_burn, 4);
  EXPECT_EQ(begins, 0);
}

TEST(CoopCombatSync, AGuestWithoutABeginPlaysOnAloneAndALateBeginStillApplies) {
  CoopHarness h;
  std::vector<CoopMember*> p = party(h, 2);
  CoopMember& host = *p[0];
  CoopMember& guest = *p[1];
  Value held;
  lose_at(guest, [&](SteamId, const Value& m) {
    if (!is_kind(m, "combat_begin")) return false;
    held = m;
    return true;
  });
  fight(host);
  fight(guest);

  // 8 tries 0.45 s apart, then the guest plays on its own enemy with the delay shown.
  const double took = seconds_until(
      h, [&] { return !syncing(guest); }, kSyncWindow + 1.0);
  EXPECT_GE(took, kSyncWindow - CoopHarness::kDelta);
  EXPECT_LE(took, kSyncWindow + 8 * CoopHarness::kDelta);
  ASSERT_TRUE(started(host));
  ASSERT_TRUE(held.is_object());
  const MultiplayerState& m = guest.game.multiplayer;
  EXPECT_FALSE(started(guest));
  EXPECT_EQ(m.multiplayer_sync_status, MULTIPLAYER_SYNC_STATUS_FALLBACK);
  EXPECT_FALSE(guest.game.combat.combat_animating);
  EXPECT_EQ(guest.game.combat.enemy_burn, 2);  // its own witch only

  // A begin is not taken by a member that has left the fight's page.
  guest.game.shell.current_screen = ScreenId::reward;
  handle_multiplayer_combat_message(guest.game, *guest.coop, id(host), held);
  EXPECT_FALSE(started(guest));
  EXPECT_EQ(guest.game.shell.current_screen, ScreenId::reward);
  guest.game.shell.current_screen = ScreenId::combat;

  // The begin arrives late after all: the merged enemy replaces the local one.
  guest.game.combat.enemy_hp -= 5;
  handle_multiplayer_combat_message(guest.game, *guest.coop, id(host), held);
  EXPECT_TRUE(started(guest));
  EXPECT_EQ(m.multiplayer_sync_status, "");
  EXPECT_EQ(guest.game.combat.enemy_burn, 4);
  EXPECT_EQ(guest.game.combat.enemy_hp, host.game.combat.enemy_hp);
  // Once started, another begin is not taken.
  Value again = held;
  again["enemy_state"]["enemy_burn"] = 9;
  handle_multiplayer_combat_message(guest.game, *guest.coop, id(host), again);
  EXPECT_EQ(guest.game.combat.enemy_burn, 4);
}

// The host grants and commits plays only once it has begun, so its first play reaching a guest
// that still waits for the begin (or plays on alone after it) stands for the begin: the guest goes
// on from that play's enemy, and the begin, when it comes late, takes nothing back.
TEST(CoopCombatSync, AHostPlayStandsForABeginStillOnItsWay) {
  struct Case {
    const char* name;
    double wait;  // before the host plays
  };
  const Case cases[] = {{"while the guest waits", 0.2}, {"after the guest fell back", kSyncWindow + 0.5}};
  for (const Case& k : cases) {
    CoopHarness h;
    std::vector<CoopMember*> p = party(h, 2);
    CoopMember& host = *p[0];
    CoopMember& guest = *p[1];
    Value held;
    lose_at(guest, [&](SteamId, const Value& m) {
      if (!is_kind(m, "combat_begin")) return false;
      held = m;
      return true;
    });
    fight(host);
    fight(guest);
    ASSERT_TRUE(h.pump_until([&] { return started(host) && !host.game.combat.combat_animating; })) << k.name;
    h.pump_seconds(k.wait);
    ASSERT_FALSE(started(guest)) << k.name;
    ASSERT_TRUE(held.is_object()) << k.name;

    CoopBot bot(host, 3);
    const std::vector<int64_t> cards = bot.affordable();
    ASSERT_FALSE(cards.empty()) << k.name;
    spawn(play_card(host.game, cards.front()));
    const std::string key = std::to_string(id(host)) + ":1";
    ASSERT_TRUE(h.pump_until([&] {
      return guest.game.multiplayer.multiplayer_logged_card_actions.contains(key);
    })) << k.name;
    h.pump(3);
    EXPECT_TRUE(started(guest)) << k.name;
    EXPECT_FALSE(syncing(guest)) << k.name;
    EXPECT_EQ(guest.game.multiplayer.multiplayer_sync_status, "") << k.name;
    EXPECT_EQ(capture_shared_enemy_state(guest.game), capture_shared_enemy_state(host.game)) << k.name;

    handle_multiplayer_combat_message(guest.game, *guest.coop, id(host), held);
    EXPECT_EQ(capture_shared_enemy_state(guest.game), capture_shared_enemy_state(host.game)) << k.name;
  }
}

// Who may start the combat: only the followed owner, only for this combat, only a member, and only
// a record. Each forged begin reaches a guest that is still waiting and must leave it waiting.
TEST(CoopCombatSync, OnlyTheOwnerBeginsThisCombat) {
  CoopHarness h;
  std::vector<CoopMember*> p = party(h, 3);
  CoopMember& host = *p[0];
  CoopMember& guest = *p[1];
  CoopMember& other = *p[2];
  // The host never sees a report, so nobody starts before the forgeries are tried.
  lose_at(host, [](SteamId, const Value&) { return true; });
  for (CoopMember* m : p) fight(*m);
  Value state = capture_shared_enemy_state(guest.game);
  state["enemy_burn"] = 9;

  struct Case {
    const char* name;
    SteamId sender;
    Value payload;
  };
  const std::vector<Case> cases = {
      {"from a guest", id(other), message("combat_begin", state)},
      {"from the guest itself", id(guest), message("combat_begin", state)},
      {"another combat", id(host), message("combat_begin", state, kRow + 1)},
      {"no combat id", id(host), Value{{"kind", "combat_begin"}, {"enemy_state", state}}},
      {"a combat id as text of another", id(host), message("combat_begin", state, kRow - 1)},
      {"a non-member", 76561198999999999LL, message("combat_begin", state)},
      {"a state that is not a record", id(host), message("combat_begin", Value::array({state}))},
      {"a payload that is not a record", id(host), Value::array({"combat_begin"})},
      {"an unknown kind", id(host), message("combat_start", state)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    handle_multiplayer_combat_message(guest.game, *guest.coop, k.sender, k.payload);
    EXPECT_FALSE(started(guest));
    EXPECT_TRUE(syncing(guest));
    EXPECT_EQ(guest.game.combat.enemy_burn, 2);
  }
  // combat_ready is for the host alone.
  handle_multiplayer_combat_message(guest.game, *guest.coop, id(other), message("combat_ready", state));
  EXPECT_TRUE(guest.game.multiplayer.multiplayer_combat_ready_states.empty());

  // The owner's own begin, with the combat id as a real (a peer's copy), is taken.
  Value real_id = message("combat_begin", state);
  real_id["combat_id"] = static_cast<double>(kRow);
  handle_multiplayer_combat_message(guest.game, *guest.coop, id(host), real_id);
  EXPECT_TRUE(started(guest));
  EXPECT_EQ(guest.game.combat.enemy_burn, 9);
}

// The host stores only reports of its own enemy, under their stamped sender.
TEST(CoopCombatSync, TheHostKeepsReportsOfItsEnemyUnderTheirSender) {
  CoopHarness h;
  std::vector<CoopMember*> p = party(h, 3);
  CoopMember& host = *p[0];
  const SteamId self = id(host);
  lose_at(host, [self](SteamId from, const Value& m) { return from != self && is_kind(m, "combat_ready"); });
  fight(host);  // its own report is stored inside the send
  const Value& states = host.game.multiplayer.multiplayer_combat_ready_states;
  ASSERT_EQ(states.size(), 1u);
  EXPECT_TRUE(states.contains(std::to_string(id(host))));

  Value other_enemy = capture_shared_enemy_state(host.game);
  other_enemy["enemy_id"] = other_enemy["enemy_id"].get<std::string>() == "guard" ? "drifter" : "guard";
  handle_multiplayer_combat_message(host.game, *host.coop, id(*p[1]), message("combat_ready", other_enemy));
  EXPECT_EQ(states.size(), 1u);

  Value same = capture_shared_enemy_state(host.game);
  handle_multiplayer_combat_message(host.game, *host.coop, id(*p[1]), message("combat_ready", same));
  ASSERT_EQ(states.size(), 2u);
  EXPECT_TRUE(states.contains(std::to_string(id(*p[1]))));
  EXPECT_FALSE(started(host));
  // The last report completes the set and the host begins at once.
  handle_multiplayer_combat_message(host.game, *host.coop, id(*p[2]), message("combat_ready", same));
  EXPECT_TRUE(started(host));
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// The host leaves before anyone began: the member that takes over begins from the reports of the
// members still there, and the other takes its begin.
TEST(CoopCombatRecovery, TheHostLeavingDuringTheStart) {
  CoopHarness h;
  std::vector<CoopMember*> p = party(h, 3);
  CoopMember& host = *p[0];
  const SteamId old_host = id(host);
  for (CoopMember* m : {p[1], p[2]})
    lose_at(*m, [old_host](SteamId from, const Value& msg) {
      return from == old_host && is_kind(msg, "combat_begin");
    });
  for (CoopMember* m : p) fight(*m);
  host.coop->leave_lobby();
  ASSERT_TRUE(h.pump_until([&] { return started(*p[1]) && started(*p[2]); }, kSyncWindow));
  const SteamId new_host = p[1]->coop->lobby_owner_id;
  EXPECT_NE(new_host, old_host);
  for (CoopMember* m : {p[1], p[2]}) {
    EXPECT_EQ(m->coop->lobby_owner_id, new_host);
    EXPECT_EQ(m->game.combat.enemy_burn, 4);
    EXPECT_EQ(m->game.multiplayer.multiplayer_sync_status, "");
  }
}

// The host leaves mid-combat: the departed owner's lock is dropped, a card waiting for the lock is
// asked for again at the new host, the new owner is remembered, and a page locked with nothing in
// flight is freed.
TEST(CoopCombatRecovery, TheHostLeavingMidCombat) {
  CoopHarness h;
  std::vector<CoopMember*> p = party(h, 3);
  CoopMember& host = *p[0];
  CoopMember& waiting = *p[1];
  CoopMember& idle = *p[2];
  for (CoopMember* m : p) fight(*m);
  ASSERT_TRUE(h.pump_until([&] { return started(host) && started(waiting) && started(idle); }, kSyncWindow));
  EXPECT_EQ(coop_recovery_owner(waiting.game), id(host));

  MultiplayerState& w = waiting.game.multiplayer;
  w.multiplayer_pending_card_index = 1;
  w.multiplayer_current_action_request = 7;
  w.multiplayer_host_action_owner = id(host);
  w.multiplayer_host_action_request = 2;
  waiting.game.combat.combat_animating = true;
  idle.game.combat.combat_animating = true;
  std::vector<Value> requests;
  for (CoopMember* m : {&waiting, &idle}) {
    lose_at(*m, [&requests, &waiting, m](SteamId from, const Value& payload) {
      if (from == id(waiting) && id(*m) == m->coop->lobby_owner_id && is_kind(payload, "card_lock_request"))
        requests.push_back(payload);
      return false;
    });
  }

  const SteamId old_host = id(host);
  host.coop->leave_lobby();
  ASSERT_TRUE(h.pump_until([&] {
    return waiting.coop->member_count() == 2 && waiting.coop->lobby_owner_id != old_host &&
           idle.coop->lobby_owner_id != old_host;
  }));
  h.pump(6);
  const SteamId new_host = waiting.coop->lobby_owner_id;
  ASSERT_NE(new_host, 0);

  EXPECT_EQ(w.multiplayer_host_action_owner, 0);
  EXPECT_EQ(w.multiplayer_host_action_request, 0);
  ASSERT_FALSE(requests.empty());
  const Value expected = {
      {"kind", "card_lock_request"}, {"combat_id", kRow}, {"request_id", 7}, {"hand_index", 1}};
  EXPECT_EQ(requests.front(), expected);
  for (CoopMember* m : {&waiting, &idle}) EXPECT_EQ(coop_recovery_owner(m->game), new_host);
  // The new host answers the request asked for again. Here no play stands behind it in the
  // member's queue, so the grant is cancelled and both pages end free: nothing waits on the host
  // that left.
  EXPECT_FALSE(waiting.game.combat.combat_animating);
  EXPECT_FALSE(idle.game.combat.combat_animating);
  EXPECT_EQ(idle.game.multiplayer.multiplayer_host_action_owner, 0);
}

}  // namespace
}  // namespace qv::test

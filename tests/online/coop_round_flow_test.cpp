// Co-op rounds between whole games: the end-of-turn reports, the enemy half, the round commit and
// what ends a co-op combat.
#include <gtest/gtest.h>

#include "coop_round_fixture.h"

namespace qv::test {
namespace {

TEST(CoopRoundFlow, ALobbyOfOneRunsTheWholeRoundOnTheHost) {
  RoundParty p(2);
  CoopMember& host = p.host();
  CoopMember& guest = *p.members[1];
  guest.coop->leave_lobby();
  ASSERT_TRUE(p.h.pump_until([&] { return host.coop->member_count() == 1; }));
  const int64_t hp = host.game.run.player_hp;
  host.game.combat.player_block = 0;

  p.end_turn(host);
  // The whole round inside the send, bar the enemy half's deferred start.
  EXPECT_EQ(host.game.multiplayer.multiplayer_round_number, 0);
  p.h.pump(2);
  EXPECT_EQ(p.kinds(host), (std::vector<std::string>{"turn_ready", "enemy_phase", "enemy_phase",
                                                     "round_result", "round_commit"}));
  const Game& g = host.game;
  EXPECT_EQ(g.combat.enemy_turn, 1);
  EXPECT_EQ(g.run.player_hp, hp - 5);
  EXPECT_FALSE(g.combat.combat_animating);
  EXPECT_FALSE(g.multiplayer.multiplayer_local_turn_ready);
  EXPECT_FALSE(g.multiplayer.multiplayer_resolving_enemy_round);
  EXPECT_EQ(g.multiplayer.multiplayer_round_number, -1);
  EXPECT_TRUE(g.multiplayer.multiplayer_sync_status.empty());
  EXPECT_EQ(get_int(g.multiplayer.multiplayer_last_round_commit_payload, "round", -1), 0);
  EXPECT_EQ(host.screen(), ScreenId::combat);
}

TEST(CoopRoundFlow, TheEnemyHalfWaitsForEveryMemberAndEveryCopyEndsEqual) {
  RoundParty p(3);
  CoopMember& host = p.host();
  CoopMember& a = *p.members[1];
  CoopMember& b = *p.members[2];
  p.end_turn(a);
  p.end_turn(host);
  p.h.pump(5);
  for (CoopMember* m : {&host, &a}) {
    EXPECT_TRUE(m->game.multiplayer.multiplayer_local_turn_ready);
    EXPECT_TRUE(m->game.combat.combat_animating);
    EXPECT_EQ(m->game.multiplayer.multiplayer_sync_status, "等待其他队员结束回合...");
  }
  EXPECT_FALSE(host.game.multiplayer.multiplayer_resolving_enemy_round);
  EXPECT_TRUE(p.got(b, "enemy_phase").empty());
  // The reports are kept under their senders, in order of arrival (the host's own inside its send).
  std::vector<std::string> keys;
  for (const auto& [key, report] : host.game.multiplayer.multiplayer_turn_ready_states.items())
    keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{std::to_string(p.id(host)), std::to_string(p.id(a))}));

  p.end_turn(b);
  ASSERT_TRUE(p.settle());
  for (CoopMember* m : p.members) {
    EXPECT_EQ(m->game.combat.enemy_turn, 1);
    EXPECT_FALSE(m->game.combat.combat_animating);
    EXPECT_EQ(m->screen(), ScreenId::combat);
    EXPECT_EQ(RoundParty::shared(*m), RoundParty::shared(host));
  }
  // The next round runs the same way.
  for (CoopMember* m : p.members) p.end_turn(*m);
  ASSERT_TRUE(p.settle());
  for (CoopMember* m : p.members) EXPECT_EQ(m->game.combat.enemy_turn, 2);
}

TEST(CoopRoundFlow, TheEnemyHalfBeginsOnlyOnceNoPlayHoldsOrWaitsForTheLock) {
  struct Case {
    const char* name;
    bool lock_held;
    bool request_waits;
  };
  for (const Case& k : {Case{"lock held", true, false}, Case{"request waiting", false, true}}) {
    RoundParty p(2);
    CoopMember& host = p.host();
    CoopMember& guest = *p.members[1];
    MultiplayerState& m = host.game.multiplayer;
    if (k.lock_held) m.multiplayer_host_action_owner = p.id(guest);
    if (k.request_waits)
      // Queued behind a play of the guest's that has not ended, so the host cannot grant it yet.
      m.multiplayer_host_action_queue = Value::array(
          {Value{{"owner_id", p.id(guest)}, {"request_id", 3}, {"hand_index", 0}, {"after_request", 2}}});
    p.end_turn(host);
    p.end_turn(guest);
    p.h.pump(10);
    EXPECT_FALSE(m.multiplayer_resolving_enemy_round) << k.name;
    EXPECT_TRUE(p.got(guest, "enemy_phase").empty()) << k.name;
    // The deferred try after the play's commit or unlock starts it.
    m.multiplayer_host_action_owner = 0;
    m.multiplayer_host_action_queue = Value::array();
    host_try_begin_multiplayer_enemy_phase(host.game, *host.coop);
    ASSERT_TRUE(p.settle()) << k.name;
    EXPECT_EQ(guest.game.combat.enemy_turn, 1) << k.name;
  }
}

TEST(CoopRoundFlow, AMemberFallenInTheEnemyHalfReportsSkippedFromThenOn) {
  RoundParty p(2);
  CoopMember& host = p.host();
  CoopMember& a = *p.members[1];
  // Only A's copy of the enemy hits hard enough to kill.
  a.game.run.player_hp = 1;
  a.game.combat.player_block = 0;
  RoundParty::set_attack(a, 50);
  p.end_turn(host);
  p.end_turn(a);
  ASSERT_TRUE(p.h.pump_until([&] { return !p.got(host, "round_commit").empty(); }));
  p.h.pump(3);

  const std::vector<Value> results = p.got(host, "round_result", p.id(a));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(get_bool(results[0], "skipped"));
  EXPECT_TRUE(get_bool(results[0], "player_defeated"));
  const Value commit = p.got(host, "round_commit").front();
  EXPECT_FALSE(get_bool(commit, "all_defeated"));
  // The host's own report was chosen; A adds the strength its copy won by hitting A.
  Value expected = p.got(host, "round_result", p.id(host)).front()["enemy_state"];
  ASSERT_EQ(get_int(results[0], "unblocked_strength"), 1);
  expected["enemy_strength"] = get_int(expected, "enemy_strength") + 1;
  EXPECT_EQ(commit["enemy_state"], expected);

  // A stays locked and ends its next turn by itself, with no change to the enemy.
  EXPECT_TRUE(a.game.multiplayer.multiplayer_player_defeated);
  EXPECT_TRUE(a.game.combat.combat_animating);
  const std::vector<Value> ready = p.got(host, "turn_ready", p.id(a));
  ASSERT_EQ(ready.size(), 2u);
  EXPECT_EQ(get_int(ready[1], "round", -1), 1);
  EXPECT_TRUE(get_bool(ready[1], "player_defeated"));
  for (const auto& [key, value] : ready[1]["enemy_delta"].items()) EXPECT_EQ(value, 0) << key;

  p.end_turn(host);
  ASSERT_TRUE(p.h.pump_until([&] { return p.got(host, "round_commit").size() == 2; }));
  const std::vector<Value> second = p.got(host, "round_result", p.id(a));
  ASSERT_EQ(second.size(), 2u);
  EXPECT_TRUE(get_bool(second[1], "skipped"));
  EXPECT_EQ(host.screen(), ScreenId::combat);
  EXPECT_EQ(a.screen(), ScreenId::combat);
}

TEST(CoopRoundFlow, AMembersOwnCopyFallingInItsEnemyHalfEndsNothing) {
  RoundParty p(2);
  CoopMember& host = p.host();
  CoopMember& guest = *p.members[1];
  // Only the guest's copy burns to death in its ticks (set once it has taken the enemy phase); the
  // host's report is the round's.
  p.after[&guest] = [&](const Value& payload) {
    if (wire_text(payload, "kind") != "enemy_phase") return;
    guest.game.combat.enemy_hp = 1;
    guest.game.combat.enemy_burn = 5;
    p.after.erase(&guest);
  };
  for (CoopMember* m : p.members) {
    m->game.combat.player_energy = 0;
    m->game.combat.hand.clear();
  }
  p.end_turn(host);
  p.end_turn(guest);
  ASSERT_TRUE(p.settle());
  const std::vector<Value> results = p.got(host, "round_result", p.id(guest));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(get_int(results[0]["enemy_state"], "enemy_hp", -1), 0);
  for (CoopMember* m : p.members) {
    SCOPED_TRACE(m == &host ? "host" : "guest");
    EXPECT_EQ(m->screen(), ScreenId::combat);
    EXPECT_GT(m->game.combat.enemy_hp, 0);
    EXPECT_EQ(RoundParty::shared(*m), RoundParty::shared(host));
    // The guest's next turn began all the same: its draw and its energy, like the host's.
    EXPECT_GT(m->game.combat.hand.size(), 0u);
    EXPECT_EQ(m->game.combat.hand.size(), host.game.combat.hand.size());
    EXPECT_EQ(m->game.combat.player_energy, host.game.combat.player_energy);
  }
  // And the next round is numbered on.
  for (CoopMember* m : p.members) p.end_turn(*m);
  ASSERT_TRUE(p.settle());
  EXPECT_EQ(guest.game.combat.enemy_turn, 2);
}

// The ways a co-op combat ends, each on every member alike.
TEST(CoopRoundFlow, EndConditions) {
  struct Case {
    const char* name;
    // Sets the party up; the members then end their turns.
    std::function<void(RoundParty&)> arrange;
    ScreenId screen;
    const char* last_kind;
    bool enemy_half = true;
  };
  const std::vector<Case> cases = {
      {"every member falls in the same enemy half",
       [](RoundParty& p) {
         for (CoopMember* m : p.members) {
           m->game.run.player_hp = 1;
           m->game.combat.player_block = 0;
           RoundParty::set_attack(*m, 50);
         }
       },
       ScreenId::ending, "round_commit"},
      {"every report skipped",
       [](RoundParty& p) {
         for (CoopMember* m : p.members) {
           m->game.run.player_hp = 0;
           m->game.multiplayer.multiplayer_player_defeated = true;
         }
       },
       ScreenId::ending, "combat_defeat"},
      {"the players' ends of turn fell the enemy",
       [](RoundParty& p) {
         // The guest's end of turn, as its rules would report a fatal one.
         CoopMember& guest = *p.members[1];
         p.send(guest, Value{{"kind", "turn_ready"},
                             {"round", 0},
                             {"enemy_delta", {{"enemy_hp", -1000}}},
                             {"player_defeated", false}});
         guest.game.multiplayer.multiplayer_local_turn_ready = true;
       },
       ScreenId::reward, "round_commit", false},
      {"the enemy half fells the enemy, a fallen member is revived",
       [](RoundParty& p) {
         for (CoopMember* m : p.members) m->game.combat.enemy_hp = 1;
         for (CoopMember* m : p.members) m->game.combat.enemy_burn = 3;
         CoopMember& guest = *p.members[1];
         guest.game.run.player_hp = 0;
         guest.game.multiplayer.multiplayer_player_defeated = true;
       },
       ScreenId::reward, "round_commit"},
  };
  for (const Case& k : cases) {
    RoundParty p(2);
    k.arrange(p);
    for (CoopMember* m : p.members)
      if (!m->game.multiplayer.multiplayer_local_turn_ready) p.end_turn(*m);
    p.h.pump(30);
    for (CoopMember* m : p.members) {
      EXPECT_EQ(m->screen(), k.screen) << k.name;
      EXPECT_FALSE(m->game.combat.combat_animating) << k.name;
      ASSERT_FALSE(p.kinds(*m).empty()) << k.name;
      EXPECT_EQ(p.kinds(*m).back(), k.last_kind) << k.name;
      if (k.screen == ScreenId::reward) {
        EXPECT_GT(m->game.run.player_hp, 0) << k.name;
      }
    }
    EXPECT_EQ(p.got(p.host(), "enemy_phase").empty(), !k.enemy_half) << k.name;
  }
}

}  // namespace
}  // namespace qv::test

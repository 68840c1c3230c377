// The card protocol's recovery on its own clock: the commit read back from the host's snapshot, the
// guest's re-ask at 15 s, the owner's result re-sends, and peers' numbers held within bounds.
#include <gtest/gtest.h>

#include "coop_card_fixture.h"

namespace qv::test {
namespace {

class CardWatchdog : public CoopCardFixture {
 protected:
  // A guest sees a lock whose commit never arrived as a message; the host published it.
  void commit_only_in_the_snapshot(bool own_request) {
    begin(3);
    CoopMember& a = host();
    CoopMember& b = guest(1);
    CoopMember& c = guest(2);
    frozen.insert(&a);
    frozen.insert(&b);
    CoopMember& owner = own_request ? c : b;
    MultiplayerState& m = c.game.multiplayer;
    m.multiplayer_host_action_owner = id(owner);
    m.multiplayer_host_action_request = 4;
    m.multiplayer_host_action_started_msec = static_cast<int64_t>(ticks_msec());
    if (own_request) {
      // The lock is the member's own request in flight, its result kept.
      m.multiplayer_current_action_request = 4;
      m.multiplayer_pending_card_index = 0;
      m.multiplayer_last_card_result_payload = Value{{"kind", "card_result"}, {"request_id", 4}};
    }
    Value enemy = capture_shared_enemy_state(c.game);
    enemy["enemy_hp"] = 2;
    const Value commit{{"kind", "card_commit"}, {"combat_id", m.multiplayer_combat_id},
                       {"action_order", 1},     {"owner_id", id(owner)},
                       {"request_id", 4},       {"enemy_state", enemy},
                       {"card_id", "strike"},   {"card_name", "挥斩"}};
    ASSERT_TRUE(a.coop->publish_card_commit_snapshot(commit));
    ASSERT_TRUE(run_until([&] { return lock_free(c); }, 2));
    EXPECT_TRUE(logged(c, owner, 4));
    EXPECT_EQ(c.game.combat.enemy_hp, 2);
    EXPECT_EQ(m.multiplayer_current_action_request, 0);
    EXPECT_TRUE(m.multiplayer_last_card_result_payload.empty());
  }
};

TEST_F(CardWatchdog, TheOwnersMissedCommitIsTakenFromTheHostsSnapshot) {
  commit_only_in_the_snapshot(true);
}

TEST_F(CardWatchdog, AnotherMembersMissedCommitIsTakenFromTheHostsSnapshot) {
  commit_only_in_the_snapshot(false);
}

TEST_F(CardWatchdog, AGuestThatReachesFifteenSecondsAsksAgainInsteadOfUnlocking) {
  begin(3);
  CoopMember& a = host();
  CoopMember& b = guest(1);
  CoopMember& c = guest(2);
  frozen.insert(&a);
  frozen.insert(&b);
  MultiplayerState& m = c.game.multiplayer;
  m.multiplayer_host_action_owner = id(b);
  m.multiplayer_host_action_request = 2;
  m.multiplayer_host_action_started_msec = static_cast<int64_t>(ticks_msec());
  run_seconds(15.3);
  EXPECT_EQ(m.multiplayer_host_action_owner, id(b)) << "only the host releases a lock";
  EXPECT_EQ(m.multiplayer_sync_status, "正在同步队伍...");
  EXPECT_TRUE(c.game.combat.combat_animating);
  EXPECT_LT(static_cast<int64_t>(ticks_msec()) - m.multiplayer_host_action_started_msec, 1000);
  const auto asks = got(c, "card_state_request");
  ASSERT_FALSE(asks.empty());
  EXPECT_GE(asks.back().at_ms, asks.front().at_ms + 10000);
  EXPECT_TRUE(got(c, "card_unlock").empty());
}

TEST_F(CardWatchdog, AnUnansweredResultIsSentEighteenTimesMoreAtPointSevenSeconds) {
  begin(2);
  CoopMember& a = host();
  CoopMember& b = guest();
  queue.of(b.game).hold = true;
  play(b, 0);
  ASSERT_TRUE(run_until([&] { return !queue.of(b.game).held.empty(); }));
  frozen.insert(&a);
  finish_multiplayer_card_action(b.game, *b.coop);
  run_seconds(20);
  const auto results = got(b, "card_result");
  ASSERT_EQ(results.size(), 1u + MULTIPLAYER_CARD_RESULT_RETRIES);
  for (size_t i = 1; i < results.size(); ++i) {
    const uint64_t gap = results[i].at_ms - results[i - 1].at_ms;
    EXPECT_GE(gap, 700u);
    EXPECT_LE(gap, 720u);
    EXPECT_EQ(results[i].payload, results[0].payload);
  }
  // A new host gets it again, with a fresh budget.
  resend_multiplayer_card_requests(b.game, *b.coop);
  run_seconds(1);
  EXPECT_EQ(got(b, "card_result").size(), 3u + MULTIPLAYER_CARD_RESULT_RETRIES);
}

// Numbers from peers never reach arithmetic beyond a billion: the next order stays in range.
TEST_F(CardWatchdog, HostileNumbersAreHeldWithinBounds) {
  begin(2);
  CoopMember& a = host();
  CoopMember& b = guest();
  frozen.insert(&b);
  Game& g = a.game;
  host_queue_multiplayer_card_action(g, *a.coop, id(b),
                                     Value{{"request_id", "99999999999999999999"}, {"hand_index", 1e300}});
  EXPECT_TRUE(lock_free(a)) << "out of range reads as absent";
  host_queue_multiplayer_card_action(
      g, *a.coop, id(b),
      Value{{"request_id", 4e18}, {"hand_index", 2}, {"play_cost", -9e18}, {"after_request", -9.0e18}});
  ASSERT_TRUE(g.multiplayer.multiplayer_host_action_queue.empty());
  EXPECT_EQ(g.multiplayer.multiplayer_host_action_request, MULTIPLAYER_WIRE_INT_BOUND);
  const Value& grant = g.multiplayer.multiplayer_host_action_grant_payload;
  EXPECT_EQ(wire_int(grant, "play_cost"), -MULTIPLAYER_WIRE_INT_BOUND);

  // A grant that claims the largest order: the next one still counts up inside the bound.
  Value huge = grant;
  huge["action_order"] = 9.0e18;
  huge["request_id"] = 6;
  accept_multiplayer_card_grant(g, *a.coop, huge);
  EXPECT_EQ(g.multiplayer.multiplayer_latest_card_order, MULTIPLAYER_WIRE_INT_BOUND);
}

}  // namespace
}  // namespace qv::test

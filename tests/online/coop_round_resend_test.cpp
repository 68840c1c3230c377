// The round's re-sends: each kept message goes again every 0.7 s until it is answered or its
// budget is spent, and a fresh budget after a host change.
#include <gtest/gtest.h>

#include "coop_round_fixture.h"

namespace qv::test {
namespace {

TEST(CoopRoundResend, AnUnansweredTurnReportGoesTwentyMoreTimesThenAgainOnAHostChange) {
  RoundParty p(2);
  CoopMember& host = p.host();
  CoopMember& guest = *p.members[1];
  auto sent = [&] { return p.got(host, "turn_ready", p.id(guest)).size(); };
  p.end_turn(guest);
  p.h.pump(2);
  EXPECT_EQ(sent(), 1u);
  p.h.pump_seconds(0.75);
  EXPECT_EQ(sent(), 2u);
  p.h.pump_seconds(20);
  EXPECT_EQ(sent(), 21u);
  p.h.pump_seconds(10);
  EXPECT_EQ(sent(), 21u);
  // Every copy is the same report, kept once under the guest.
  for (const Value& v : p.got(host, "turn_ready", p.id(guest)))
    EXPECT_EQ(v, p.got(host, "turn_ready", p.id(guest)).front());
  EXPECT_EQ(host.game.multiplayer.multiplayer_turn_ready_states.size(), 1u);

  // What the recovery asks after an owner change: the kept report again, with a fresh budget.
  resend_multiplayer_round_reports(guest.game, *guest.coop);
  p.h.pump(2);
  EXPECT_EQ(sent(), 22u);
  p.h.pump_seconds(20);
  EXPECT_EQ(sent(), 42u);
  // The host's own end of turn completes the round, and the re-sends stop.
  p.end_turn(host);
  ASSERT_TRUE(p.settle());
  EXPECT_EQ(guest.game.combat.enemy_turn, 1);
}

TEST(CoopRoundResend, AMissedEnemyPhaseComesAgainUntilItsBudgetIsSpent) {
  {
    RoundParty p(2);
    CoopMember& guest = *p.members[1];
    p.muted[&guest].insert("enemy_phase");
    for (CoopMember* m : p.members) p.end_turn(*m);
    p.h.pump_seconds(2);
    EXPECT_EQ(guest.game.multiplayer.multiplayer_enemy_phase_started_round, -1);
    p.muted[&guest].clear();
    ASSERT_TRUE(p.settle());
    EXPECT_EQ(RoundParty::shared(guest), RoundParty::shared(p.host()));
  }
  {
    // Never taken: the host stops sending after its budget (the guest's report re-sends, each of
    // which draws one more, stop too).
    RoundParty p(2);
    CoopMember& guest = *p.members[1];
    p.muted[&guest].insert("enemy_phase");
    for (CoopMember* m : p.members) p.end_turn(*m);
    p.h.pump_seconds(30);
    const size_t phases = p.got(guest, "enemy_phase").size();
    EXPECT_GE(phases, 2u + MULTIPLAYER_ENEMY_PHASE_RETRIES);
    p.h.pump_seconds(20);
    EXPECT_EQ(p.got(guest, "enemy_phase").size(), phases);
  }
}

TEST(CoopRoundResend, ARepeatedEnemyPhaseAsksForTheRoundReportAgain) {
  RoundParty p(2);
  CoopMember& host = p.host();
  CoopMember& guest = *p.members[1];
  // The host never takes a report, so nobody's round is answered.
  p.muted[&host].insert("round_result");
  for (CoopMember* m : p.members) p.end_turn(*m);
  p.h.pump_seconds(40);
  auto reports = [&] { return p.got(host, "round_result", p.id(guest)).size(); };
  const size_t spent = reports();
  EXPECT_GE(spent, 1u + MULTIPLAYER_ROUND_RESULT_RETRIES);
  p.h.pump_seconds(10);
  EXPECT_EQ(reports(), spent);

  p.send(host, host.game.multiplayer.multiplayer_enemy_phase_payload);
  p.h.pump(3);
  EXPECT_EQ(reports(), spent + 1);
  // The enemy's round ran once on the guest for all those copies.
  EXPECT_EQ(guest.game.combat.enemy_turn, 1);
  p.muted[&host].clear();
  p.send(guest, guest.game.multiplayer.multiplayer_round_result_payload);
  p.send(host, host.game.multiplayer.multiplayer_round_result_payload);
  ASSERT_TRUE(p.settle());
  EXPECT_EQ(RoundParty::shared(guest), RoundParty::shared(host));
}

}  // namespace
}  // namespace qv::test

// The co-op card protocol across members: the lock, its grants in order, commits, unlocks, the
// idempotent answers, the watchdog's recovery, the end of a combat by a commit, and what a member
// can never do for another.
#include <gtest/gtest.h>

#include "coop_card_fixture.h"
#include "game/coop_combat_state.h"
#include "platform/controls/label.h"

namespace qv::test {
namespace {

// One entry per message, in the order given, so comparing the result with a literal checks count,
// order and values at once: two commits for requests 1 and 2 give {1, 2}, and a commit sent twice
// would show up as a third entry.
std::vector<int64_t> field_of(const std::vector<CardMessage>& messages, std::string_view key) {
  std::vector<int64_t> out;
  for (const CardMessage& c : messages) out.push_back(wire_int(c.payload, key));
  return out;
}

// Counts log lines rather than occurrences of the phrase. A play logged a second time raises the
// count by one, which a check that the play is logged at all would not show.
int battle_log_plays(const Game& g) {
  int n = 0;
  for (const std::string& line : g.combat.battle_log)
    if (line.find("打出了") != std::string::npos) ++n;
  return n;
}

using CardTransactions = CoopCardFixture;

TEST_F(CardTransactions, HostAlonePlaysEachQueuedCardOnceInOrder) {
  begin(2);
  CoopMember& me = host();
  guest().coop->leave_lobby();
  party.pop_back();
  // The queue must be started by a host with no other member left, so the departure has to be seen
  // in the lobby before the first play.
  ASSERT_TRUE(run_until([&] { return me.coop->members.size() == 1; }));
  ASSERT_EQ(me.screen(), ScreenId::combat);
  const int64_t hp = me.game.combat.enemy_hp;
  play(me, 0);
  play(me, 1);
  // Granted inside the request's own call; played at the end of the frame, then committed.
  EXPECT_EQ(me.game.multiplayer.multiplayer_host_action_request, 1);
  step();
  EXPECT_TRUE(logged(me, me, 1));
  ASSERT_TRUE(run_until([&] { return settled() && logged(me, me, 2); }, 2));
  // The two plays take 12 off the enemy together. A card played twice or dropped would miss this
  // exact figure even if the logs looked right.
  EXPECT_EQ(me.game.combat.enemy_hp, hp - 12);
  // Energy starts at 3 and each play costs 1, so two plays leave 3 - 2 = 1.
  EXPECT_EQ(me.game.combat.player_energy, 1);
  EXPECT_EQ(field_of(got(me, "card_commit"), "request_id"), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(field_of(got(me, "card_commit"), "action_order"), (std::vector<int64_t>{1, 2}));
  // The second grant acknowledges the first commit.
  const auto grants = got(me, "card_lock_grant");
  ASSERT_EQ(grants.size(), 2u);
  // Nothing was committed before the first grant, so it must name no earlier play: a receiver
  // takes a named play that matches the lock it still sees as committed, and logs it.
  EXPECT_FALSE(grants[0].payload.contains("previous_action"));
  EXPECT_EQ(wire_int(grants[1].payload["previous_action"], "request_id"), 1);
  EXPECT_FALSE(me.game.combat.combat_animating);
  // The host keeps a copy of the grant only while the lock is held. One left behind here would
  // describe a play that is already over.
  EXPECT_TRUE(me.game.multiplayer.multiplayer_host_action_grant_payload.empty());
}

TEST_F(CardTransactions, SimultaneousRequestsTakeTurnsAndEveryEnemyAgrees) {
  begin(2);
  CoopMember& a = host();
  CoopMember& b = guest();
  const int64_t hp = a.game.combat.enemy_hp;
  play(b, 0);
  play(a, 0);
  // The guest's card waits for the lock, already on its way.
  EXPECT_TRUE(b.game.multiplayer.multiplayer_pending_card_feedback);
  // The request gets its number when the card is played, before the host has answered, so the
  // waiting card can be matched to its grant later.
  EXPECT_EQ(b.game.multiplayer.multiplayer_current_action_request, 1);
  // The guest's play is the second one granted, so seeing it logged at both members, with nothing
  // outstanding, means the host's play has run its course too.
  ASSERT_TRUE(run_until([&] { return settled() && logged(a, b, 1) && logged(b, b, 1); }));
  for (CoopMember* m : party) {
    // Each member is checked against the same starting value: both plays must have reached each
    // enemy exactly once, whoever owned the card.
    EXPECT_EQ(m->game.combat.enemy_hp, hp - 12) << m->dir;
    EXPECT_TRUE(logged(*m, a, 1));
    EXPECT_EQ(battle_log_plays(m->game), 2);
  }
  // The host's own request reached the host first; the guest's was granted right after its commit.
  const auto grants = got(b, "card_lock_grant");
  ASSERT_EQ(grants.size(), 2u);
  EXPECT_EQ(wire_int(grants[0].payload, "owner_id"), id(a));
  EXPECT_EQ(wire_int(grants[1].payload, "owner_id"), id(b));
  // Orders come from one count shared by all owners, not one for each member: the host's play
  // takes 1 and the guest's takes 2, although both are request 1 of their owner.
  EXPECT_EQ(field_of(grants, "action_order"), (std::vector<int64_t>{1, 2}));
}

// The host's side of one member's three queued plays, its requests arriving out of order.
TEST_F(CardTransactions, QueuedPlaysOfOneMemberAreGrantedOnlyAfterTheirPredecessor) {
  begin(2);
  CoopMember& a = host();
  CoopMember& b = guest();
  frozen.insert(&b);  // its answers are given here, by hand
  Game& g = a.game;
  SteamMultiplayerService& s = *a.coop;
  const MultiplayerState& m = g.multiplayer;
  // Calls the host's handler directly instead of sending a message, so the order of arrival is
  // exactly the order of the calls below. Request r plays hand index r - 1, and an after_request
  // of 0 means that it waits for nothing.
  auto request = [&](int64_t r, int64_t after) {
    host_queue_multiplayer_card_action(g, s, id(b),
                                       Value{{"request_id", r},
                                             {"hand_index", r - 1},
                                             {"after_request", after},
                                             {"card_entry", {{"id", "strike"}}},
                                             {"play_cost", 1}});
  };
  // Request 2 waits for 1 and request 3 waits for 2, so both have to stay queued with the lock
  // free until request 1 turns up.
  request(2, 1);
  request(3, 2);
  EXPECT_TRUE(lock_free(a)) << "no request waits for a predecessor the host never saw end";
  EXPECT_EQ(m.multiplayer_host_action_queue.size(), 2u);
  // This one names no predecessor, so it is granted within the call itself, overtaking the two
  // requests that arrived before it.
  request(1, 0);
  EXPECT_EQ(m.multiplayer_host_action_request, 1);

  // Stands in for the guest's report that its play is finished. The enemy state is the host's own,
  // unchanged, so the commit ends request 1 without ending the combat.
  host_accept_multiplayer_card_result(
      g, s, id(b), Value{{"request_id", 1}, {"enemy_state", capture_shared_enemy_state(g)}});
  step();
  EXPECT_EQ(m.multiplayer_host_action_owner, id(b));
  EXPECT_EQ(m.multiplayer_host_action_request, 2);
  // A cancel ends the second just as a commit would; only then is the third granted.
  host_cancel_multiplayer_card_action(g, s, id(b), Value{{"request_id", 2}});
  step();
  EXPECT_EQ(m.multiplayer_host_action_request, 3);
  EXPECT_TRUE(m.multiplayer_host_action_queue.empty());
  // Arrival was 2, 3, 1, yet the grants went out as 1, 2, 3, each of them once.
  EXPECT_EQ(field_of(got(a, "card_lock_grant"), "request_id"), (std::vector<int64_t>{1, 2, 3}));
}

// A request whose predecessor ended where the host could not see it names none when re-sent; the
// host then takes the newer dependency and grants it.
TEST_F(CardTransactions, ARequestReSentWithoutItsPredecessorIsGranted) {
  begin(2);
  CoopMember& a = host();
  CoopMember& b = guest();
  frozen.insert(&b);
  Game& g = a.game;
  // Request 5 waits for 4, which this host has never heard of, so it is queued and the lock stays
  // free.
  host_queue_multiplayer_card_action(g, *a.coop, id(b),
                                     Value{{"request_id", 5}, {"hand_index", 0}, {"after_request", 4}});
  EXPECT_TRUE(lock_free(a));
  // The same request number with no predecessor. It has to update the queued entry, not add
  // another: the queue is empty after the grant, where a second entry would have been left over.
  host_queue_multiplayer_card_action(g, *a.coop, id(b),
                                     Value{{"request_id", 5}, {"hand_index", 0}, {"after_request", 0}});
  EXPECT_EQ(g.multiplayer.multiplayer_host_action_request, 5);
  EXPECT_TRUE(g.multiplayer.multiplayer_host_action_queue.empty());
}

TEST_F(CardTransactions, HeartbeatsKeepAMinuteLongPlayAlive) {
  begin(3);
  CoopMember& owner = guest(1);
  // With hold set, the play starts but does not finish until it is finished by hand further down,
  // so the lock stays with this owner for the whole minute.
  queue.of(owner.game).hold = true;
  play(owner, 0);
  ASSERT_TRUE(run_until([&] { return !queue.of(owner.game).held.empty(); }));
  run_seconds(60);
  for (CoopMember* m : party) {
    EXPECT_EQ(m->game.multiplayer.multiplayer_host_action_owner, id(owner));
    // The start time is moved forward while the owner is heard from. Without that, the lock would
    // be 60 s old here, far beyond the limits for asking and for releasing.
    EXPECT_LT(static_cast<int64_t>(ticks_msec()) - m->game.multiplayer.multiplayer_host_action_started_msec,
              MULTIPLAYER_LOCK_RECOVERY_MSEC);
  }
  EXPECT_TRUE(got(host(), "card_state_request").empty());
  EXPECT_TRUE(got(host(), "card_unlock").empty());
  // At least 35 heartbeats in 60 s is one every 1.7 s or so on average, well inside the time after
  // which members start to ask.
  EXPECT_GE(got(host(), "card_action_heartbeat").size(), 35u);

  finish_multiplayer_card_action(owner.game, *owner.coop);
  ASSERT_TRUE(run_until([&] { return settled(); }));
  for (CoopMember* m : party) EXPECT_TRUE(logged(*m, owner, 1));
}

TEST_F(CardTransactions, AnOwnerThatStopsAnsweringIsAskedFromFourAndAHalfSecondsAndUnlockedAtFifteen) {
  begin(3);
  CoopMember& owner = guest(1);
  CoopMember& other = guest(2);
  queue.of(owner.game).hold = true;
  const int64_t hp = host().game.combat.enemy_hp;
  play(owner, 0);
  // The owner may be stopped only once its play is under way and the others have been told to
  // wait, since the times below count from the last such message.
  ASSERT_TRUE(run_until(
      [&] { return !queue.of(owner.game).held.empty() && !got(other, "card_action_wait").empty(); }));
  // The owner's play changed its own enemy; the host never hears of it.
  owner.game.combat.enemy_hp = 1;
  frozen.insert(&owner);
  // The base for each time measured below: the last sign of life from the owner that reached the
  // host, not the moment at which the card was played.
  const uint64_t last_wait = got(host(), "card_action_wait").back().at_ms;
  ASSERT_TRUE(run_until([&] { return !got(other, "card_unlock").empty(); }, 20));

  const auto asks = got(host(), "card_state_request");
  ASSERT_GE(asks.size(), 2u);
  const int64_t first = static_cast<int64_t>(asks[0].at_ms - last_wait);
  // The lower bound shows that nobody asks early. The upper one allows 300 ms for frames and
  // delivery.
  EXPECT_GE(first, MULTIPLAYER_LOCK_RECOVERY_MSEC);
  EXPECT_LE(first, MULTIPLAYER_LOCK_RECOVERY_MSEC + 300);
  // The gap between asks is kept by each member for itself. The host and the other guest may ask
  // at nearly the same moment, so times are compared only between messages of the same sender.
  std::map<SteamId, uint64_t> previous;
  for (const CardMessage& c : asks) {
    // A guest that reaches 15 s itself asks again at once.
    if (c.at_ms >= last_wait + MULTIPLAYER_LOCK_FORCE_RELEASE_MSEC - 100) break;
    if (previous.contains(c.from)) {
      EXPECT_GE(c.at_ms - previous[c.from], uint64_t(MULTIPLAYER_RECOVERY_REQUEST_MSEC));
    }
    previous[c.from] = c.at_ms;
  }
  const int64_t unlocked = static_cast<int64_t>(got(host(), "card_unlock").front().at_ms - last_wait);
  EXPECT_GE(unlocked, MULTIPLAYER_LOCK_FORCE_RELEASE_MSEC);
  EXPECT_LE(unlocked, MULTIPLAYER_LOCK_FORCE_RELEASE_MSEC + 300);
  // The owner is left out on purpose: it is frozen, still holds its play and has its own enemy at
  // 1.
  for (CoopMember* m : {&host(), &other}) {
    EXPECT_TRUE(lock_free(*m));
    // The release goes out with the host's enemy, so the 1 that the owner reached alone is dropped
    // along with its play.
    EXPECT_EQ(m->game.combat.enemy_hp, hp);
    EXPECT_EQ(m->game.multiplayer.multiplayer_sync_status, "战斗同步已自动恢复");
    // Ended plays are kept under the owner's id, a colon and the request number. The play counts
    // as cancelled, which is why it must not appear in the log either.
    EXPECT_TRUE(
        m->game.multiplayer.multiplayer_cancelled_card_actions.contains(std::to_string(id(owner)) + ":1"));
    EXPECT_FALSE(logged(*m, owner, 1));
  }
}

TEST_F(CardTransactions, ARepeatedRequestIsAnsweredWithTheSameCommit) {
  begin(2);
  CoopMember& b = guest();
  play(b, 0);
  ASSERT_TRUE(run_until([&] { return settled() && logged(host(), b, 1); }));
  // The whole payload is kept, so the later comparison covers the order and the enemy state as
  // well as the request number.
  const Value commit = got(b, "card_commit").back().payload;
  const size_t grants = got(b, "card_lock_grant").size();

  // Carries the number of the play that has already ended. That number is what lets the host tell
  // a repeat from a new play.
  Value again = Value{{"kind", "card_lock_request"},
                      {"combat_id", b.game.multiplayer.multiplayer_combat_id},
                      {"request_id", 1},
                      {"hand_index", 0},
                      {"after_request", 0},
                      {"play_cost", 1}};
  ASSERT_TRUE(b.coop->broadcast_game_message(again));
  run_seconds(0.5);
  const auto commits = got(b, "card_commit");
  ASSERT_GE(commits.size(), 2u);
  EXPECT_EQ(commits.back().payload, commit);
  EXPECT_EQ(wire_int(host().coop->card_commit_snapshot(id(b)), "request_id"), 1);
  // An unchanged count of grants shows that the repeat was answered from what the host kept and
  // never went back into the queue.
  EXPECT_EQ(got(b, "card_lock_grant").size(), grants);
  for (CoopMember* m : party) EXPECT_EQ(battle_log_plays(m->game), 1);
}

// A guest's view of a lock whose commit it missed, then the next grant.
TEST_F(CardTransactions, AGrantAfterAMissedCommitImpliesIt) {
  struct Case {
    const char* name;
    // To be read against the first grant, which has order 2: 3 is newer and 1 is older.
    int64_t next_order;
    bool names_lock;
    bool logs;
    bool adopts;
  };
  // In the first case the new grant names request 7 of the lock seen, so that play is logged and
  // the new lock taken. In the second it names some other play, so the lock is taken but request 7
  // is not logged. In the third, order 1 is behind 2, so nothing changes although the lock is
  // named.
  const Case cases[] = {
      {"previous action names the lock seen", 3, true, true, true},
      {"a newer grant over another's lock", 3, false, false, true},
      {"an older grant", 1, true, false, false},
  };
  begin(3);
  CoopMember& a = host();
  CoopMember& b = guest(1);
  CoopMember& c = guest(2);
  // The other two are stopped so that the third member learns only what is handed to it below.
  frozen.insert(&a);
  frozen.insert(&b);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Game& g = c.game;
    // Needed for each case: the one before may have left the latest order at 3, and the first
    // grant, with order 2, would then be refused as an older one.
    reset_coop_combat_fields(g);
    g.combat.enemy_hp = 10;
    const int64_t combat = g.multiplayer.multiplayer_combat_id;
    Value first{{"kind", "card_lock_grant"},
                {"combat_id", combat},
                {"action_order", 2},
                {"owner_id", id(b)},
                {"request_id", 7},
                {"hand_index", 0},
                {"enemy_state", capture_shared_enemy_state(g)}};
    // Differs from the member's own 10, so the enemy shows which grant was taken last: 5 after the
    // first, 3 after the second.
    first["enemy_state"]["enemy_hp"] = 5;
    accept_multiplayer_card_grant(g, *c.coop, first);
    ASSERT_EQ(g.multiplayer.multiplayer_host_action_request, 7);
    Value next = first;
    next["action_order"] = k.next_order;
    next["owner_id"] = id(a);
    next["request_id"] = 3;
    next["enemy_state"]["enemy_hp"] = 3;
    next["previous_action"] = Value{{"owner_id", id(k.names_lock ? b : a)},
                                    {"request_id", k.names_lock ? 7 : 2},
                                    {"card_id", "strike"},
                                    {"card_name", "挥斩"}};
    accept_multiplayer_card_grant(g, *c.coop, next);
    EXPECT_EQ(logged(c, b, 7), k.logs);
    EXPECT_EQ(g.multiplayer.multiplayer_host_action_owner, k.adopts ? id(a) : id(b));
    EXPECT_EQ(g.combat.enemy_hp, k.adopts ? 3 : 5);
    // The same grant again. By now the lock it names has been replaced, so the earlier play must
    // not be logged a second time.
    accept_multiplayer_card_grant(g, *c.coop, next);
    EXPECT_EQ(battle_log_plays(g), k.logs ? 1 : 0) << "logged once";
    // The count of plays reads the whole log, so a line left from this case would be counted in
    // the next one.
    g.combat.battle_log.clear();
  }
}

TEST_F(CardTransactions, ACommitThatFellsTheEnemyEndsTheCombatForEveryone) {
  begin(3);
  CoopMember& a = host();
  CoopMember& fallen = guest(1);
  CoopMember& priest = guest(2);
  // An enemy at 5 falls to a single strike. It is lowered at each member, so that they all agree
  // before the play.
  for (CoopMember* m : party) {
    Value s = capture_shared_enemy_state(m->game);
    s["enemy_hp"] = 5;
    apply_shared_enemy_state(m->game, s);
  }
  // Two members at 0 health with different outcomes: this one is already marked as defeated, while
  // the next has its faith active and is not marked yet.
  fallen.game.run.player_hp = 0;
  fallen.game.multiplayer.multiplayer_player_defeated = true;
  priest.game.run.player_hp = 0;
  priest.game.combat.priest_faith_active = true;
  play(a, 0);
  ASSERT_TRUE(
      run_until([&] { return fallen.screen() != ScreenId::combat && priest.screen() != ScreenId::combat; }));
  EXPECT_EQ(a.screen(), ScreenId::reward);
  EXPECT_EQ(fallen.screen(), ScreenId::reward);
  // The win brings the defeated member back with 1 health and clears its mark, so it goes on to
  // the reward. The one living on faith goes to the ending and is marked as defeated instead.
  EXPECT_EQ(fallen.game.run.player_hp, 1);
  EXPECT_FALSE(fallen.game.multiplayer.multiplayer_player_defeated);
  EXPECT_EQ(priest.screen(), ScreenId::ending);
  EXPECT_TRUE(priest.game.multiplayer.multiplayer_player_defeated);
  for (CoopMember* m : party) EXPECT_FALSE(m->game.multiplayer.multiplayer_local_turn_ready);
}

TEST_F(CardTransactions, AWaitingCardShowsTheEnergyLeftAfterIt) {
  begin(2);
  CoopMember& a = host();
  CoopMember& b = guest();
  // Keeps the host's card unfinished, so the guest's request cannot be granted while the display
  // is read.
  queue.of(a.game).hold = true;
  play(a, 0);
  play(b, 3);  // "defend", 1 energy, waits behind the host's lock
  Control* display = b.game.screen_refs.combat_energy_display.get();
  ASSERT_NE(display, nullptr);
  auto* text = display->find_child("EnergyText")->as<Label>();
  ASSERT_NE(text, nullptr);
  // The display runs ahead of the real value: 3 - 1 = 2 is shown, while the energy itself stays at
  // 3 until the grant.
  EXPECT_EQ(text->get_text(), "2 / 3");
  EXPECT_EQ(b.game.combat.player_energy, 3) << "nothing is paid before the grant";
}

TEST(CardFeedback, FlightTimeFollowsTheLatencyToTheHost) {
  struct Case {
    bool host;
    int64_t latency_ms;
    double seconds;
  };
  // For a guest the latency is used as seconds but held between 0.26 and 0.65: 400 ms gives 0.4,
  // 1000 ms is cut to 0.65, and 120, 0 and the negative value are raised to 0.26. The host gets
  // 0.26 whatever the latency, even at 400 ms.
  const Case cases[] = {
      {false, 400, 0.4},  {false, 1000, 0.65}, {false, 0, 0.26}, {false, -1, 0.26},
      {false, 120, 0.26}, {true, 400, 0.26},   {true, 0, 0.26},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(multiplayer_card_feedback_seconds(c.host, c.latency_ms), c.seconds)
        << c.host << " " << c.latency_ms;
}

TEST_F(CardTransactions, AGrantedCardThatLeftTheHandIsCancelledAndTheNextPlayGoesOn) {
  begin(2);
  CoopMember& a = host();
  CoopMember& b = guest();
  queue.of(a.game).hold = true;
  play(a, 0);
  play(b, 0);
  play(b, 1);
  // Both requests must be queued at the host before the hand changes. Otherwise the guest would
  // not yet depend on a grant for a card it no longer has.
  ASSERT_TRUE(run_until([&] { return a.game.multiplayer.multiplayer_host_action_queue.size() == 2; }));
  // A teammate's play took the guest's first queued card away.
  b.game.combat.hand.erase(b.game.combat.hand.begin());
  queue.of(a.game).hold = false;
  finish_multiplayer_card_action(a.game, *a.coop);
  ASSERT_TRUE(run_until([&] { return settled() && logged(a, b, 2); }));
  EXPECT_EQ(queue.of(b.game).cancelled, (std::vector<int64_t>{1}));
  // Losing the first card moves the second from hand index 1 to 0. It was requested at index 1 and
  // still has to be played, so the old index alone does not decide what is played.
  EXPECT_EQ(queue.of(b.game).played, (std::vector<int64_t>{2}));
  for (CoopMember* m : party) {
    EXPECT_TRUE(
        m->game.multiplayer.multiplayer_cancelled_card_actions.contains(std::to_string(id(b)) + ":1"));
    EXPECT_FALSE(logged(*m, b, 1));
  }
}

// A host asking again for a play already committed (a new host that adopted its grant and missed
// its commit re-sends that grant): the owner answers with the play's result once more, and the
// host's answer is the same commit; nothing is played or changed a second time.
TEST_F(CardTransactions, AGrantOfACommittedPlayIsAnsweredWithItsResultAgain) {
  begin(2);
  CoopMember& a = host();
  CoopMember& b = guest();
  play(b, 0);
  ASSERT_TRUE(run_until([&] { return settled() && logged(a, b, 1); }));
  const Value grant = got(b, "card_lock_grant").back().payload;
  const Value commit = got(b, "card_commit").back().payload;
  const Value enemy = capture_shared_enemy_state(b.game);
  const size_t results = got(a, "card_result").size();
  const size_t commits = got(b, "card_commit").size();

  // Sends the old grant unchanged, with its old order and request number, so the owner must
  // recognise it as a play that it has finished.
  ASSERT_TRUE(a.coop->broadcast_game_message(grant));
  run_seconds(0.5);
  const std::vector<CardMessage> again = got(a, "card_result");
  // Exactly one more result: no answer would leave a host without the outcome, and more than one
  // would mean that it was sent again needlessly.
  ASSERT_EQ(again.size(), results + 1);
  EXPECT_EQ(again.back().from, id(b));
  EXPECT_EQ(wire_int(again.back().payload, "request_id"), 1);
  EXPECT_EQ(again.back().payload["enemy_state"], commit["enemy_state"]);
  ASSERT_EQ(got(b, "card_commit").size(), commits + 1);
  EXPECT_EQ(got(b, "card_commit").back().payload, commit);
  for (CoopMember* m : party) {
    // Compared with the state taken before the grant was repeated, so a strike applied a second
    // time would show here at either member.
    EXPECT_EQ(capture_shared_enemy_state(m->game), enemy);
    EXPECT_EQ(battle_log_plays(m->game), 1);
  }
  EXPECT_EQ(queue.of(b.game).played, (std::vector<int64_t>{1}));
  EXPECT_TRUE(settled());
}

// After a migration the new host goes on from what it kept as a member: its first grant is not
// taken for a stale one, and a play the old host committed is answered, never granted again.
TEST_F(CardTransactions, ANewHostGoesOnFromWhatItKeptAsAMember) {
  begin(3);
  CoopMember& old_host = host();
  CoopMember& b = guest(1);
  CoopMember& c = guest(2);
  play(old_host, 0);
  play(b, 0);
  play(c, 0);
  ASSERT_TRUE(run_until([&] { return settled() && logged(b, c, 1) && logged(c, b, 1); }));
  // Three plays used up orders 1 to 3. The next host has to carry on at 4, because a grant that
  // started again at 1 would be refused as an older one.
  ASSERT_EQ(c.game.multiplayer.multiplayer_latest_card_order, 3);
  old_host.coop->leave_lobby();
  party.erase(party.begin());
  ASSERT_TRUE(run_until([&] { return b.coop->is_host() || c.coop->is_host(); }));
  // Either guest may take over, so the roles are settled only now and the rest of the test does
  // not depend on which one it is.
  CoopMember& new_host = b.coop->is_host() ? b : c;
  CoopMember& player = b.coop->is_host() ? c : b;
  // The members' re-sends to the new owner are answered first.
  run_seconds(0.5);
  // Counted after the re-sends have settled, so that any increase below comes from the late
  // request alone.
  const size_t grants = got(player, "card_lock_grant").size();
  const size_t commits = got(player, "card_commit").size();

  // The player's committed request, late: the same commit again.
  ASSERT_TRUE(
      player.coop->broadcast_game_message(Value{{"kind", "card_lock_request"},
                                                {"combat_id", player.game.multiplayer.multiplayer_combat_id},
                                                {"request_id", 1},
                                                {"hand_index", 0}}));
  run_seconds(0.5);
  EXPECT_EQ(got(player, "card_lock_grant").size(), grants);
  const auto all_commits = got(player, "card_commit");
  ASSERT_EQ(all_commits.size(), commits + 1);
  // Null until the player's first commit is found. That is the one the old host sent, and the new
  // host's answer must equal it in full.
  Value first_commit;
  for (const CardMessage& m : all_commits)
    if (wire_int(m.payload, "owner_id") == id(player) && first_commit.is_null()) first_commit = m.payload;
  EXPECT_EQ(all_commits.back().payload, first_commit);

  play(player, 0);
  // The short limit matters: a grant that was refused and then cleared by the release at 15 s
  // would come too late to pass.
  ASSERT_TRUE(run_until([&] { return logged(new_host, player, 2) && settled(); }, 2))
      << "the first grant is taken at once, not after a force release";
  EXPECT_EQ(wire_int(got(player, "card_lock_grant").back().payload, "action_order"), 4);
  EXPECT_EQ(queue.of(player.game).played, (std::vector<int64_t>{1, 2}));
  // Three plays before the change of host and one after it make four lines at each remaining
  // member.
  for (CoopMember* m : party) EXPECT_EQ(battle_log_plays(m->game), 4);
}

TEST_F(CardTransactions, NoMemberReportsOrCancelsForAnother) {
  begin(3);
  CoopMember& owner = guest(1);
  CoopMember& forger = guest(2);
  // Keeps the lock held, so both forged messages arrive while there is a real play for them to
  // hit.
  queue.of(owner.game).hold = true;
  play(owner, 0);
  ASSERT_TRUE(run_until([&] { return !queue.of(owner.game).held.empty(); }));
  const int64_t hp = host().game.combat.enemy_hp;
  const int64_t combat = forger.game.multiplayer.multiplayer_combat_id;
  Value forged_state = capture_shared_enemy_state(forger.game);
  forged_state["enemy_hp"] = 1;
  // Uses the request number of the play in progress but names no owner, so the host has only the
  // sender to go by. The enemy at 1 would be plain to see if the result were accepted.
  forger.coop->broadcast_game_message(Value{
      {"kind", "card_result"}, {"combat_id", combat}, {"request_id", 1}, {"enemy_state", forged_state}});
  forger.coop->broadcast_game_message(
      Value{{"kind", "card_lock_cancel"}, {"combat_id", combat}, {"request_id", 1}});
  run_seconds(0.5);
  for (CoopMember* m : party) {
    EXPECT_EQ(m->game.multiplayer.multiplayer_host_action_owner, id(owner));
    EXPECT_EQ(m->game.multiplayer.multiplayer_host_action_request, 1);
    EXPECT_EQ(m->game.combat.enemy_hp, hp);
    EXPECT_FALSE(
        m->game.multiplayer.multiplayer_cancelled_card_actions.contains(std::to_string(id(owner)) + ":1"));
  }
  EXPECT_TRUE(got(forger, "card_commit").empty());
  // The cancel named the forger's own transaction, and only that one ended.
  EXPECT_TRUE(
      host().game.multiplayer.multiplayer_cancelled_card_actions.contains(std::to_string(id(forger)) + ":1"));
}

}  // namespace
}  // namespace qv::test

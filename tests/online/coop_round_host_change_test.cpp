// The host leaving at each point of a round: the two members left finish it with the new host and
// agree on the enemy.
#include <gtest/gtest.h>

#include <set>

#include "coop_round_fixture.h"
#include "support/coop_bot.h"

namespace qv::test {
namespace {

// The old host leaves; once the others follow the new owner, each does what the member-change
// recovery does for a round: re-send its kept reports, and the new host tries to go on.
void host_leaves(RoundParty& p) {
  CoopMember& old_host = p.host();
  const SteamId old_id = p.id(old_host);
  old_host.coop->leave_lobby();
  ASSERT_TRUE(p.h.pump_until([&] {
    for (size_t i = 1; i < p.members.size(); ++i) {
      const SteamMultiplayerService& s = *p.members[i]->coop;
      if (s.member_count() != static_cast<int64_t>(p.members.size()) - 1 || s.lobby_owner_id == old_id)
        return false;
    }
    return true;
  }));
  for (size_t i = 1; i < p.members.size(); ++i) {
    CoopMember& m = *p.members[i];
    p.muted[&m].clear();
    resend_multiplayer_round_reports(m.game, *m.coop);
  }
  for (size_t i = 1; i < p.members.size(); ++i) {
    CoopMember& m = *p.members[i];
    if (!m.coop->is_host()) continue;
    host_try_begin_multiplayer_enemy_phase(m.game, *m.coop);
    host_finalize_multiplayer_round(m.game, *m.coop);
  }
}

TEST(CoopRoundHostChange, TheMembersLeftFinishTheRoundWithTheNewHost) {
  enum Stage { players_half, enemy_half, round_committed };
  struct Case {
    const char* name;
    Stage stage;
    // Kinds lost on their way to the first guest (the next host) and to the second, until the
    // host has gone.
    std::set<std::string> lost_at_next_host, lost_at_other;
  };
  const std::vector<Case> cases = {
      {"players' half, two reports stored", players_half, {}, {}},
      {"enemy half accepted by all", enemy_half, {}, {}},
      {"enemy half accepted by the next host only", enemy_half, {}, {"enemy_phase"}},
      {"enemy half accepted by the other member only", enemy_half, {"enemy_phase"}, {}},
      {"enemy half accepted by none", enemy_half, {"enemy_phase"}, {"enemy_phase"}},
      {"round commit missed by one member", round_committed, {}, {"round_commit"}},
      // The next host commits the round again from the reports it kept, to the same enemy.
      {"round commit missed by the next host", round_committed, {"round_commit"}, {}},
      {"round commit and the other's report missed by the next host",
       round_committed,
       {"round_commit", "round_result"},
       {}},
  };
  for (const Case& k : cases) {
    RoundParty p(3);
    CoopMember& host = p.host();
    CoopMember& next = *p.members[1];
    CoopMember& other = *p.members[2];
    p.muted[&next] = k.lost_at_next_host;
    p.muted[&other] = k.lost_at_other;
    if (k.stage == players_half) {
      p.end_turn(host);
      p.end_turn(next);
      p.h.pump(10);
      ASSERT_EQ(host.game.multiplayer.multiplayer_turn_ready_states.size(), 2u) << k.name;
    } else {
      // The old host keeps its enemy half open (it never takes a report) unless it commits.
      if (k.stage == enemy_half) p.muted[&host].insert("round_result");
      for (CoopMember* m : p.members) p.end_turn(*m);
      p.h.pump_seconds(1.5);
      ASSERT_TRUE(host.game.multiplayer.multiplayer_resolving_enemy_round || k.stage == round_committed)
          << k.name;
    }
    host_leaves(p);
    if (k.stage == players_half) p.end_turn(other);
    ASSERT_TRUE(p.settle(20)) << k.name;
    p.h.pump(5);
    for (CoopMember* m : {&next, &other}) {
      EXPECT_EQ(m->screen(), ScreenId::combat) << k.name;
      EXPECT_EQ(m->game.combat.enemy_turn, 1) << k.name;
      EXPECT_FALSE(m->game.combat.combat_animating) << k.name;
      EXPECT_FALSE(m->game.multiplayer.multiplayer_resolving_enemy_round) << k.name;
      EXPECT_EQ(m->game.multiplayer.multiplayer_round_number, -1) << k.name;
    }
    EXPECT_EQ(RoundParty::shared(next), RoundParty::shared(other)) << k.name;
    // The next round runs under the new host.
    for (CoopMember* m : {&next, &other}) p.end_turn(*m);
    ASSERT_TRUE(p.settle(20)) << k.name;
    EXPECT_EQ(next.game.combat.enemy_turn, 2) << k.name;
    EXPECT_EQ(RoundParty::shared(next), RoundParty::shared(other)) << k.name;
  }
}

// The next host's round was ended early by a play of the next round that overtook the commit; the
// commit, arriving after all, is still the one it hands back to a late report once it is host.
TEST(CoopRoundHostChange, ARoundEndedEarlyByAPlayKeepsItsRealCommitForTheNextHost) {
  for (const FirstPlayer& k : FIRST_PLAYERS) {
    RoundParty p(3);
    CoopMember& old_host = p.host();
    CoopMember& next = *p.members[1];
    CoopMember& other = *p.members[2];
    CoopMember& player = *p.members[k.player];
    p.muted[&next].insert("round_commit");
    ASSERT_TRUE(p.everyone_ends_the_first_turn(player)) << k.name;
    CoopBot bot(player, 5);
    const std::vector<int64_t> cards = bot.affordable();
    ASSERT_FALSE(cards.empty()) << k.name;
    spawn(play_card(player.game, cards.front()));
    const std::string key = std::to_string(p.id(player)) + ":1";
    ASSERT_TRUE(p.h.pump_until([&] {
      return next.game.multiplayer.multiplayer_logged_card_actions.contains(key) &&
             old_host.game.multiplayer.multiplayer_host_action_owner == 0;
    })) << k.name;
    ASSERT_EQ(next.game.multiplayer.multiplayer_round_number, -1) << k.name;
    const Value commit = old_host.game.multiplayer.multiplayer_last_round_commit_payload;
    ASSERT_EQ(get_int(commit, "round", -1), 0) << k.name;

    // The commit arrives late; it moves nothing back, but it is kept.
    p.muted[&next].clear();
    const Value before = RoundParty::shared(next);
    p.send(old_host, commit);
    p.h.pump(5);
    EXPECT_EQ(RoundParty::shared(next), before) << k.name;
    EXPECT_EQ(next.game.multiplayer.multiplayer_last_round_commit_payload, commit) << k.name;

    host_leaves(p);
    ASSERT_TRUE(next.coop->is_host()) << k.name;
    // A late copy of the other member's round report gets the old host's commit again.
    ASSERT_EQ(get_int(other.game.multiplayer.multiplayer_round_result_payload, "round", -1), 0) << k.name;
    const size_t answers = p.got(other, "round_commit", p.id(next)).size();
    p.send(other, other.game.multiplayer.multiplayer_round_result_payload);
    p.h.pump(5);
    const std::vector<Value> got = p.got(other, "round_commit", p.id(next));
    ASSERT_EQ(got.size(), answers + 1) << k.name;
    EXPECT_EQ(got.back(), commit) << k.name;
    EXPECT_EQ(RoundParty::shared(next), RoundParty::shared(other)) << k.name;
    EXPECT_EQ(other.game.combat.enemy_turn, 1) << k.name;
  }
}

// The old host granted a play of the next round; the next host saw the grant (which ended its round
// on the grant's enemy) but not every step after it. Once it is host, the play's effect must stay on
// the enemy of every member, the new host's among them, also through the next round.
TEST(CoopRoundHostChange, ANextRoundPlayTheNextHostSawKeepsItsEffect) {
  const std::set<std::string> card_kinds = {"card_lock_grant", "card_commit", "card_unlock", "card_queue"};
  struct Case {
    const char* name;
    std::set<std::string> lost_at_next_host;  // besides the round commit
  };
  const std::vector<Case> cases = {
      {"every card message seen", {}},
      // The owner has its commit and sends nothing more; the new host holds the lock it saw.
      {"the play's commit missed", {"card_commit", "card_queue"}},
  };
  for (const Case& k : cases) {
    RoundParty p(3);
    CoopMember& old_host = p.host();
    CoopMember& next = *p.members[1];
    CoopMember& player = *p.members[2];
    p.muted[&next] = k.lost_at_next_host;
    p.muted[&next].insert("round_commit");
    ASSERT_TRUE(p.everyone_ends_the_first_turn(player)) << k.name;
    const int64_t committed_hp = old_host.game.combat.enemy_hp;
    // A card that hurts the enemy, so its effect shows.
    CoopBot bot(player, 5);
    int64_t strike = -1;
    for (int64_t i : bot.affordable())
      if (strike < 0 &&
          get_int(combat_card_value(player.game, player.game.combat.hand[static_cast<size_t>(i)]), "damage") >
              0)
        strike = i;
    ASSERT_GE(strike, 0) << k.name;
    spawn(play_card(player.game, strike));
    const std::string key = std::to_string(p.id(player)) + ":1";
    ASSERT_TRUE(p.h.pump_until([&] {
      return player.game.multiplayer.multiplayer_logged_card_actions.contains(key) &&
             old_host.game.multiplayer.multiplayer_host_action_owner == 0 &&
             next.game.multiplayer.multiplayer_round_number == -1;
    })) << k.name;
    p.h.pump(3);
    const Value played = RoundParty::shared(old_host);
    ASSERT_LT(get_int(played, "enemy_hp"), committed_hp) << k.name;

    host_leaves(p);
    ASSERT_TRUE(next.coop->is_host()) << k.name;
    ASSERT_TRUE(p.h.pump_until([&] { return !next.game.combat.combat_animating; }, 10)) << k.name;
    for (CoopMember* m : {&next, &player}) EXPECT_EQ(RoundParty::shared(*m), played) << k.name;
    const int64_t played_hp = get_int(played, "enemy_hp");
    for (CoopMember* m : {&next, &player}) p.end_turn(*m);
    ASSERT_TRUE(p.settle(20)) << k.name;
    EXPECT_EQ(next.game.combat.enemy_turn, 2) << k.name;
    EXPECT_EQ(RoundParty::shared(next), RoundParty::shared(player)) << k.name;
    // The hound only attacks and heals nothing: the play's damage is still taken.
    EXPECT_LE(next.game.combat.enemy_hp, played_hp) << k.name;
  }
}

}  // namespace
}  // namespace qv::test

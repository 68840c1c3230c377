// The host's round commit from the members' round reports, and its answers to late reports. The
// members here resolve nothing themselves: each report is sent for its member as its game would.
#include <gtest/gtest.h>

#include <optional>

#include "coop_round_fixture.h"

namespace qv::test {
namespace {

// The chosen copy of the enemy after its enemy half.
Value chosen_enemy(int64_t hp = 30) {
  return Value{
      {"enemy_id", "origami_hound"}, {"enemy_hp", hp},        {"enemy_block", 4}, {"enemy_strength", 1},
      {"enemy_paralyze", 1},         {"swordsman_marks", 15}, {"enemy_turn", 1}};
}

struct Report {
  bool skipped = false;
  std::optional<Value> defeated = Value(false);  // nullopt: no flag at all
  Value enemy = chosen_enemy();
  Value retaliation = 0;
  Value strength = 0;
  Value paralyze = 0;
  Value marks = 0;

  Value payload() const {
    Value p{{"kind", "round_result"},
            {"round", 0},
            {"skipped", skipped},
            {"enemy_state", enemy},
            {"retaliation_raw", retaliation},
            {"unblocked_strength", strength},
            {"turn_start_paralyze", paralyze},
            {"turn_start_marks", marks}};
    if (defeated) p["player_defeated"] = *defeated;
    return p;
  }
};

Report skipped_report() {
  Report r;
  r.skipped = true;
  r.defeated = Value(true);
  r.enemy = chosen_enemy(3);
  r.retaliation = 9;
  r.strength = 9;
  return r;
}

// A party whose every member has ended round 0's turn and whose host has begun the enemy half.
struct EnemyHalf : RoundParty {
  explicit EnemyHalf(int n) : RoundParty(n) {
    for (CoopMember* m : members) muted[m].insert("enemy_phase");
    for (CoopMember* m : members) end_turn(*m);
    EXPECT_TRUE(h.pump_until([&] { return host().game.multiplayer.multiplayer_resolving_enemy_round; }));
  }
};

TEST(CoopRoundCommit, TheHostMergesTheReportsIntoOneRound) {
  struct Expect {
    int64_t hp, block, strength, paralyze, marks;
    bool all_defeated = false;
  };
  struct Case {
    const char* name;
    std::vector<Report> reports;  // in member order, the host first
    Expect expect;
    // The host plays a swordsman whose "breaking force" has not fired yet this combat.
    bool host_breaking_force = false;
  };
  Report counter;
  counter.retaliation = 6;
  counter.enemy = chosen_enemy(10);
  Report guest_chosen;
  guest_chosen.enemy = chosen_enemy(25);
  Report damnation;
  damnation.paralyze = 2;
  Report strength_and_marks;
  strength_and_marks.strength = 3;
  strength_and_marks.marks = 8;
  Report negative;
  negative.retaliation = -5;
  negative.strength = -3;
  negative.paralyze = -2;
  negative.marks = -4;
  Report down;
  down.defeated = Value(true);
  Report no_flag;
  no_flag.defeated = std::nullopt;
  Report odd_flag;
  odd_flag.defeated = Value("no");
  Report unmoved;
  unmoved.enemy["enemy_turn"] = 0;
  Report first_guest;
  first_guest.enemy = chosen_enemy(20);
  Report second_guest;
  second_guest.enemy = chosen_enemy(12);
  second_guest.retaliation = 1;

  const std::vector<Case> cases = {
      {"the host's copy, the guest's counter through the block", {Report{}, counter}, {28, 0, 1, 1, 15}},
      {"a skipped host: the first other member's copy", {skipped_report(), guest_chosen}, {25, 4, 1, 1, 15}},
      {"a witch's damnation adds paralysis", {Report{}, damnation}, {30, 4, 1, 3, 15}},
      {"strength adds, sword marks stop at 20", {Report{}, strength_and_marks}, {30, 4, 4, 1, 20}},
      {"negative additions change nothing", {Report{}, negative}, {30, 4, 1, 1, 15}},
      {"every member down", {down, down}, {30, 4, 1, 1, 15, true}},
      {"a missing defeated flag counts as defeated", {down, no_flag}, {30, 4, 1, 1, 15, true}},
      {"a defeated flag that is no boolean reads false", {down, odd_flag}, {30, 4, 1, 1, 15, false}},
      {"a chosen copy whose turn did not move on still ends the round",
       {unmoved, Report{}},
       {30, 4, 1, 1, 15}},
      {"two skipped: the first non-skipped in member order",
       {skipped_report(), first_guest, second_guest},
       {20, 3, 1, 1, 15}},
      // A teammate's counter breaking the block is no play of the host's: its "breaking force"
      // leaves no marks, or another host would commit the same reports differently.
      {"the host's own breaking force stays out of a guest's counter",
       {Report{}, counter},
       {28, 0, 1, 1, 15},
       true},
  };
  for (const Case& k : cases) {
    EnemyHalf p(static_cast<int>(k.reports.size()));
    if (k.host_breaking_force) {
      p.host().game.run.selected_character = "swordsman";
      p.host().game.run.selected_buff_id = "swordsman_breaking_force";
    }
    for (size_t i = k.reports.size(); i-- > 0;) p.send(*p.members[i], k.reports[i].payload());
    p.h.pump(3);
    const std::vector<Value> commits = p.got(p.host(), "round_commit");
    ASSERT_EQ(commits.size(), 1u) << k.name;
    const Value& state = commits[0]["enemy_state"];
    EXPECT_EQ(get_int(commits[0], "round", -1), 0) << k.name;
    EXPECT_EQ(get_int(state, "enemy_turn"), 1) << k.name;
    EXPECT_EQ(get_int(state, "enemy_hp"), k.expect.hp) << k.name;
    EXPECT_EQ(get_int(state, "enemy_block"), k.expect.block) << k.name;
    EXPECT_EQ(get_int(state, "enemy_strength"), k.expect.strength) << k.name;
    EXPECT_EQ(get_int(state, "enemy_paralyze"), k.expect.paralyze) << k.name;
    EXPECT_EQ(get_int(state, "swordsman_marks"), k.expect.marks) << k.name;
    EXPECT_EQ(get_bool(commits[0], "all_defeated"), k.expect.all_defeated) << k.name;
    EXPECT_FALSE(get_bool(commits[0], "enemy_defeated")) << k.name;
    for (CoopMember* m : p.members) {
      EXPECT_EQ(m->screen(), k.expect.all_defeated ? ScreenId::ending : ScreenId::combat) << k.name;
      if (!k.expect.all_defeated) {
        EXPECT_EQ(RoundParty::shared(*m), RoundParty::shared(p.host())) << k.name;
        EXPECT_EQ(m->game.combat.enemy_turn, 1) << k.name;
      }
    }
  }
}

TEST(CoopRoundCommit, EveryReportSkippedIsADefeatWithoutACommit) {
  EnemyHalf p(2);
  p.send(*p.members[1], skipped_report().payload());
  p.send(p.host(), skipped_report().payload());
  p.h.pump(3);
  EXPECT_TRUE(p.got(p.host(), "round_commit").empty());
  const std::vector<Value> defeats = p.got(*p.members[1], "combat_defeat");
  ASSERT_EQ(defeats.size(), 1u);
  EXPECT_EQ(get_int(defeats[0], "round", -1), 0);
  for (CoopMember* m : p.members) EXPECT_EQ(m->screen(), ScreenId::ending);
}

TEST(CoopRoundCommit, HostileNumbersAreBoundedBeforeTheyAreAdded) {
  EnemyHalf p(2);
  Report hostile;
  hostile.retaliation = 1e30;
  hostile.strength = int64_t(4'000'000'000'000'000'000);
  hostile.paralyze = "99999999999999999999999";
  hostile.marks = int64_t(9'000'000'000'000'000'000);
  Report host_report;
  host_report.enemy["enemy_strength"] = int64_t(9'000'000'000'000'000'000);
  p.send(*p.members[1], hostile.payload());
  p.send(p.host(), host_report.payload());
  p.h.pump(3);
  const std::vector<Value> commits = p.got(p.host(), "round_commit");
  ASSERT_EQ(commits.size(), 1u);
  const Value& state = commits[0]["enemy_state"];
  // A real beyond the 64-bit range reads as no retaliation; a text beyond it as no paralysis.
  EXPECT_EQ(get_int(state, "enemy_hp"), 30);
  EXPECT_EQ(get_int(state, "enemy_strength"), 2'000'000'000);
  EXPECT_EQ(get_int(state, "enemy_paralyze"), 1);
  EXPECT_EQ(get_int(state, "swordsman_marks"), 20);

  // A retaliation at the bound fells the enemy: the commit says so and every member wins.
  EnemyHalf q(2);
  Report fatal;
  fatal.retaliation = int64_t(5'000'000'000);
  q.send(*q.members[1], fatal.payload());
  q.send(q.host(), Report{}.payload());
  q.h.pump(3);
  const std::vector<Value> fatal_commits = q.got(q.host(), "round_commit");
  ASSERT_EQ(fatal_commits.size(), 1u);
  EXPECT_TRUE(get_bool(fatal_commits[0], "enemy_defeated"));
  for (CoopMember* m : q.members) EXPECT_EQ(m->screen(), ScreenId::reward);
}

TEST(CoopRoundCommit, LateReportsAreAnsweredWithTheKeptCommitAndOtherRoundsIgnored) {
  RoundParty p(2);
  CoopMember& host = p.host();
  CoopMember& guest = *p.members[1];
  p.end_turn(host);
  p.end_turn(guest);
  ASSERT_TRUE(p.settle());
  ASSERT_EQ(p.got(guest, "round_commit").size(), 1u);
  const Value turn_ready = p.got(host, "turn_ready", p.id(guest)).front();
  const Value round_result = p.got(host, "round_result", p.id(guest)).front();
  const Value after = RoundParty::shared(guest);

  for (const Value& late : {turn_ready, round_result}) p.send(guest, late);
  p.h.pump(3);
  const std::vector<Value> commits = p.got(guest, "round_commit");
  ASSERT_EQ(commits.size(), 3u);
  EXPECT_EQ(commits[1], commits[0]);
  EXPECT_EQ(commits[2], commits[0]);
  // Taken once: the round has moved on.
  EXPECT_EQ(RoundParty::shared(guest), after);
  EXPECT_EQ(guest.game.combat.enemy_turn, 1);

  // Reports of another round are not stored, and a missing round is none.
  Value other = turn_ready;
  other["round"] = 7;
  Value no_round = round_result;
  no_round.erase("round");
  for (const Value& v : {other, no_round}) p.send(guest, v);
  p.h.pump(3);
  EXPECT_TRUE(host.game.multiplayer.multiplayer_turn_ready_states.empty());
  EXPECT_TRUE(host.game.multiplayer.multiplayer_round_results.empty());
  EXPECT_EQ(p.got(guest, "round_commit").size(), 3u);
}

}  // namespace
}  // namespace qv::test

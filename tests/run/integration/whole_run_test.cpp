// Whole runs from run start to the ending, played headless through the real pages with every run
// invariant checked after each step: victories on each tower height, a defeat on a named floor,
// fights played by the greedy policy, a replay to the same digest and the copy made through the
// field lists playing on the same.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "run_sim.h"

namespace qv {
namespace {

using run_sim::FightMode;
using run_sim::RunOutcome;
using run_sim::RunPlan;
using run_sim::RunResult;

RunPlan plan_of(const std::string& character, int64_t difficulty, uint64_t seed, FightMode fights) {
  RunPlan plan;
  plan.character = character;
  plan.difficulty = difficulty;
  plan.seed = seed;
  plan.fights = fights;
  plan.check = true;
  return plan;
}

TEST(WholeRun, RunsEndAsTheirFightsDecideWithEveryInvariantHeld) {
  struct Case {
    const char* name;
    RunPlan plan;
    RunOutcome outcome;  // failed: either way, as long as the run ended
    int64_t floor;       // 0: any
  };
  RunPlan lost = plan_of("merchant", 0, 12, FightMode::lost_at);
  lost.lose_floor = 23;
  RunPlan greedy_a = plan_of("witch", 0, 12, FightMode::played);
  greedy_a.policy = sim::Policy::greedy;
  RunPlan greedy_b = plan_of("swordsman", 0, 13, FightMode::played);
  greedy_b.policy = sim::Policy::greedy;
  RunPlan first = plan_of("witch", 0, 7, FightMode::won);
  first.replay_copy = true;
  const Case cases[] = {
      {"won at difficulty 0", first, RunOutcome::victory, 57},
      {"won at difficulty 5", plan_of("priest", 5, 8, FightMode::won), RunOutcome::victory, 76},
      {"won at difficulty 15", plan_of("ninja", 15, 9, FightMode::won), RunOutcome::victory, 95},
      {"lost on floor 23", lost, RunOutcome::defeat, 23},
      {"greedy witch", greedy_a, RunOutcome::failed, 0},
      {"greedy swordsman", greedy_b, RunOutcome::failed, 0},
  };
  std::set<std::string> entered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_sim::play_run(c.plan);
    ASSERT_EQ(r.failure, "") << run_sim::replay_command(c.plan);
    if (c.outcome != RunOutcome::failed) {
      EXPECT_EQ(r.outcome, c.outcome);
    } else {
      EXPECT_NE(r.outcome, RunOutcome::failed);
    }
    if (c.floor > 0) {
      EXPECT_EQ(r.floor, c.floor);
    }
    if (c.outcome == RunOutcome::defeat) {
      EXPECT_EQ(r.ending_subtitle, "这一次攀登停在了第 23 层");
    }
    entered.insert(r.node_types.begin(), r.node_types.end());
  }
  EXPECT_EQ(entered, (std::set<std::string>{"boss", "combat", "elite", "event", "rest", "shop"}));
}

TEST(WholeRun, TheSameFlagsGiveTheSameDigest) {
  RunPlan plan = plan_of("witch", 0, 7, FightMode::won);
  plan.log = true;
  const RunResult a = run_sim::play_run(plan);
  const RunResult b = run_sim::play_run(plan);
  ASSERT_EQ(a.failure, "");
  EXPECT_EQ(a.digest, b.digest);
  EXPECT_EQ(a.log, b.log);
  EXPECT_EQ(run_sim::result_line(plan, a), run_sim::result_line(plan, b));
}

}  // namespace
}  // namespace qv

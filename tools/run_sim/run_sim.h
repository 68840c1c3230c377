#pragma once
// Whole runs played headless, from run start to the ending, by a scripted player that presses the
// controls on show as a player does, with the run's invariants checked after every step. Used by
// the quorvale-run program, the whole-run integration test, the run soak and the run benchmark.
// It opens no window and no audio device, and plays on a temporary save folder.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/screen_id.h"
#include "sim.h"

namespace qv::run_sim {

enum class FightMode {
  played,  // the fight policy plays every fight through the card-play queue
  won,     // each fight is won as soon as its page takes input
  lost_at  // like won, but the fight on `lose_floor` is lost
};

struct RunPlan {
  std::string character = "witch";
  int64_t difficulty = 0;
  uint64_t seed = 1;
  FightMode fights = FightMode::won;
  int64_t lose_floor = 0;
  sim::Policy policy = sim::Policy::random;
  std::string buff = "none";  // a buff id, "none" or "random"
  bool random_talents = false;
  bool check = false;        // the run invariants after every step
  bool log = false;          // one line per press, kept in the result
  bool replay_copy = false;  // copy the state at one map page and play the copy to its end too
};

enum class RunOutcome { victory, defeat, failed };

struct RunResult {
  RunOutcome outcome = RunOutcome::failed;
  int64_t floor = 0;
  int64_t fights = 0, elites = 0, events = 0, shops = 0, rests = 0;
  int64_t cards_bought = 0, cards_removed = 0;
  int64_t gold = 0;
  uint64_t digest = 0;  // of the screens, the presses and the state after each step
  std::string failure;
  std::string ending_subtitle;
  std::vector<std::string> log;
  std::set<std::string> node_types;  // the node types entered
  int64_t presses = 0;
  int64_t pages = 0;             // pages built (screens shown)
  int64_t controls_created = 0;  // controls added to the tree over the run
  int64_t saves = 0;
  bool returned_to_town = false;  // left for the town from a node page and continued there
};

RunResult play_run(const RunPlan& plan);

// The quorvale-run command that replays this one run with its checks and log.
std::string replay_command(const RunPlan& plan);
// The per-run line of the program: seed, character, outcome and floor, counts, gold, digest.
std::string result_line(const RunPlan& plan, const RunResult& result);

}  // namespace qv::run_sim

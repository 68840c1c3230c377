// quorvale-run: plays whole runs headless, from run start to the ending, and prints one line per
// run and a total. The same flags give the same lines and digests in every build.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "cli.h"
#include "content/game_data.h"
#include "run_sim.h"

namespace {

using qv::run_sim::FightMode;
using qv::run_sim::RunPlan;

constexpr const char* USAGE =
    "usage: quorvale-run [--character ID|all] [--difficulty 0-15] [--seed U64] [--runs N]\n"
    "                    [--fights played|won|lost@N] [--policy random|greedy] [--buff ID|none|random]\n"
    "                    [--talents none|random] [--check] [--log] [--help]\n";

using qv::cli::bad;
using qv::cli::parse_int;
using qv::cli::parse_u64;

// The accepted --character values, "all" first, for the error message.
std::string character_list() {
  std::string out = "all";
  for (const auto& [id, row] : qv::GameData::CHARACTERS()) out += ", " + id;
  return out;
}

struct Flags {
  std::string character = "witch";
  RunPlan plan;
  int64_t runs = 1;
};

// Reads the flags from left to right; a repeated flag overwrites the earlier value. Values that
// can be judged alone are checked on the spot, while the buff waits until the end because it
// depends on the character. The function relies on bad() not returning, since the code after each
// call assumes a valid value.
Flags parse(int argc, char** argv) {
  Flags f;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument whatever it looks like and moves i past it, so the loop doesn't read
    // it again as a flag. In "--buff --check" the buff becomes "--check".
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) bad(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help") {
      std::fputs(USAGE, stdout);
      std::exit(0);
    } else if (arg == "--character") {
      f.character = value();
      if (f.character != "all" && !qv::GameData::CHARACTERS().find(f.character))
        bad("unknown character '" + f.character + "'", character_list());
    } else if (arg == "--difficulty") {
      f.plan.difficulty = parse_int(arg, value(), 0, 15);
    } else if (arg == "--seed") {
      const std::string v = value();
      if (!parse_u64(v, f.plan.seed)) bad("--seed takes an unsigned 64-bit number, not '" + v + "'");
    } else if (arg == "--runs") {
      f.runs = parse_int(arg, value(), 1, 1000000);
    } else if (arg == "--fights") {
      const std::string v = value();
      if (v == "played") {
        f.plan.fights = FightMode::played;
      } else if (v == "won") {
        f.plan.fights = FightMode::won;
      } else if (v.rfind("lost@", 0) == 0) {
        // The prefix test matches only at the start, and substr(5) drops "lost@", so "lost@12"
        // sets lose_floor to 12.
        f.plan.fights = FightMode::lost_at;
        f.plan.lose_floor = parse_int("--fights lost@", v.substr(5), 1, 95);
      } else {
        bad("unknown --fights '" + v + "'", "played, won, lost@N (N in 1..95)");
      }
    } else if (arg == "--policy") {
      const std::string v = value();
      if (v == "random") {
        f.plan.policy = qv::sim::Policy::random;
      } else if (v == "greedy") {
        f.plan.policy = qv::sim::Policy::greedy;
      } else {
        bad("unknown --policy '" + v + "'", "random, greedy");
      }
    } else if (arg == "--buff") {
      f.plan.buff = value();
    } else if (arg == "--talents") {
      const std::string v = value();
      if (v != "none" && v != "random") bad("unknown --talents '" + v + "'", "none, random");
      f.plan.random_talents = v == "random";
    } else if (arg == "--check") {
      f.plan.check = true;
    } else if (arg == "--log") {
      f.plan.log = true;
    } else {
      bad("unknown flag '" + arg + "'");
    }
  }
  // A buff is checked against every character the flags name.
  if (f.plan.buff != "none" && f.plan.buff != "random") {
    // This runs after the loop so that --buff may come before --character. With "all", a buff
    // missing from even one character's list is rejected before any run starts.
    std::vector<std::string> characters;
    if (f.character == "all") {
      for (const auto& [id, row] : qv::GameData::CHARACTERS()) characters.push_back(id);
    } else {
      characters.push_back(f.character);
    }
    for (const std::string& c : characters) {
      const auto buffs = qv::GameData::character_buff_ids(c);
      if (std::find(buffs.begin(), buffs.end(), f.plan.buff) == buffs.end()) {
        std::string valid = "none, random";
        for (const auto& b : buffs) valid += ", " + b;
        bad("unknown buff '" + f.plan.buff + "' for " + c, valid);
      }
    }
  }
  return f;
}

}  // namespace

// Plays flags.runs runs for each chosen character, one after another, printing each result as it
// finishes and the totals last. The exit status is 1 if any run ended as failed, otherwise 0.
int main(int argc, char** argv) {
  qv::cli::program() = {"quorvale-run", USAGE};
  const Flags flags = parse(argc, argv);
  // The per-run lines are the output; the game's own log keeps to its warnings unless asked.
  if (!std::getenv("QUORVALE_LOG_LEVEL")) spdlog::set_level(spdlog::level::warn);
  std::vector<std::string> characters;
  if (flags.character == "all") {
    for (const auto& [id, row] : qv::GameData::CHARACTERS()) characters.push_back(id);
  } else {
    characters.push_back(flags.character);
  }
  // The steady clock keeps the rates right if the system time changes during a long batch.
  const auto start = std::chrono::steady_clock::now();
  int64_t runs = 0, floors = 0;
  int code = 0;
  for (const std::string& character : characters) {
    for (int64_t i = 0; i < flags.runs; ++i) {
      // Each run gets its own copy of the plan with the actual character and seed filled in, so
      // the result line and the replay command describe this run and not the whole batch.
      RunPlan plan = flags.plan;
      plan.character = character;
      // Seeds count up from the base and restart for each character: --seed 5 --runs 3 plays 5, 6
      // and 7 with every one. The addition is unsigned, so it wraps to 0 past the largest 64-bit
      // value.
      plan.seed = flags.plan.seed + static_cast<uint64_t>(i);
      const qv::run_sim::RunResult r = qv::run_sim::play_run(plan);
      ++runs;
      floors += r.floor;
      std::printf("%s\n", qv::run_sim::result_line(plan, r).c_str());
      if (plan.log)
        for (const std::string& line : r.log) std::printf("  %s\n", line.c_str());
      // Only the failed outcome counts against the exit status. The batch carries on afterwards,
      // so one call can report several failures, each with its replay command.
      if (r.outcome == qv::run_sim::RunOutcome::failed) {
        std::printf("  failure: %s\n  replay: %s\n", r.failure.c_str(),
                    qv::run_sim::replay_command(plan).c_str());
        code = 1;
      }
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The rates cover all characters together: 30 runs in 90 seconds print 20.0 runs per minute. A
  // zero elapsed time prints 0.0 instead of dividing by it.
  std::printf("total: %lld runs, %lld floors, %.1f runs per minute, %.1f floors per second\n",
              static_cast<long long>(runs), static_cast<long long>(floors),
              seconds > 0 ? runs * 60.0 / seconds : 0.0, seconds > 0 ? floors / seconds : 0.0);
  return code;
}

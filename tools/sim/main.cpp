// quorvale-sim: plays whole combats headless with the real rules and prints one line per
// character and a total. The same flags give the same digest in every build.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli.h"
#include "content/game_data.h"
#include "sim.h"

namespace {

using qv::sim::CombatPlan;

constexpr const char* USAGE =
    "usage: quorvale-sim [--character ID|all] [--difficulty 0-15] [--seed U64]\n"
    "                    [--encounter combat|elite|boss] [--floor N] [--setup starter|random]\n"
    "                    [--buff ID|none] [--policy random|greedy] [--count N] [--check] [--log]\n";

// The character stays outside the plan because it may be "all"; main fills in plan.character for
// each combat.
struct Flags {
  std::string character = "all";
  CombatPlan plan;
  int64_t count = 100;
  bool log = false;
};

using qv::cli::bad;
using qv::cli::parse_int;
using qv::cli::parse_u64;

std::string character_list() {
  std::string out = "all";
  for (const auto& [id, row] : qv::Data::CHARACTERS().rows()) out += ", " + id;
  return out;
}

// Flags are read left to right and a repeated one overrides the earlier value. An error leaves
// through bad, which does not return, so the code after each check can rely on it.
Flags parse(int argc, char** argv) {
  Flags f;
  // Held back until all flags are read, because checking it needs the character, which may come
  // later on the command line.
  std::optional<std::string> buff;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves i past the value it returns, so call it once per flag. It takes whatever comes next:
    // "--seed --check" fails because "--check" is not a number.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) bad(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help") {
      std::fputs(USAGE, stdout);
      std::exit(0);
    } else if (arg == "--character") {
      f.character = value();
      if (f.character != "all" && !qv::Data::CHARACTERS().find(f.character))
        bad("unknown character '" + f.character + "'", character_list());
    } else if (arg == "--difficulty") {
      f.plan.difficulty = parse_int(arg, value(), 0, 15);
    } else if (arg == "--seed") {
      const std::string text = value();
      // Uses parse_u64 directly because parse_int returns a signed value and could not cover the
      // upper half of the seed range.
      if (!parse_u64(text, f.plan.seed)) bad("--seed takes an unsigned 64-bit number, not '" + text + "'");
    } else if (arg == "--encounter") {
      f.plan.encounter = value();
      if (f.plan.encounter != "combat" && f.plan.encounter != "elite" && f.plan.encounter != "boss")
        bad("unknown encounter '" + f.plan.encounter + "'", "combat, elite, boss");
    } else if (arg == "--floor") {
      f.plan.floor = parse_int(arg, value(), 1, 1000);
    } else if (arg == "--setup") {
      const std::string s = value();
      if (s == "starter") {
        f.plan.setup = qv::sim::SetupKind::starter;
      } else if (s == "random") {
        f.plan.setup = qv::sim::SetupKind::random;
      } else {
        bad("unknown setup '" + s + "'", "starter, random");
      }
    } else if (arg == "--buff") {
      buff = value();
    } else if (arg == "--policy") {
      const std::string p = value();
      if (p == "random") {
        f.plan.policy = qv::sim::Policy::random;
      } else if (p == "greedy") {
        f.plan.policy = qv::sim::Policy::greedy;
      } else {
        bad("unknown policy '" + p + "'", "random, greedy");
      }
    } else if (arg == "--count") {
      f.count = parse_int(arg, value(), 1, 100000000);
    } else if (arg == "--check") {
      f.plan.check = true;
    } else if (arg == "--log") {
      f.log = true;
      // Without this, result_of leaves battle_log empty and main would have nothing to print but
      // the outcome line.
      f.plan.keep_log = true;
    } else {
      bad("unknown flag '" + arg + "'");
    }
  }
  // Three cases reach the plan: no flag leaves buff unset, "none" sets an empty string, and an id
  // is stored after checking it against the chosen character. "none" also works with all
  // characters.
  if (buff) {
    if (*buff == "none") {
      f.plan.buff = std::string();
    } else {
      if (f.character == "all") bad("--buff needs one --character");
      const auto ids = qv::Data::character_buff_ids(f.character);
      if (std::find(ids.begin(), ids.end(), *buff) == ids.end()) {
        std::string valid = "none";
        for (const auto& id : ids) valid += ", " + id;
        bad("'" + *buff + "' is not a buff of " + f.character, valid);
      }
      f.plan.buff = *buff;
    }
  }
  return f;
}

// Failed combats count towards combats, turns, cards and the digest but have no column, so won,
// lost and escaped can add up to less than combats.
struct Tally {
  int64_t combats = 0, won = 0, lost = 0, escaped = 0, turns = 0, hp_on_wins = 0, cards = 0;
  uint64_t digest = 0xcbf29ce484222325ULL;
  void add(const qv::sim::CombatResult& r) {
    ++combats;
    turns += r.player_turns;
    cards += r.cards_played;
    if (r.outcome == qv::sim::Outcome::won) {
      ++won;
      hp_on_wins += r.hp_left;
    } else if (r.outcome == qv::sim::Outcome::escaped) {
      ++escaped;
    } else if (r.outcome == qv::sim::Outcome::lost) {
      ++lost;
    }
    // Folds the result's digest in byte by byte, lowest first. Shifting instead of reading memory
    // keeps this the same whatever the machine's byte order. The order of combats matters, so
    // running the same seeds in another order gives another total.
    for (int i = 0; i < 8; ++i) {
      digest ^= (r.digest >> (8 * i)) & 0xff;
      digest *= 0x100000001b3ULL;
    }
  }
  void print(const std::string& name) const {
    // Dividing by 1 when nothing was played prints zeros instead of NaN. HP is averaged over wins
    // alone: wins with 30 and 50 HP left show 40.00, however many combats were lost.
    const double n = combats > 0 ? static_cast<double>(combats) : 1.0;
    std::printf(
        "%-12s combats %lld  won %lld  lost %lld  escaped %lld  turns %.2f  hp_on_wins %.2f  cards %.2f  "
        "digest %016llx\n",
        name.c_str(), static_cast<long long>(combats), static_cast<long long>(won),
        static_cast<long long>(lost), static_cast<long long>(escaped), static_cast<double>(turns) / n,
        won > 0 ? static_cast<double>(hp_on_wins) / static_cast<double>(won) : 0.0,
        static_cast<double>(cards) / n, static_cast<unsigned long long>(digest));
  }
};

// The last line of a printed battle log: how the combat ended.
std::string outcome_line(const qv::sim::CombatResult& r) {
  switch (r.outcome) {
    case qv::sim::Outcome::won:
      return "结局：胜利，剩余 " + std::to_string(r.hp_left) + " 点生命。";
    case qv::sim::Outcome::escaped:
      return "结局：逃遁。";
    case qv::sim::Outcome::lost:
      return "结局：战败。";
    case qv::sim::Outcome::failed:
      // Leaves the switch for the line below, which carries the failure text.
      break;
  }
  return "结局：未能结束（" + r.failure + "）。";
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before parse, since bad prints this name and usage.
  qv::cli::program() = {"quorvale-sim", USAGE};
  const Flags flags = parse(argc, argv);
  std::vector<std::string> characters;
  if (flags.character == "all") {
    for (const auto& [id, row] : qv::Data::CHARACTERS().rows()) characters.push_back(id);
  } else {
    characters.push_back(flags.character);
  }
  Tally total;
  int exit_code = 0;
  const auto started = std::chrono::steady_clock::now();
  for (const std::string& character : characters) {
    Tally tally;
    for (int64_t i = 0; i < flags.count; ++i) {
      CombatPlan plan = flags.plan;
      plan.character = character;
      // Seed 5 with a count of 3 plays 5, 6 and 7, and each character gets the same seeds. The
      // addition is unsigned, so it wraps at the top of the range.
      plan.seed = flags.plan.seed + static_cast<uint64_t>(i);
      const qv::sim::CombatResult r = qv::sim::run_combat(plan);
      if (flags.log) {
        for (const std::string& line : r.battle_log) std::printf("%s\n", line.c_str());
        std::printf("%s\n", outcome_line(r).c_str());
      }
      // A failure does not stop the batch. The replay command goes to stderr, the remaining
      // combats still run, and the exit code is 1, distinct from the 2 for bad arguments.
      if (r.outcome == qv::sim::Outcome::failed) {
        std::fprintf(stderr, "combat failed (%s): %s\n", r.failure.c_str(),
                     qv::sim::replay_command(plan).c_str());
        exit_code = 1;
      }
      tally.add(r);
      total.add(r);
    }
    tally.print(character);
  }
  // Wall time varies between runs, so it goes on a line of its own and stays out of the digest.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  total.print("total");
  std::printf("combats per second %.0f\n", seconds > 0 ? static_cast<double>(total.combats) / seconds : 0.0);
  return exit_code;
}

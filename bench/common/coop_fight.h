#pragma once
// A co-op combat of three in-process members for the benchmarks: a started party of witches on the
// harness's one fake clock, its first fight entered on every member and played to the reward page
// by seeded bots that play their affordable cards and then end their turn. No faults.

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat/combat_start.h"
#include "combat_screen/combat_presentation.h"
#include "core/rng.h"
#include "online/coop_combat_digest.h"
#include "platform/task.h"
#include "shell/audio.h"
#include "support/coop_bot.h"
#include "support/coop_party.h"

namespace qv::bench {

inline constexpr int COOP_MEMBERS = 3;
// Two minutes of fake time: far past any fight of a starter deck against a first-floor enemy.
inline constexpr int COOP_FRAME_BOUND = 120 * 60;

// The combat screen's presentation the way the simulator's headless one behaves: no page is rebuilt
// and no sound is mixed (the requests and the "has a player" answers stay). The flights, the queue
// and its previews stay the combat screen's.
class PagelessPresentation : public CombatPresentation {
 public:
  using CombatPresentation::CombatPresentation;
  void rebuild_combat_page(Game&) override {}
  void play_sound(Game&, SoundGroup, std::string_view, double) override {}
};

// A party of three on its run pages, its sound players loaded (a game loads its effects once, on the
// first sound it plays: not the work of a combat). With `pageless`, every member gets a
// PagelessPresentation held there; it must outlive the harness. Empty when the run did not start.
inline std::vector<test::CoopMember*> ready_coop_party(test::CoopHarness& h,
                                                       std::vector<std::unique_ptr<Presentation>>* pageless) {
  bool ok = false;
  std::vector<test::CoopMember*> party = test::start_coop_party(h, COOP_MEMBERS, ok);
  if (!ok) return {};
  for (test::CoopMember* m : party) {
    setup_card_sfx(m->game);
    setup_ui_sfx(m->game);
    setup_game_sfx(m->game);
    if (pageless) {
      pageless->push_back(std::make_unique<PagelessPresentation>(m->game));
      m->game.presentation = pageless->back().get();
    }
  }
  return party;
}

struct CoopFightResult {
  int frames = 0;
  int plays = 0;
  int turns = 0;  // the most turns a member ended
  std::string error;
};

// Every member enters the fight at map row `row` with its run generator at `run_seed` (the process's
// shuffle generator at `shuffle_seed`), then the bots play until every member is on its reward page.
// `before_frame` runs before each pumped frame. An error when the fight did not end in a victory on
// every member within the bound, or the members' digests differ.
inline CoopFightResult play_coop_combat(test::CoopHarness& h, const std::vector<test::CoopMember*>& party,
                                        int64_t row, uint64_t run_seed, uint64_t shuffle_seed,
                                        uint64_t bot_seed,
                                        const std::function<void()>& before_frame = nullptr) {
  shuffle_rng().seed(shuffle_seed);
  std::vector<test::CoopBot> bots;
  for (size_t i = 0; i < party.size(); ++i) {
    party[i]->game.shell.rng.seed(run_seed);
    bots.emplace_back(*party[i], bot_seed + i, test::CoopBot::Options{.end_turn_chance = 0.0});
  }
  for (test::CoopMember* m : party) {
    m->game.run.current_row = row;
    spawn(start_combat(m->game, "combat"));
  }
  auto all_won = [&] {
    for (const test::CoopMember* m : party)
      if (coop_combat_outcome(m->game) != "victory") return false;
    return true;
  };
  CoopFightResult out;
  while (!all_won()) {
    if (out.frames >= COOP_FRAME_BOUND) {
      out.error = "the co-op combat did not end in a victory within the frame bound";
      break;
    }
    for (test::CoopBot& b : bots) b.step();
    if (before_frame) before_frame();
    h.pump();
    ++out.frames;
  }
  for (const test::CoopBot& b : bots) {
    out.plays += b.plays;
    out.turns = std::max(out.turns, b.ends);
  }
  const std::string digest = coop_combat_digest(party[0]->game);
  for (const test::CoopMember* m : party)
    if (out.error.empty() && coop_combat_digest(m->game) != digest) out.error = "the members' digests differ";
  return out;
}

// The benchmark program's main: three games log every screen and message, and the goal is about
// their work, not the terminal's.
inline int run_quiet_benchmarks(int argc, char** argv) {
  spdlog::set_level(spdlog::level::warn);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace qv::bench

// Achievement report speed goals:
//  - a card-play report with its resource report costs at most 1/100 of a 60 fps frame (0.17 ms),
//    the file write excluded (the end-of-frame write is held back here);
//  - a whole combat's reports write the file at most once per frame (reported as writes_per_frame).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "core/value.h"
#include "profile/achievement_service.h"

namespace {

namespace fs = std::filesystem;

struct Held {
  std::vector<std::function<void()>> calls;
  qv::AchievementService::Scheduler scheduler() {
    return [this](std::function<void()> fn) { calls.push_back(std::move(fn)); };
  }
  int pump() {
    auto now = std::move(calls);
    calls.clear();
    for (auto& fn : now) fn();
    return static_cast<int>(now.size());
  }
};

qv::Value resources() {
  return qv::Value{{"block", 12},       {"burn", 3},    {"paralyze", 0},    {"freeze", 1},
                   {"poison", 4},       {"stain", 2},   {"prayer", 3},      {"regeneration", 1},
                   {"penance", 2},      {"traps", 1},   {"profit", 2},      {"goods", 3},
                   {"debt", 1},         {"counter", 2}, {"sword_marks", 4}, {"sword_intent", 3},
                   {"stance", "guard"}, {"money", 40},  {"cash_flow", 1}};
}

qv::Value card_play() {
  return qv::Value{{"damage", 9},
                   {"hits", 1},
                   {"cards_this_turn", 3},
                   {"combo_triggered", false},
                   {"converted_stain", 0},
                   {"converted_debuffs", 0},
                   {"prayer", 3},
                   {"penance", 2},
                   {"poison_before", 1},
                   {"poison", 2},
                   {"poison_triggered", false},
                   {"trap_spent", 0},
                   {"money_spent", 0},
                   {"goods_spent", 0},
                   {"debt_repaid", 0},
                   {"sword_intent", 2},
                   {"enemy_defeated", false},
                   {"resources", resources()}};
}

struct Service {
  fs::path dir = fs::current_path() / "bench_achievements";
  Held frame;
  qv::AchievementService s{(dir / "quorvale_achievements.cfg").string()};
  Service() {
    fs::create_directories(dir);
    s.set_scheduler(frame.scheduler());
    s.start_local_tracking();
    s.begin_combat("combat");
    frame.pump();
  }
  ~Service() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_CardPlayWithResourceReport(benchmark::State& state) {
  Service svc;
  const qv::Value play = card_play();
  const qv::Value res = resources();
  for (auto _ : state) {
    svc.s.record_card_played(play);
    svc.s.record_resource_state(res);
  }
  // The held end-of-frame write is dropped: only the reports are timed.
  svc.frame.calls.clear();
}
BENCHMARK(BM_CardPlayWithResourceReport)->Unit(benchmark::kMicrosecond);

// One frame of a busy combat: a dozen plays with their resource reports, damage and heals, then the
// frame's end. Reports the writes the frame made.
void BM_CombatFrameWrites(benchmark::State& state) {
  Service svc;
  const qv::Value play = card_play();
  const qv::Value res = resources();
  int writes = 0, frames = 0;
  for (auto _ : state) {
    for (int i = 0; i < 12; ++i) {
      svc.s.record_card_played(play);
      svc.s.record_resource_state(res);
      svc.s.record_hp_lost(1);
      svc.s.record_healing(1, 0);
    }
    writes += svc.frame.pump();
    ++frames;
  }
  state.counters["writes_per_frame"] = frames ? static_cast<double>(writes) / frames : 0;
}
BENCHMARK(BM_CombatFrameWrites)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

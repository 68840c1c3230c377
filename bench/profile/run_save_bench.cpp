// Run-save speed goals, on the build folder's file system, for one late-run record (95-floor map,
// 45-card deck, full piles, a three-enemy party, 80 battle-log lines):
//  - save_run_game and load_run_game each under 10 ms, and at most 2x the reference write (save) or
//    read (load) of the same document through the same store (a save is also timed after a node's
//    changes and with a changed map, since unchanged values keep their texts);
//  - the per-frame capture of a combat at rest at most 2 % of a 60 fps frame (0.33 ms), reported as
//    a share of the frame and of that budget; the rebuild after an action is reported beside it;
//  - save_meta_progression at most 1.5x the reference write of a document of its size.

#include <benchmark/benchmark.h>

#include <time.h>

#include <filesystem>

#include "combat/enemy_party.h"
#include "core/config_file.h"
#include "game/game.h"
#include "profile/profile_files.h"
#include "profile/profile_services.h"
#include "profile/run_save.h"

namespace {

// CPU time of this thread: ratios measured in one run hold on a busy machine too.
double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace fs = std::filesystem;

struct LateRun {
  fs::path dir = fs::current_path() / "bench_run_save";
  qv::Game g;
  qv::ProfileServices services{g};

  LateRun() {
    fs::create_directories(dir);
    g.services = &services;
    qv::install_profile(g);
    g.save_paths.run = (dir / "quorvale_run.cfg").string();
    g.save_paths.collection = (dir / "quorvale_collection.cfg").string();
    g.save_paths.meta_progression = (dir / "quorvale_meta_progression.cfg").string();
    qv::RunState& r = g.run;
    r.run_active = true;
    r.selected_character = "witch";
    g.shell.current_screen = qv::ScreenId::combat;
    for (int row = 0; row < 95; ++row) {
      qv::Value nodes = qv::Value::array();
      for (int col = 0; col < (row % 19 == 18 ? 1 : 4); ++col)
        nodes.push_back(qv::Value{{"type", "combat"}, {"x", 0.2 * col + 0.1}, {"links", {col, col + 1}}});
      r.tower_map.push_back(std::move(nodes));
    }
    for (int i = 0; i < 45; ++i) r.deck.push_back(qv::Value{{"id", "strike"}, {"upgraded", i % 3 == 0}});
    qv::CombatState& c = g.combat;
    for (int i = 0; i < 15; ++i) {
      c.draw_pile.push_back(qv::Value{{"id", "defend"}, {"upgraded", false}, {"_multiplayer_uid", i}});
      c.discard_pile.push_back(qv::Value{{"id", "strike"}, {"upgraded", true}, {"_multiplayer_uid", 20 + i}});
    }
    for (int i = 0; i < 10; ++i) c.exhaust_pile.push_back(qv::Value{{"id", "strike"}, {"upgraded", false}});
    for (int i = 0; i < 5; ++i) c.hand.push_back(qv::Value{{"id", "defend"}, {"upgraded", false}});
    c.battle_log.assign(80, "墨痕猎犬对你造成 12 点伤害。");
    qv::initialize_enemy_party(g, {"origami_hound", "ink_scribble_rat", "ink_pool_parasite"});
  }
  ~LateRun() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  qv::ConfigFile reference() const {
    qv::ConfigFile cfg;
    cfg.set_value("run", "data", qv::build_run_save_record(g));
    return cfg;
  }
};

void BM_SaveRunGame(benchmark::State& state) {
  LateRun run;
  for (auto _ : state) benchmark::DoNotOptimize(qv::save_run_game(run.g));
}
BENCHMARK(BM_SaveRunGame)->Unit(benchmark::kMillisecond);

// A save keeps the texts of values that did not change, so the case above writes from kept texts
// alone. What a node's save changes (gold, the path, the screen's row) and the worst case, a map
// changed at every save, are written again.
void BM_SaveRunGameAfterANode(benchmark::State& state) {
  LateRun run;
  for (auto _ : state) {
    run.g.run.gold += 1;
    run.g.run.current_row = (run.g.run.current_row + 1) % 95;
    if (run.g.run.path_taken.size() >= 95) run.g.run.path_taken.clear();
    run.g.run.path_taken.push_back(run.g.run.current_row);
    benchmark::DoNotOptimize(qv::save_run_game(run.g));
  }
}
BENCHMARK(BM_SaveRunGameAfterANode)->Unit(benchmark::kMillisecond);

void BM_SaveRunGameWithANewMap(benchmark::State& state) {
  LateRun run;
  for (auto _ : state) {
    run.g.run.tower_map[0][0]["x"] = run.g.run.tower_map[0][0]["x"].get<double>() + 0.001;
    benchmark::DoNotOptimize(qv::save_run_game(run.g));
  }
}
BENCHMARK(BM_SaveRunGameWithANewMap)->Unit(benchmark::kMillisecond);

void BM_ReferenceWrite(benchmark::State& state) {
  LateRun run;
  const qv::ConfigFile cfg = run.reference();
  const std::string path = (run.dir / "reference.cfg").string();
  for (auto _ : state) benchmark::DoNotOptimize(cfg.save(path));
}
BENCHMARK(BM_ReferenceWrite)->Unit(benchmark::kMillisecond);

void BM_LoadRunGame(benchmark::State& state) {
  LateRun run;
  qv::save_run_game(run.g);
  for (auto _ : state) benchmark::DoNotOptimize(qv::load_run_game(run.g));
}
BENCHMARK(BM_LoadRunGame)->Unit(benchmark::kMillisecond);

// A save this process did not write (as after a restart): a copy of the file elsewhere, which is
// parsed. The case above reads back the text just written, which skips the parse.
void BM_LoadRunGameWrittenElsewhere(benchmark::State& state) {
  LateRun run;
  qv::save_run_game(run.g);
  const std::string copy = (run.dir / "copy_of_the_run.cfg").string();
  fs::copy_file(run.g.save_paths.run, copy, fs::copy_options::overwrite_existing);
  run.g.save_paths.run = copy;
  for (auto _ : state) benchmark::DoNotOptimize(qv::load_run_game(run.g));
}
BENCHMARK(BM_LoadRunGameWrittenElsewhere)->Unit(benchmark::kMillisecond);

void BM_ReferenceRead(benchmark::State& state) {
  LateRun run;
  qv::save_run_game(run.g);
  for (auto _ : state) {
    qv::ConfigFile cfg;
    benchmark::DoNotOptimize(cfg.load(run.g.save_paths.run));
  }
}
BENCHMARK(BM_ReferenceRead)->Unit(benchmark::kMillisecond);

// The capture runs at the end of every frame that shows the combat at rest, so its budget is a share
// of the frame: "frame_share_pct" is its time as a percentage of a 60 fps frame, "x_budget" that
// share over the 2 % allowed (at most 1).
void BM_CaptureCombatAtRest(benchmark::State& state) {
  LateRun run;
  const double start = thread_cpu_seconds();
  for (auto _ : state) {
    qv::capture_combat_rest_record(run.g);
    benchmark::DoNotOptimize(run.g.combat.combat_rest_record);
  }
  const double seconds = thread_cpu_seconds() - start;
  const double share = seconds / static_cast<double>(state.iterations()) / (1.0 / 60.0);
  state.counters["frame_share_pct"] = share * 100.0;
  state.counters["x_budget"] = share / 0.02;
}
BENCHMARK(BM_CaptureCombatAtRest)->Unit(benchmark::kMicrosecond);

// The first frame at rest after an action rebuilds the record: once per action, not per frame.
void BM_CaptureAfterAnAction(benchmark::State& state) {
  LateRun run;
  for (auto _ : state) {
    run.g.combat.player_block += 1;
    qv::capture_combat_rest_record(run.g);
    benchmark::DoNotOptimize(run.g.combat.combat_rest_record);
  }
}
BENCHMARK(BM_CaptureAfterAnAction)->Unit(benchmark::kMicrosecond);

void BM_SaveMetaProgression(benchmark::State& state) {
  LateRun run;
  run.g.profile.ink_drops = 1234;
  run.g.profile.meta_talent_ranks = qv::Value{{"sharp_brush", 3}, {"ink_veins", 5}, {"ink_gather", 2}};
  for (auto _ : state) benchmark::DoNotOptimize(qv::save_meta_progression(run.g));
}
BENCHMARK(BM_SaveMetaProgression)->Unit(benchmark::kMicrosecond);

void BM_ReferenceMetaWrite(benchmark::State& state) {
  LateRun run;
  qv::ConfigFile cfg;
  cfg.set_value("meta", "version", 2);
  cfg.set_value("currency", "ink_drops", 1234);
  cfg.set_value("talents", "ranks", qv::Value{{"sharp_brush", 3}, {"ink_veins", 5}, {"ink_gather", 2}});
  const std::string path = (run.dir / "reference_meta.cfg").string();
  for (auto _ : state) benchmark::DoNotOptimize(cfg.save(path));
}
BENCHMARK(BM_ReferenceMetaWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

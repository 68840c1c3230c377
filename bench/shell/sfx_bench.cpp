// One effect played the way the rules request it: the pitch draw, then the player's start at that
// pitch. Goal: under 2 % of a 60 fps frame per play.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "game/game.h"
#include "game/presentation.h"
#include "platform/audio.h"
#include "platform/control.h"
#include "platform/scene_tree.h"
#include "shell/audio.h"

namespace {

constexpr double kFrameUs = 1e6 / 60.0;

void BM_PlayGameSfx(benchmark::State& state) {
  qv::SceneTree tree;
  qv::Game g;
  g.nodes.root = tree.root()->make_child<qv::Control>();
  qv::install_shell_audio(g);
  qv::ShellAudioPresentation sounds(g);
  g.presentation = &sounds;
  qv::setup_game_sfx(g);
  double total_us = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    qv::play_game_sfx(g, "hit");
    total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  }
  const double per_play = total_us / static_cast<double>(state.iterations());
  state.counters["us_per_play"] = per_play;
  // Goal: below 2 % of a 60 fps frame.
  state.counters["pct_of_frame"] = per_play / kFrameUs * 100.0;
}
BENCHMARK(BM_PlayGameSfx)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  qv::audio_close();
  return 0;
}

// Resampling a whole 0.3 s stereo sound for its pitch must stay under 1 % of a 60 fps frame
// (166.7 us): the mixer resamples every pitched play as it plays, on the audio thread, and a copy
// is made only when the mixer cannot take the channel's effect.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio.h"

namespace {

std::vector<int16_t> effect(double seconds) {
  const auto frames = static_cast<size_t>(seconds * qv::AUDIO_FREQUENCY);
  std::vector<int16_t> s(frames * qv::AUDIO_CHANNELS);
  for (size_t i = 0; i < frames; ++i) {
    const auto v =
        static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440.0 * static_cast<double>(i) / 48000));
    s[2 * i] = v;
    s[2 * i + 1] = static_cast<int16_t>(-v);
  }
  return s;
}

constexpr double kFrameUs = 1e6 / 60.0;

void BM_ResampleEffectPitch112(benchmark::State& state) {
  const std::vector<int16_t> s = effect(0.3);
  double total_us = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto out = qv::resample_linear(s.data(), s.size() / 2, 2, 1.12);
    benchmark::DoNotOptimize(out.data());
    total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  }
  const double per_play = total_us / static_cast<double>(state.iterations());
  state.counters["us_per_play"] = per_play;
  // Goal: below 1 % of a 60 fps frame.
  state.counters["pct_of_frame"] = per_play / kFrameUs * 100.0;
}
BENCHMARK(BM_ResampleEffectPitch112)->Unit(benchmark::kMicrosecond);

void BM_BakeGainPlus6dB(benchmark::State& state) {
  const std::vector<int16_t> s = effect(0.3);
  const double gain = qv::db_to_gain(6.0);
  for (auto _ : state) {
    auto out = qv::amplify_saturating(s, gain);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BakeGainPlus6dB)->Unit(benchmark::kMicrosecond);

}  // namespace

// Prints the goal beside the figures: the resample's share of a 60 fps frame.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

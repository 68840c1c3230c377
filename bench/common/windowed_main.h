#pragma once
// The main of a benchmark program that needs a window: on the display in use, or else on an Xvfb
// of the program's own (the windowed test suites' launcher), so the program runs as it is on a
// machine without a desktop. With neither, its windowed cases report "no display" and the program
// ends with kNoDisplayExit, which CTest counts as skipped.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>

#include "support/own_x_server.h"

namespace qv::bench {

inline constexpr int kNoDisplayExit = 77;

// `run` runs the benchmarks (RunSpecifiedBenchmarks by default) once the flags are read.
inline int windowed_main(
    int argc, char** argv, std::string screen,
    const std::function<void()>& run = [] { benchmark::RunSpecifiedBenchmarks(); }) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  test::OwnXServer x_server(std::move(screen));
  x_server.SetUp();
  run();
  benchmark::Shutdown();
  x_server.TearDown();  // closes the window before its X server goes
  if (!test::OwnXServer::available()) {
    std::fprintf(stderr, "no display (Xvfb not installed?): the windowed cases were skipped\n");
    return kNoDisplayExit;
  }
  return 0;
}

}  // namespace qv::bench

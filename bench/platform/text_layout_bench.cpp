// What a text never laid out before costs, once the fonts are loaded and its glyphs were met at its
// size (the common case deep into a session: a header naming a new floor, a card never shown yet):
//  - a one-line header at 31, a card's six lines at 16, a paragraph wrapped at 320 at 14;
//  - the header's width measure (text_width_one_line) with a new text;
//  - a button's new text measured unboxed (its least size) and then laid out in its box to be drawn;
//  - the same text again through make_text_layout (what every page build of a known text pays).
// Each text carries a new number, so no cache answers; the glyphs are all warmed first.
// --iterations=N runs each case exactly N times (for instruction counts under callgrind: the
// difference of two counts over the difference of N is the cost of one).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {

constexpr const char* kHeader = "第 {} 层 · 寂静删改官";
constexpr const char* kCard =
    "技能\n乌鸦叼走废稿\n\n从弃牌堆中消耗至多 {} 张牌，每张使你获得 5 点格挡。消耗。\n\n稀有";
constexpr const char* kParagraph =
    "沿墨线向上，每一处落笔都不可撤回。红色意图为攻击，方框意图为防御；第 {} 页的旁注写着："
    "Keep the quill steady, and the ink will hold.";

std::string numbered(const char* pattern, long n) {
  std::string s = pattern;
  return s.replace(s.find("{}"), 2, std::to_string(n));
}

qv::TextParams params_for(float size, float width) {
  qv::TextParams p;
  p.font_size = size;
  if (width >= 0) {
    p.width = width;
    p.wrap = qv::Autowrap::word;
  }
  return p;
}

// Lays every digit and the pattern out once at the size, so the glyphs are known.
void warm(const char* pattern, const qv::TextParams& p) {
  qv::warm_up_text();
  for (long n = 0; n < 10; ++n) benchmark::DoNotOptimize(qv::make_text_layout(numbered(pattern, n), p));
}

void BM_NewLayout(benchmark::State& state, const char* pattern, float size, float width) {
  const qv::TextParams p = params_for(size, width);
  warm(pattern, p);
  long n = 1000000L * (static_cast<long>(size) + 1);  // each case its own numbers
  for (auto _ : state) benchmark::DoNotOptimize(qv::make_text_layout(numbered(pattern, n++), p)->size());
  state.SetItemsProcessed(state.iterations());
}

void BM_NewWidthOneLine(benchmark::State& state) {
  warm(kHeader, params_for(30, -1));
  long n = 1;
  for (auto _ : state) benchmark::DoNotOptimize(qv::text_width_one_line(numbered(kHeader, n++), 30));
  state.SetItemsProcessed(state.iterations());
}

void BM_MeasuredThenBoxed(benchmark::State& state) {
  const qv::TextParams natural = params_for(20, -1);
  qv::TextParams boxed = natural;
  boxed.width = 240;
  boxed.align = qv::HAlign::center;
  warm(kHeader, natural);
  long n = 1;
  for (auto _ : state) {
    const std::string text = numbered(kHeader, n++);
    benchmark::DoNotOptimize(qv::make_text_layout(text, natural)->size());
    benchmark::DoNotOptimize(qv::make_text_layout(text, boxed)->size());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_KnownLayout(benchmark::State& state) {
  const qv::TextParams p = params_for(16, -1);
  const std::string text = numbered(kCard, 7);
  benchmark::DoNotOptimize(qv::make_text_layout(text, p));
  for (auto _ : state) benchmark::DoNotOptimize(qv::make_text_layout(text, p));
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  long iterations = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--iterations=", 13) == 0) {
      iterations = std::strtol(argv[i] + 13, nullptr, 10);
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  }
  std::vector<benchmark::internal::Benchmark*> cases = {
      benchmark::RegisterBenchmark("BM_NewLayout/header_31", BM_NewLayout, kHeader, 31.0f, -1.0f),
      benchmark::RegisterBenchmark("BM_NewLayout/card_16", BM_NewLayout, kCard, 16.0f, -1.0f),
      benchmark::RegisterBenchmark("BM_NewLayout/paragraph_14_wrapped", BM_NewLayout, kParagraph, 14.0f,
                                   320.0f),
      benchmark::RegisterBenchmark("BM_NewWidthOneLine", BM_NewWidthOneLine),
      benchmark::RegisterBenchmark("BM_MeasuredThenBoxed/button_20", BM_MeasuredThenBoxed),
      benchmark::RegisterBenchmark("BM_KnownLayout", BM_KnownLayout),
  };
  if (iterations > 0)
    for (auto* c : cases) c->Iterations(iterations);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Two teammates' cursors moving every frame: the cursor layer's frame step (smoothing, placing the
// pictures) and drawing the layer, at most a twentieth of a 60 fps frame (counter frame_share).
// Headless, drawing goes through the page capture, whose fixed cost (a 1280x720 picture made and
// composited) is not the cursors': it is measured on an empty control of the same size in the same
// run and taken off (counter capture_us).
//  - open: the pointers move in the middle of the page; the pictures only move;
//  - edge: they slide along the right edge, where the names' clamp redraws both every frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "online/teammate_cursors.h"
#include "platform/render.h"
#include "support/coop_harness.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60.0;

void BM_DrawTwoCursors(benchmark::State& state) {
  const bool edge = state.range(0) != 0;
  qv::test::CoopHarness h;
  qv::test::CoopMember& host = h.add("host");
  host.show(qv::ScreenId::multiplayer_lobby);
  host.coop->create_public_lobby();
  h.pump(4);
  for (const char* name : {"墨客", "Wanderer"}) {
    qv::test::CoopMember& g = h.add(name);
    g.show(qv::ScreenId::multiplayer_lobby);
    g.coop->join_lobby(host.coop->lobby_id);
    h.pump(6);
  }
  qv::SteamMultiplayerService& s = *host.coop;
  qv::TeammateCursors& layer = *s.teammate_cursors();
  const qv::SteamId a = h.members[1]->coop->local_steam_id();
  const qv::SteamId b = h.members[2]->coop->local_steam_id();
  const qv::Vec2i size{1280, 720};
  auto* empty = host.tree->root()->make_child<qv::Control>("EmptyPage");
  empty->set_rect(qv::Rect2(0, 0, 1280, 720));
  double with = 0, without = 0;
  int64_t n = 0, frame = 0;
  for (auto _ : state) {
    // The capture alone, of a page with nothing on it.
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(qv::render_to_image(empty, size).width());
    auto t1 = Clock::now();
    without += std::chrono::duration<double>(t1 - t0).count();
    const float t = static_cast<float>(++frame % 120) / 120.0f;
    const qv::Vec2 pa = edge ? qv::Vec2(1.0f, 0.2f + 0.5f * t) : qv::Vec2(0.3f + 0.2f * t, 0.4f);
    const qv::Vec2 pb = edge ? qv::Vec2(1.0f, 0.7f - 0.5f * t) : qv::Vec2(0.6f, 0.3f + 0.2f * t);
    t0 = Clock::now();
    s.cursor_received.emit(a, pa, true);
    s.cursor_received.emit(b, pb, true);
    layer.process(kFrameSeconds);
    benchmark::DoNotOptimize(qv::render_to_image(layer.surface(), size).width());
    t1 = Clock::now();
    with += std::chrono::duration<double>(t1 - t0).count();
    ++n;
  }
  const double per = (with - without) / static_cast<double>(n);
  state.counters["capture_us"] = without / static_cast<double>(n) * 1e6;
  state.counters["cursors_us"] = per * 1e6;
  // Goal: at most 0.05.
  state.counters["frame_share"] = per / kFrameSeconds;
}
BENCHMARK(BM_DrawTwoCursors)->Arg(0)->Arg(1)->ArgName("edge")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Page frame speed goals, measured in a real window (the display in use, else an Xvfb of its own;
// SDL_RENDER_DRIVER=opengl to measure the GPU path):
//  - P: one full-window texture uploaded, then present (the reference);
//  - a static page (backdrop + 30 labels) costs at most 1.3 x P, rasterising and uploading nothing;
//  - the busiest page (backdrop, 60 card-like render groups rotating, scaling and fading, 30 labels,
//    the pointer sweeping over the cards) costs at most 2.75 x P, rasterising only the controls
//    whose hover changed;
//  - the same cards without render groups are reported only;
//  - the busiest page's first build and its headless cairo composite (at most 0.5 s) are reported.
// Each case runs at 1280x720 and 1920x1080; medians of 5 repetitions. The goals are judged on ratios
// measured in turns with P (a loaded machine drifts between separate runs); both are printed last.
// --benchmark_min_time and --benchmark_repetitions given on the command line replace the cases' own
// (the CI run asks for the least); --turn_frames=N sets the frames of each block measured in turns.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/bench_window.h"
#include "common/windowed_main.h"
#include "platform/canvas.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene_tree.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

using namespace qv;

const Color kPaper = Color::hex("#f3f0e7");
const Color kInk = Color::hex("#1d1d1b");
const Color kRed = Color::hex("#a3342f");
const Color kGold = Color::hex("#a77d22");
const Color kPaperDark = Color::hex("#ded9cc");

using bench::ensure_window;

// The page backdrop: paper with ruled lines, drawn once.
struct Backdrop : Control {
  void draw(Canvas& c) override {
    c.draw_rect({{0, 0}, get_size()}, kPaper);
    for (float y = 40; y < get_size().y; y += 32) c.draw_line({0, y}, {get_size().x, y}, kPaperDark, 1, true);
    c.draw_rect({24, 24, get_size().x - 48, get_size().y - 48}, kInk.with_alpha(0.3f), false, 2, true);
  }
};

// A custom-drawn card ornament.
struct Ornament : Control {
  void draw(Canvas& c) override {
    const Vec2 s = get_size();
    c.draw_rect({6, 6, s.x - 12, s.y - 12}, kGold.with_alpha(0.7f), false, 1.5f, true);
    c.draw_arc(s * 0.5f, 26, 0, 6.2831853f, 0, kRed.with_alpha(0.6f), 2, true);
    const Vec2 diamond[] = {{s.x * 0.5f, 20}, {s.x * 0.5f + 10, 32}, {s.x * 0.5f, 44}, {s.x * 0.5f - 10, 32}};
    c.draw_polygon(diamond, kRed.with_alpha(0.5f));
    for (int i = 0; i < 6; ++i) {
      const float y = 100 + i * 9.0f;
      c.draw_line({14, y}, {s.x - 14, y}, kInk.with_alpha(0.12f), 1, true);
    }
  }
};

// The cost badge.
struct Badge : Control {
  void draw(Canvas& c) override {
    c.draw_circle(get_size() * 0.5f, get_size().x * 0.5f, kGold);
    c.draw_ring(get_size() * 0.5f, get_size().x * 0.5f - 1, kInk, 1.5f);
  }
};

Style card_style(const Color& bg) {
  StyleFlat s;
  s.bg_color = bg;
  s.border_color = kInk;
  s.set_border_width_all(2);
  s.set_corner_radius_all(8);
  s.shadow_color = Color(0, 0, 0, 0.25f);
  s.shadow_size = 4;
  s.shadow_offset = {2, 3};
  return s;
}

Label* add_label(Control* parent, const std::string& text, Rect2 rect, int size) {
  auto* l = parent->make_child<Label>(text);
  l->set_rect(rect);
  l->add_theme_font_size_override("font_size", size);
  l->add_theme_color_override("font_color", kInk);
  l->set_mouse_filter(MouseFilter::ignore);
  return l;
}

struct Page {
  SceneTree tree;
  Control* root = nullptr;
  std::vector<Control*> cards;

  Page() {
    root = tree.root()->make_child<Control>("page");
    root->set_size(PAGE_SIZE);
    auto* bd = root->make_child<Backdrop>();
    bd->set_size(PAGE_SIZE);
    bd->set_mouse_filter(MouseFilter::ignore);
  }
  void add_labels() {
    for (int i = 0; i < 30; ++i) {
      add_label(root, "第" + std::to_string(i + 1) + "行：澄霁书阁的书页",
                {40.0f + (i % 3) * 400.0f, 60.0f + (i / 3) * 62.0f, 380, 30}, 18);
    }
  }
  void add_cards(bool groups) {
    for (int i = 0; i < 60; ++i) {
      auto* card = root->make_child<Control>("card");
      card->set_render_group(groups);
      card->set_size({120, 172});
      card->set_pivot_offset({60, 86});
      card->set_position({20.0f + (i % 10) * 124.0f, 20.0f + (i / 10) * 112.0f});
      card->set_mouse_filter(MouseFilter::ignore);
      auto* b = card->make_child<Button>();
      b->set_size({120, 172});
      b->add_theme_style_override("normal", card_style(kPaper));
      b->add_theme_style_override("hover", card_style(kPaperDark));
      b->add_theme_style_override("pressed", card_style(kPaperDark));
      auto* o = card->make_child<Ornament>();
      o->set_size({120, 172});
      o->set_mouse_filter(MouseFilter::ignore);
      add_label(card, "剑气纵横", {12, 48, 96, 20}, 15);
      add_label(card, "攻击", {12, 70, 96, 16}, 11);
      add_label(card, "造成 8 点伤害。", {12, 96, 96, 16}, 11);
      add_label(card, "升级后 11 点。", {12, 114, 96, 16}, 11);
      auto* badge = card->make_child<Badge>();
      badge->set_rect({-6, -6, 26, 26});
      badge->set_mouse_filter(MouseFilter::ignore);
      add_label(badge, std::to_string(i % 4), {8, 3, 12, 20}, 14);
      cards.push_back(card);
    }
  }
  // Moves the cards and the pointer as the frame `f` wants them.
  void animate(int f) {
    const float t = static_cast<float>(f) / 60.0f;
    for (size_t i = 0; i < cards.size(); ++i) {
      const float k = static_cast<float>(i);
      cards[i]->set_rotation(0.25f * std::sin(t * 1.3f + k));
      const float s = 0.85f + 0.12f * std::sin(t * 0.9f + k * 0.7f);
      cards[i]->set_scale({s, s});
      cards[i]->set_modulate(Color(1, 1, 1, 0.75f + 0.25f * std::sin(t * 1.7f + k * 0.3f)));
    }
  }
  void sweep_pointer(int f) {
    const Window& w = Window::get();
    const Vec2 page{std::fmod(f * 11.0f, 1280.0f), 360 + 300 * std::sin(f * 0.013f)};
    const Vec2 win = w.get_canvas_transform().xform(page);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(win.x);
    e.motion.y = static_cast<int>(win.y);
    e.motion.windowID = SDL_GetWindowID(w.sdl_window());
    if (Input* in = Input::of(&tree)) in->handle_sdl_event(e);
  }
  void frame(int f, bool moving) {
    if (moving) {
      animate(f);
      sweep_pointer(f);
    }
    tree.step_frame(1.0 / 60.0);
    flush_container_layouts();
    Window::get().render(tree);
  }
};

void sync_mapping(SceneTree& tree) {
  if (Input* in = Input::of(&tree)) {
    PointerMapping m;
    m.canvas_transform = Window::get().get_canvas_transform();
    m.pixels_per_point = Window::get().pixels_per_point();
    in->set_mapping(m);
  }
}

// CPU seconds of the whole process (the GL driver's threads included): steadier than wall time on
// a loaded machine, reported beside it.
double process_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Vec2i size_of(const benchmark::State& state) {
  return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

void BM_PresentOnly(benchmark::State& state) {
  const Vec2i size = size_of(state);
  if (!ensure_window(size)) return state.SkipWithError("no display");
  SDL_Renderer* r = Window::get().sdl_renderer();
  const Vec2i px = Window::get().get_size();
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, px.x, px.y);
  std::vector<uint32_t> pixels(static_cast<size_t>(px.x) * px.y, 0xfff3f0e7u);
  uint32_t n = 0;
  int64_t frames = 0;
  const double cpu0 = process_cpu_seconds();
  for (auto _ : state) {
    ++frames;
    pixels[n++ % pixels.size()] ^= 0x00010101u;  // the picture changes every frame
    SDL_UpdateTexture(tex, nullptr, pixels.data(), px.x * 4);
    SDL_RenderCopy(r, tex, nullptr, nullptr);
    SDL_RenderPresent(r);
  }
  SDL_DestroyTexture(tex);
  state.counters["all_threads_cpu_ms"] =
      (process_cpu_seconds() - cpu0) * 1000.0 / static_cast<double>(std::max<int64_t>(1, frames));
}

void BM_StaticPage(benchmark::State& state) {
  const Vec2i size = size_of(state);
  if (!ensure_window(size)) return state.SkipWithError("no display");
  Page page;
  page.add_labels();
  sync_mapping(page.tree);
  page.frame(0, false);
  int64_t rasters = 0, uploads = 0, frames = 0;
  for (auto _ : state) {
    page.frame(0, false);
    rasters += render_stats().rasterizations;
    uploads += render_stats().uploads;
    ++frames;
  }
  state.counters["rasters"] = static_cast<double>(rasters);
  state.counters["uploads"] = static_cast<double>(uploads);
  state.counters["items"] = render_stats().items;
}

void busiest(benchmark::State& state, bool groups) {
  const Vec2i size = size_of(state);
  if (!ensure_window(size)) return state.SkipWithError("no display");
  Page page;
  page.add_cards(groups);
  page.add_labels();
  sync_mapping(page.tree);
  page.frame(0, true);
  int f = 1;
  int64_t rasters = 0, frames = 0, bad = 0, groups_redone = 0, uploads = 0;
  const double cpu0 = process_cpu_seconds();
  for (auto _ : state) {
    page.frame(f++, true);
    rasters += render_stats().rasterizations;
    groups_redone += render_stats().group_renders;
    uploads += render_stats().uploads;
    // Only hovered buttons may be rasterised again: at most the one left and the one entered.
    if (render_stats().rasterizations > 2) ++bad;
    ++frames;
  }
  state.counters["rasters/frame"] =
      static_cast<double>(rasters) / static_cast<double>(std::max<int64_t>(1, frames));
  state.counters["frames_over_2_rasters"] = static_cast<double>(bad);
  state.counters["all_threads_cpu_ms"] =
      (process_cpu_seconds() - cpu0) * 1000.0 / static_cast<double>(std::max<int64_t>(1, frames));
  state.counters["groups/frame"] =
      static_cast<double>(groups_redone) / static_cast<double>(std::max<int64_t>(1, frames));
  state.counters["uploads/frame"] =
      static_cast<double>(uploads) / static_cast<double>(std::max<int64_t>(1, frames));
  state.counters["items"] = render_stats().items;
}

void BM_BusiestPage(benchmark::State& state) {
  busiest(state, true);
}
void BM_BusiestPageNoGroups(benchmark::State& state) {
  busiest(state, false);
}

// The first frame of a freshly built busiest page: every control recorded and rasterised.
void BM_BusiestFirstBuild(benchmark::State& state) {
  const Vec2i size = size_of(state);
  if (!ensure_window(size)) return state.SkipWithError("no display");
  for (auto _ : state) {
    auto page = std::make_unique<Page>();
    page->add_cards(true);
    page->add_labels();
    page->frame(0, true);
    state.PauseTiming();
    page.reset();  // torn down outside the timing
    state.ResumeTiming();
  }
}

// The busiest page composited with cairo into an image, as headless pictures are made.
void BM_BusiestHeadless(benchmark::State& state) {
  const Vec2i size = size_of(state);
  Page page;
  page.add_cards(true);
  page.add_labels();
  page.animate(30);
  Image first = render_to_image(page.tree.root(), size);
  benchmark::DoNotOptimize(first);
  int f = 31;
  for (auto _ : state) {
    page.animate(f++);
    Image img = render_to_image(page.tree.root(), size);
    benchmark::DoNotOptimize(img);
  }
}

struct Settings {
  bool own_min_time = true;
  bool own_repetitions = true;
  int turn_frames = 40;
};

// Takes --turn_frames out of the arguments and notes which of the cases' settings the command line
// replaces.
Settings read_settings(int& argc, char** argv) {
  Settings s;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    constexpr std::string_view kTurnFrames = "--turn_frames=";
    if (arg.starts_with(kTurnFrames)) {
      s.turn_frames = std::max(1, std::atoi(argv[i] + kTurnFrames.size()));
      continue;
    }
    if (arg.starts_with("--benchmark_min_time=")) s.own_min_time = false;
    if (arg.starts_with("--benchmark_repetitions=")) s.own_repetitions = false;
    argv[kept++] = argv[i];
  }
  argc = kept;
  return s;
}

// min_time 0: the case runs a fixed count of iterations instead.
void register_page_bench(const Settings& s, const char* name, void (*fn)(benchmark::State&), double min_time,
                         int iterations) {
  auto* b = benchmark::RegisterBenchmark(name, fn)
                ->Args({1280, 720})
                ->Args({1920, 1080})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->ReportAggregatesOnly(true);
  if (s.own_repetitions) b->Repetitions(5);
  if (min_time == 0)
    b->Iterations(iterations);
  else if (s.own_min_time)
    b->MinTime(min_time);
}

void register_page_benches(const Settings& s) {
  register_page_bench(s, "BM_PresentOnly", BM_PresentOnly, 0.5, 0);
  register_page_bench(s, "BM_StaticPage", BM_StaticPage, 0.5, 0);
  register_page_bench(s, "BM_BusiestPage", BM_BusiestPage, 1.0, 0);
  register_page_bench(s, "BM_BusiestPageNoGroups", BM_BusiestPageNoGroups, 0.5, 0);
  register_page_bench(s, "BM_BusiestFirstBuild", BM_BusiestFirstBuild, 0, 3);
  register_page_bench(s, "BM_BusiestHeadless", BM_BusiestHeadless, 0, 3);
}

// P, the static page and the busiest page measured in turns (blocks of frames, five rounds), so a
// machine whose speed drifts during the run weighs on all three alike. Ratios: medians per round.
struct Interleaved {
  double p = -1, static_ratio = -1, busiest_ratio = -1;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

Interleaved interleaved(Vec2i size, int frames_per_block) {
  Interleaved out;
  if (!ensure_window(size)) return out;
  SDL_Renderer* r = Window::get().sdl_renderer();
  const Vec2i px = Window::get().get_size();
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, px.x, px.y);
  std::vector<uint32_t> pixels(static_cast<size_t>(px.x) * px.y, 0xfff3f0e7u);
  Page still;
  still.add_labels();
  Page busy;
  busy.add_cards(true);
  busy.add_labels();
  sync_mapping(busy.tree);
  still.frame(0, false);
  busy.frame(0, true);
  int f = 1;
  uint32_t n = 0;
  auto time_block = [frames_per_block](const std::function<void()>& frame) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames_per_block; ++i) frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
           frames_per_block;
  };
  std::vector<double> ps, sr, br;
  for (int round = 0; round < 5; ++round) {
    const double p = time_block([&] {
      pixels[n++ % pixels.size()] ^= 0x00010101u;
      SDL_UpdateTexture(tex, nullptr, pixels.data(), px.x * 4);
      SDL_RenderCopy(r, tex, nullptr, nullptr);
      SDL_RenderPresent(r);
    });
    const double st = time_block([&] { still.frame(0, false); });
    const double bz = time_block([&] { busy.frame(f++, true); });
    ps.push_back(p);
    sr.push_back(st / p);
    br.push_back(bz / p);
  }
  SDL_DestroyTexture(tex);
  out.p = median(ps);
  out.static_ratio = median(sr);
  out.busiest_ratio = median(br);
  return out;
}

// Keeps the medians for the summary (the one run's time when a case runs once).
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> medians;  // run name -> ms
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.aggregate_name == "median" || (r.run_type == Run::RT_Iteration && r.repetitions <= 1))
        medians[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const Settings settings = read_settings(argc, argv);
  register_page_benches(settings);
  return qv::bench::windowed_main(argc, argv, "1920x1200x24", [&settings] {
    warm_up_text();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nPage frame goals (ms; ratios to P of the same size)\n");
    bool ok = true;
    for (const Vec2i sz : {Vec2i{1280, 720}, Vec2i{1920, 1080}}) {
      const std::string size = std::to_string(sz.x) + "/" + std::to_string(sz.y);
      auto get = [&](const char* name) {
        auto it = reporter.medians.find(std::string(name) + "/" + size);
        return it == reporter.medians.end() ? -1.0 : it->second;
      };
      const Interleaved in = interleaved(sz, settings.turn_frames);
      if (in.p <= 0) {
        std::printf("  %s: no window (no display?)\n", size.c_str());
        ok = false;
        continue;
      }
      const double p = get("BM_PresentOnly");
      const double st = get("BM_StaticPage"), bz = get("BM_BusiestPage"), ng = get("BM_BusiestPageNoGroups");
      const double fb = get("BM_BusiestFirstBuild"), hl = get("BM_BusiestHeadless");
      const bool st_ok = in.static_ratio > 0 && in.static_ratio <= 1.3;
      const bool bz_ok = in.busiest_ratio > 0 && in.busiest_ratio <= 2.75;
      const bool hl_ok = hl < 0 || hl <= 500;
      ok = ok && st_ok && bz_ok && hl_ok;
      auto ratio = [&](double v) { return p > 0 && v > 0 ? v / p : -1.0; };
      std::printf("  %-9s P %.2f ms (%.0f fps) in turns; %.2f ms in its own run\n", size.c_str(), in.p,
                  1000.0 / in.p, p);
      std::printf(
          "            static page   %.2f x P in turns (goal <= 1.3) %s; own run %.2f ms = %.2f x P\n",
          in.static_ratio, st_ok ? "ok" : "MISSED", st, ratio(st));
      std::printf(
          "            busiest page  %.2f x P in turns (goal <= 2.75) %s; own run %.2f ms = %.2f x P\n",
          in.busiest_ratio, bz_ok ? "ok" : "MISSED", bz, ratio(bz));
      std::printf("            no groups     %.2f ms = %.2f x P (reported)\n", ng, ratio(ng));
      std::printf("            first build   %.1f ms (reported)\n", fb);
      std::printf("            headless      %.1f ms (goal <= 500) %s\n", hl, hl_ok ? "ok" : "MISSED");
    }
    std::printf("%s\n", ok ? "all goals met" : "some goals missed");
  });
}

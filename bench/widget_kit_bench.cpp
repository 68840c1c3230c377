// The widget kit on a page of 40 kit buttons, in a real window (the display in use, else an Xvfb of
// its own): the pointer entering one button redraws only that button and the labels inside it
// (reported as rasters per hover frame), and a hover frame costs at most 1.5x a still frame (compare
// the two cases of the same run).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "common/windowed_main.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/panel.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene_tree.h"
#include "platform/window.h"
#include "shell/widget_kit.h"

namespace {

using namespace qv;

bool ensure_window() {
  Window& w = Window::get();
  if (w.has_display()) return true;
  WindowOptions o;
  o.vsync = false;
  if (!w.open(o)) return false;
  w.set_vsync(false);
  return true;
}

struct KitPage {
  KitPage() {
    auto* root = tree.root()->make_child<Control>("root");
    root->set_size(PAGE_SIZE);
    g.nodes.root = root;
    auto* paper = root->make_child<ColorRect>(Palette::PAPER);
    paper->set_size(PAGE_SIZE);
    paper->set_mouse_filter(MouseFilter::ignore);
    const Color accents[] = {Palette::INK, Palette::RED, Palette::GOLD, Palette::BLUE_GRAY};
    for (int i = 0; i < 40; ++i) {
      const Rect2 r(40.0f + (i % 5) * 244.0f, 40.0f + (i / 5) * 84.0f, 224, 64);
      Button* b = add_button(g, "按钮 " + std::to_string(i + 1), r, {}, accents[i % 4]);
      // an inner label, as icon buttons and the run header carry
      add_label(g, "·", Rect2(8, 4, 20, 20), 12, accents[i % 4], HAlign::left, b);
      buttons.push_back(b);
    }
    if (Input* in = Input::of(&tree)) {
      PointerMapping m;
      m.canvas_transform = Window::get().get_canvas_transform();
      m.pixels_per_point = Window::get().pixels_per_point();
      in->set_mapping(m);
    }
  }
  void move_pointer(Vec2 page) {
    const Window& w = Window::get();
    const Vec2 win = w.get_canvas_transform().xform(page);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(win.x);
    e.motion.y = static_cast<int>(win.y);
    e.motion.windowID = SDL_GetWindowID(w.sdl_window());
    if (Input* in = Input::of(&tree)) in->handle_sdl_event(e);
  }
  void frame() {
    tree.step_frame(1.0 / 60.0);
    flush_container_layouts();
    Window::get().render(tree);
  }
  Game g;
  SceneTree tree;
  std::vector<Button*> buttons;
};

void BM_KitStillFrame(benchmark::State& state) {
  if (!ensure_window()) return state.SkipWithError("no display");
  KitPage page;
  page.move_pointer({20, 20});  // on the paper, between buttons
  page.frame();
  page.frame();
  for (auto _ : state) page.frame();
  state.counters["rasters/frame"] = render_stats().rasterizations;
}
BENCHMARK(BM_KitStillFrame)->Unit(benchmark::kMicrosecond);

// Every frame the pointer enters a button (leaving the previous one).
void BM_KitHoverFrame(benchmark::State& state) {
  if (!ensure_window()) return state.SkipWithError("no display");
  KitPage page;
  page.frame();
  size_t i = 0;
  int64_t rasters = 0, frames = 0, worst = 0;
  for (auto _ : state) {
    Button* b = page.buttons[i++ % page.buttons.size()];
    page.move_pointer(b->get_global_transform().xform(b->get_size() * 0.5f));
    page.frame();
    rasters += render_stats().rasterizations;
    worst = std::max<int64_t>(worst, render_stats().rasterizations);
    ++frames;
  }
  // entering one button and leaving another: those two and their inner labels at most
  state.counters["rasters/frame"] =
      static_cast<double>(rasters) / static_cast<double>(std::max<int64_t>(1, frames));
  state.counters["worst_rasters"] = static_cast<double>(worst);
}
BENCHMARK(BM_KitHoverFrame)->Unit(benchmark::kMicrosecond);

// A pointer entering one button from the paper: only it and its inner label are redrawn.
void BM_KitEnterOneButton(benchmark::State& state) {
  if (!ensure_window()) return state.SkipWithError("no display");
  KitPage page;
  Button* b = page.buttons[12];
  const Vec2 inside = b->get_global_transform().xform(b->get_size() * 0.5f);
  int64_t rasters = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    page.move_pointer({20, 20});
    page.frame();
    state.ResumeTiming();
    page.move_pointer(inside);
    page.frame();
    rasters += render_stats().rasterizations;
    ++frames;
  }
  state.counters["rasters_on_enter"] =
      static_cast<double>(rasters) / static_cast<double>(std::max<int64_t>(1, frames));
}
BENCHMARK(BM_KitEnterOneButton)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return qv::bench::windowed_main(argc, argv, "1920x1200x24");
}

// Joypad focus speed goals, headless, on the busiest focus page: a 60-card, 5-column grid in a
// scroll area under the run header, about 400 controls. Measured in the same run:
// - a plain depth-first walk of the tree (the reference);
// - a frame of joypad upkeep (navigation update, ensure_controller_focus, the feedback sync with an
//   unchanged colour): at most 4x the walk, and under 2 % of a 60 fps frame (333 us);
// - one navigation step: at most 10x the walk; each step plays the hover sound at a pitch of its own
//   (the mixer resamples it as it plays), so the same step is also measured inside the mute that
//   follows a click, which shows what the focus move itself costs;
// - the reading-order sort of the page's focusables.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <limits>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/palette.h"
#include "platform/animations.h"
#include "platform/controls/box_container.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/scroll_container.h"
#include "platform/joypad.h"
#include "platform/scene_tree.h"
#include "shell/controller_devices.h"
#include "shell/controller_feedback.h"
#include "shell/controller_focus.h"
#include "shell/controller_navigation.h"
#include "shell/reading_order.h"
#include "shell/run_header.h"
#include "shell/startup.h"
#include "shell/widget_kit.h"

namespace {

using namespace qv;

struct FocusPage {
  ScopedAnimations headless{false};
  Game game;
  SceneTree tree;
  ControllerFeedback* feedback = nullptr;
  int pad = -1;

  FocusPage() {
    game.hooks.prepare_save_file = [](std::string_view name) { return std::string(name); };
    install_joypad_layer(game);
    start_game(game, tree);
    game.run.run_active = true;
    game.shell.current_screen = ScreenId::deck;
    add_header(game, "墨城外 · 第三层");
    auto* scroll = game.nodes.root->make_child<ScrollContainer>();
    scroll->set_rect(Rect2(60, 110, 1160, 590));
    scroll->set_vertical_scroll_mode(ScrollMode::automatic);
    auto* grid = scroll->make_child<GridContainer>();
    grid->set_columns(5);
    for (int i = 0; i < 60; ++i) {
      Button* card = add_button(
          game, "", Rect2(0, 0, 210, 280), [] {}, Palette::INK, grid);
      card->set_custom_minimum_size(Vec2(210, 280));
      for (const char* text : {"名", "费", "类", "文"})
        add_label(game, std::string(text) + std::to_string(i), Rect2(10, 10, 190, 40), 16, Palette::INK,
                  HAlign::left, card);
    }
    attach_pad();
    for (int i = 0; i < 3; ++i) tree.step_frame(1.0 / 60.0);
    feedback = game.nodes.controller_feedback.get()->as<ControllerFeedback>();
    // A plain pad when SDL lets one be attached; joypad mode regardless.
    game.shell.controller_connected = true;
    refresh_controller_focus_modes(game, game.nodes.root.get());
    ensure_controller_focus(game);
  }

  void attach_pad() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = 15;
    desc.name = "DualSense Wireless Controller";
    desc.SetLED = [](void*, Uint8, Uint8, Uint8) { return 0; };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0 || !Joypads::get().init()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Joypads::get().handle_sdl_event(e);
    pad = SDL_JoystickGetDeviceInstanceID(index);
  }
};

// Kept for the process (reachable, never torn down after SDL has gone).
FocusPage& page() {
  static FocusPage* p = new FocusPage;
  return *p;
}

void BM_TreeWalk(benchmark::State& state) {
  FocusPage& p = page();
  for (auto _ : state) {
    int nodes = 0;
    p.game.nodes.root->walk_pre_order([&](Node*) { ++nodes; });
    benchmark::DoNotOptimize(nodes);
    state.counters["nodes"] = nodes;
  }
}
BENCHMARK(BM_TreeWalk);

void BM_JoypadUpkeepFrame(benchmark::State& state) {
  FocusPage& p = page();
  const Color colour = controller_light_color(p.game);
  for (auto _ : state) {
    update_controller_navigation(p.game);
    ensure_controller_focus(p.game);
    p.feedback->sync_device(p.pad, "ds", colour);
  }
  state.counters["focusables"] = static_cast<double>(controller_focusables(p.game).size());
}
BENCHMARK(BM_JoypadUpkeepFrame);

void BM_NavigationStep(benchmark::State& state) {
  FocusPage& p = page();
  int i = 0;
  for (auto _ : state) {
    move_controller_focus(p.game, (i++ & 1) ? NavDirection{-1, 0} : NavDirection{1, 0});
    // Each focus change defers its reveal to the end of the frame: run the frames now and then.
    if ((i & 63) == 0) {
      state.PauseTiming();
      p.tree.step_frame(1.0 / 60.0);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_NavigationStep);

void BM_NavigationStepWithoutHoverSound(benchmark::State& state) {
  FocusPage& p = page();
  const int64_t mute = p.game.shell.ui_hover_suppressed_until_msec;
  p.game.shell.ui_hover_suppressed_until_msec = std::numeric_limits<int64_t>::max();
  int i = 0;
  for (auto _ : state) {
    move_controller_focus(p.game, (i++ & 1) ? NavDirection{-1, 0} : NavDirection{1, 0});
    if ((i & 63) == 0) {
      state.PauseTiming();
      p.tree.step_frame(1.0 / 60.0);
      state.ResumeTiming();
    }
  }
  p.game.shell.ui_hover_suppressed_until_msec = mute;
}
BENCHMARK(BM_NavigationStepWithoutHoverSound);

void BM_ReadingOrderSort(benchmark::State& state) {
  FocusPage& p = page();
  std::vector<ReadingPoint> centres;
  for (Control* c : controller_focusables(p.game)) {
    const Vec2 m = controller_page_rect(*c).center();
    centres.push_back({m.x, m.y});
  }
  for (auto _ : state) benchmark::DoNotOptimize(reading_order(centres));
  state.counters["controls"] = static_cast<double>(centres.size());
}
BENCHMARK(BM_ReadingOrderSort);

}  // namespace

BENCHMARK_MAIN();

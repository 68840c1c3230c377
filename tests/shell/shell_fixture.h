#pragma once
// A started game on the shell's own renderers (the stand-in pages go through the one teardown),
// with a fake clock, a presentation that counts joypad pulses, and helpers for input and frames.

#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/presentation.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "platform/scene_tree.h"
#include "shell/startup.h"
#include "support/headless_driver.h"

namespace qv::test {

struct PulseCounter : HeadlessPresentation {
  void controller_pulse(Game&, std::string_view kind) override { pulses.emplace_back(kind); }
  std::vector<std::string> pulses;
};

struct StartedGame {
  // `display`: animations on, as with a window (the turn runs; there is no capture headless).
  explicit StartedGame(bool display, double delta = 1.0 / 60.0) : driver(display, delta) {
    game.presentation = &presentation;
    game.hooks.prepare_save_file = [](std::string_view name) { return "/nonexistent/" + std::string(name); };
    start_game(game, driver.tree());
    // The splash would open the main menu after its fade; open it now.
    if (display) {
      driver.pump(1);
      render(ScreenId::main_menu);
    }
    driver.pump(2);
  }
  Control* root() { return game.nodes.root.get(); }
  void render(ScreenId id) { game.hooks.render_screen(game, id); }
  Input* input() { return Input::of(&driver.tree()); }
  bool send(const InputEvent& e) { return input()->dispatch(e); }
  bool press_key(int32_t code) { return send(InputEvent::make_key(code, true)); }
  bool paused() { return driver.tree().is_paused(); }

  PulseCounter presentation;
  Game game;
  HeadlessDriver driver;
};

}  // namespace qv::test

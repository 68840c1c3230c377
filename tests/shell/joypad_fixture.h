#pragma once
// A started game with the joypad layer installed, on a headless tree with a fake clock, plus
// kit buttons laid out where a test wants them and pad events through the engine's translator.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/input.h"
#include "platform/joypad.h"
#include "shell/controller_devices.h"
#include "shell/startup.h"
#include "shell/widget_kit.h"
#include "support/headless_driver.h"
#include "support/sdl_events.h"
#include "support/virtual_pad.h"

namespace qv::test {

struct JoypadGame {
  // `before_start` runs between installing the layer and start-up (slots, pads).
  template <class F>
  explicit JoypadGame(F&& before_start) {
    prepare_virtual_pads();
    Joypads::get().init();
    // Whatever earlier tests left in SDL's queue (a detached pad) is settled first.
    pump_sdl_events();
    game.hooks.prepare_save_file = [](std::string_view name) { return "/nonexistent/" + std::string(name); };
    install_joypad_layer(game);
    before_start(game);
    start_game(game, driver.tree());
    driver.pump(2);
  }
  JoypadGame() : JoypadGame([](Game&) {}) {}

  Control* root() { return game.nodes.root.get(); }
  // A kit button on the root (or under `parent`), its hover installed by the next frame.
  Button* button(std::string_view text, Rect2 rect, Control* parent = nullptr) {
    Button* b = add_button(
        game, text, rect, [this, t = std::string(text)] { pressed.push_back(t); }, Palette::INK, parent);
    return b;
  }
  // Pad events through the translator and the whole input chain.
  void press(int pad, SDL_GameControllerButton b) {
    feed_sdl_event(sdl_pad_button(pad, b, true));
    feed_sdl_event(sdl_pad_button(pad, b, false));
  }
  void hold(int pad, SDL_GameControllerButton b, bool down) { feed_sdl_event(sdl_pad_button(pad, b, down)); }
  void stick(int pad, float x, float y) {
    feed_sdl_event(sdl_pad_axis(pad, SDL_CONTROLLER_AXIS_LEFTX, x));
    feed_sdl_event(sdl_pad_axis(pad, SDL_CONTROLLER_AXIS_LEFTY, y));
  }
  void frame(int n = 1) { driver.pump(n); }
  void advance_msec(int64_t ms) { driver.clock().advance_usec(static_cast<uint64_t>(ms) * 1000u); }

  Game game;  // outlives the tree
  HeadlessDriver driver;
  std::vector<std::string> pressed;
};

// The text of the focused button, "" when none has focus.
inline std::string focused_text() {
  Control* c = Control::get_focus_owner();
  const auto* b = c ? c->as<Button>() : nullptr;
  return b ? b->get_text() : std::string();
}

}  // namespace qv::test

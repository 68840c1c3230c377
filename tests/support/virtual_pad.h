#pragma once
// Virtual SDL game controllers for joypad tests: attached with SDL_JoystickAttachVirtualEx, with
// rumble and LED callbacks that record what the game sent. No real pad is needed.
//
//   prepare_virtual_pads();                       // hint + SDL's joystick layer, once per process
//   VirtualPad pad("DualSense Wireless Controller");
//   Joypads::get().init(); pump_sdl_events();     // the pad arrives like any connection
//   feed_sdl_event(sdl_pad_button(pad.id(), SDL_CONTROLLER_BUTTON_A, true));
//   EXPECT_EQ(pad.log.leds, 1);

#include <SDL.h>

#include <string>

namespace qv::test {

// What the game sent to one pad.
struct VirtualPadLog {
  int rumbles = 0;
  Uint16 low = 0, high = 0;  // low- and high-frequency motors
  int leds = 0;
  Uint8 r = 0, g = 0, b = 0;
};

// Lets pad input through with no focused window and opens SDL's joystick layer, so pads can be
// attached before the game's pads open. Safe to call again.
void prepare_virtual_pads();

class VirtualPad {
 public:
  // A standard 15-button controller; `rumble` and `light` say whether it reports those.
  explicit VirtualPad(std::string name, bool rumble = true, bool light = true);
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool attached() const { return index_ >= 0; }
  // The SDL instance id (the game's device id), -1 once detached.
  int id() const { return id_; }
  const std::string& name() const { return name_; }
  // Moves the pad itself; the events arrive with the next pump_sdl_events().
  void set_button(SDL_GameControllerButton button, bool down);
  void set_axis(SDL_GameControllerAxis axis, float value);
  void detach();

  VirtualPadLog log;

 private:
  std::string name_;
  int index_ = -1;
  int id_ = -1;
};

// Synthetic controller events for the engine's translator, from a pad the engine knows.
SDL_Event sdl_pad_button(int id, SDL_GameControllerButton button, bool pressed);
SDL_Event sdl_pad_axis(int id, SDL_GameControllerAxis axis, float value);

}  // namespace qv::test

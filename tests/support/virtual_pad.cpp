/*
 * Attaches virtual controllers to SDL and keeps a log of the rumble and LED commands sent back to
 * them. Input can take two paths: set_button() and set_axis() change the device state, which SDL
 * turns into events when pumped, while sdl_pad_button() and sdl_pad_axis() build controller events
 * directly. Both paths scale axes through axis_raw().
 */
#include "virtual_pad.h"

#include <algorithm>
#include <cmath>

namespace qv::test {

namespace {

int SDLCALL on_rumble(void* user, Uint16 low, Uint16 high) {
  auto* log = static_cast<VirtualPadLog*>(user);
  ++log->rumbles;
  log->low = low;
  log->high = high;
  return 0;
}

int SDLCALL on_led(void* user, Uint8 r, Uint8 g, Uint8 b) {
  auto* log = static_cast<VirtualPadLog*>(user);
  ++log->leds;
  log->r = r;
  log->g = g;
  log->b = b;
  return 0;
}

// NaN and infinities become 0 and the rest is clamped to -1..1, so 0.5 gives 16384 and -1 gives
// -32767, never -32768.
Sint16 axis_raw(float value) {
  const float v = std::clamp(std::isfinite(value) ? value : 0.0f, -1.0f, 1.0f);
  // The engine reads raw / 32767.
  return static_cast<Sint16>(std::lround(v * 32767.0f));
}

}  // namespace

void prepare_virtual_pads() {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // It stays open: quitting it under the controller subsystem stops SDL's hotplug events.
  if (!SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_InitSubSystem(SDL_INIT_JOYSTICK);
}

VirtualPad::VirtualPad(std::string name, bool rumble, bool light) : name_(std::move(name)) {
  prepare_virtual_pads();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = 15;
  desc.button_mask = (1u << 15) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = name_.c_str();
  // SDL passes this address back to the callbacks, so the pad must stay at one address while
  // attached; this is why copying is deleted.
  desc.userdata = &log;
  if (rumble) desc.Rumble = on_rumble;
  if (light) desc.SetLED = on_led;
  index_ = SDL_JoystickAttachVirtualEx(&desc);
  if (index_ >= 0) id_ = SDL_JoystickGetDeviceInstanceID(index_);
}

VirtualPad::~VirtualPad() {
  detach();
}

void VirtualPad::set_button(SDL_GameControllerButton button, bool down) {
  // SDL finds a joystick by instance id only once it has been opened, so before that, or after
  // detach(), this does nothing.
  if (SDL_Joystick* js = SDL_JoystickFromInstanceID(id_))
    SDL_JoystickSetVirtualButton(js, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::set_axis(SDL_GameControllerAxis axis, float value) {
  if (SDL_Joystick* js = SDL_JoystickFromInstanceID(id_))
    SDL_JoystickSetVirtualAxis(js, axis, axis_raw(value));
}

void VirtualPad::detach() {
  // index_ serves only as the attached flag here, so an explicit detach() followed by the
  // destructor detaches once, and a failed attach is skipped.
  if (index_ < 0) return;
  // The device index of a virtual pad moves when an earlier one goes; look it up by id.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id_ && SDL_JoystickIsVirtual(i)) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
  index_ = -1;
  id_ = -1;
}

SDL_Event sdl_pad_button(int id, SDL_GameControllerButton button, bool pressed) {
  SDL_Event e{};
  e.type = pressed ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = id;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event sdl_pad_axis(int id, SDL_GameControllerAxis axis, float value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = id;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = axis_raw(value);
  return e;
}

}  // namespace qv::test

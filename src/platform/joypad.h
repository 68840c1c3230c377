#pragma once
// Joypads: SDL game controllers only (devices without a controller mapping are ignored and logged
// once). A pad's id is its SDL instance id. Pads present when the subsystem opens arrive through
// the event queue like any later connection, so the game handles both the same way.
//
// Pad input is ignored by SDL while the window is unfocused (its default); tests that feed a
// virtual pad set SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS.

#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/signal.h"

union SDL_Event;
struct _SDL_GameController;

namespace qv {

class Joypads {
 public:
  // The process-wide list.
  static Joypads& get();

  // Opens SDL's game-controller subsystem (once). False when SDL refuses; every query then has
  // its empty answer.
  bool init();
  // Closes every pad (without announcing it) and the subsystem.
  void shutdown();

  // Device added / removed events: opens or closes the pad and announces it. True when the
  // event was one of those.
  bool handle_sdl_event(const SDL_Event& event);

  // Pads in connection order.
  std::vector<int> connected_pads() const;
  bool is_connected(int id) const;
  // The controller's name; empty for an unknown id.
  std::string pad_name(int id) const;

  // Rumble: `weak` drives the high-frequency motor, `strong` the low-frequency one, both
  // clamped to 0..1, for `seconds`. Unknown ids (and pads without rumble) do nothing: false.
  bool rumble(int id, float weak, float strong, double seconds);
  bool stop_rumble(int id);
  bool has_rumble(int id) const;
  // The light bar, channels 0..1 rounded to 0..255 (alpha ignored).
  bool set_light(int id, const Color& color);
  bool has_light(int id) const;

  // (id, connected) for every pad that connects or disconnects.
  Signal<int, bool> joy_connection_changed;

 private:
  Joypads() = default;
  struct Pad {
    int id;
    _SDL_GameController* controller;
    std::string name;
  };
  const Pad* find(int id) const;

  std::vector<Pad> pads_;
  std::vector<std::string> unmapped_logged_;
  bool initialised_ = false;
};

// Motor magnitude 0..1 as SDL's 0..65535, clamped and rounded.
unsigned short rumble_magnitude(float value);

}  // namespace qv

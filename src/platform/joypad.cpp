/*
 * Keeps a list of open SDL game controllers in step with SDL's device events and passes rumble and
 * light requests on to them. handle_sdl_event() adds and erases the entries of pads_, and the
 * calls that take an id look it up there through find(), so an unknown id gets an empty or false
 * answer without reaching SDL. init() has to succeed first: until then a device-added event is
 * consumed but opens nothing. shutdown() closes the controllers before it quits the subsystem they
 * belong to.
 */
#include "platform/joypad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/log.h"

namespace qv {

Joypads& Joypads::get() {
  static Joypads pads;
  return pads;
}

bool Joypads::init() {
  // SDL counts subsystem starts, so the flag keeps one start matched with the one quit in
  // shutdown().
  if (initialised_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log_warning("Joypads are unavailable: {}", SDL_GetError());
    return false;
  }
  initialised_ = true;
  return true;
}

void Joypads::shutdown() {
  if (!initialised_) return;
  for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
  pads_.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  initialised_ = false;
}

// True means the event was of a device kind, even when no pad was opened or closed.
bool Joypads::handle_sdl_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_JOYDEVICEADDED: {
      const int index = event.jdevice.which;
      if (initialised_ && !SDL_IsGameController(index)) {
        char guid[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
        const char* name = SDL_JoystickNameForIndex(index);
        // GUID and name together identify a model, so plugging the same one in again is not logged
        // twice.
        const std::string key = std::string(guid) + "/" + (name ? name : "");
        if (std::find(unmapped_logged_.begin(), unmapped_logged_.end(), key) == unmapped_logged_.end()) {
          unmapped_logged_.push_back(key);
          log_info("Ignoring a joystick without a game-controller mapping: {}", name ? name : "(no name)");
        }
      }
      return true;
    }
    case SDL_JOYDEVICEREMOVED:
      return true;
    case SDL_CONTROLLERDEVICEADDED: {
      if (!initialised_) return true;
      SDL_GameController* gc = SDL_GameControllerOpen(event.cdevice.which);
      if (!gc) {
        log_warning("A joypad could not be opened: {}", SDL_GetError());
        return true;
      }
      // The added event carries a device index, which can shift as devices come and go. The
      // instance id stays fixed while the device is connected, and the removed event names the pad
      // by it.
      const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
      if (find(id)) {  // announced twice (present at start and added): keep the first
        // Opening an open controller again only raises SDL's reference count, so this close leaves
        // the stored pad usable.
        SDL_GameControllerClose(gc);
        return true;
      }
      const char* name = SDL_GameControllerName(gc);
      pads_.push_back({id, gc, name ? name : ""});
      // Emitted after the pad is stored, so a listener can already ask for its name or rumble it.
      joy_connection_changed.emit(id, true);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int id = event.cdevice.which;
      auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
      if (it == pads_.end()) return true;
      SDL_GameControllerClose(it->controller);
      pads_.erase(it);
      // Emitted after the erase: for a listener the id is already unknown.
      joy_connection_changed.emit(id, false);
      return true;
    }
    default:
      return false;
  }
}

const Joypads::Pad* Joypads::find(int id) const {
  for (const Pad& p : pads_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

std::vector<int> Joypads::connected_pads() const {
  std::vector<int> ids;
  ids.reserve(pads_.size());
  for (const Pad& p : pads_) ids.push_back(p.id);
  return ids;
}

bool Joypads::is_connected(int id) const {
  return find(id) != nullptr;
}

std::string Joypads::pad_name(int id) const {
  const Pad* p = find(id);
  return p ? p->name : std::string();
}

unsigned short rumble_magnitude(float value) {
  // The negated test catches NaN, for which every comparison is false. In range, 0.5 gives 32767.5
  // and rounds to 32768.
  if (!(value > 0.0f)) return 0;  // NaN too
  const float v = std::min(value, 1.0f);
  return static_cast<unsigned short>(std::lround(v * 65535.0f));
}

bool Joypads::rumble(int id, float weak, float strong, double seconds) {
  const Pad* p = find(id);
  if (!p) return false;
  // NaN and infinity become 0 ms, and finite times are held to at most one hour: 0.25 s gives 250
  // ms, a negative time 0.
  const double ms = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, 0.0, 3600000.0) : 0.0;
  // SDL takes the low-frequency motor first, hence strong before weak.
  return SDL_GameControllerRumble(p->controller, rumble_magnitude(strong), rumble_magnitude(weak),
                                  static_cast<Uint32>(std::lround(ms))) == 0;
}

bool Joypads::stop_rumble(int id) {
  const Pad* p = find(id);
  if (!p) return false;
  return SDL_GameControllerRumble(p->controller, 0, 0, 0) == 0;
}

bool Joypads::has_rumble(int id) const {
  const Pad* p = find(id);
  return p && SDL_GameControllerHasRumble(p->controller) == SDL_TRUE;
}

static Uint8 channel_byte(float v) {
  // Same scheme as rumble_magnitude(): NaN and negatives give 0, 0.5 gives 127.5 and rounds to
  // 128.
  if (!(v > 0.0f)) return 0;
  return static_cast<Uint8>(std::lround(std::min(v, 1.0f) * 255.0f));
}

bool Joypads::set_light(int id, const Color& color) {
  const Pad* p = find(id);
  if (!p) return false;
  return SDL_GameControllerSetLED(p->controller, channel_byte(color.r), channel_byte(color.g),
                                  channel_byte(color.b)) == 0;
}

bool Joypads::has_light(int id) const {
  const Pad* p = find(id);
  return p && SDL_GameControllerHasLED(p->controller) == SDL_TRUE;
}

}  // namespace qv

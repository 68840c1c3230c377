/*
 * Drives the rumble and light of one pad and remembers what was last sent, so that repeated syncs
 * stay quiet. sync_device settles the device first, then the vibration switch, then the light;
 * pulse does nothing until a device is set. A change of pad and leaving the tree both go through
 * release_device, which resets the light and pulse state together.
 */
#include "shell/controller_feedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/clock.h"
#include "platform/joypad.h"

namespace qv {

namespace {

// As the engine rounds a channel for the pad.
int channel_byte(float v) {
  // The negated test also sends NaN to 0, which a plain v <= 0 would let through to lround.
  if (!(v > 0.0f)) return 0;
  return static_cast<int>(std::lround(std::min(v, 1.0f) * 255.0f));
}

int64_t now_msec() {
  return static_cast<int64_t>(ticks_msec());
}

}  // namespace

const ControllerPulseKind* controller_pulse_kind(std::string_view kind) {
  for (const ControllerPulseKind& row : CONTROLLER_PULSES)
    if (row.kind == kind) return &row;
  return nullptr;
}

std::string light_signature_of(const Color& color) {
  // Six digits and the terminator take 7 bytes, and channel_byte keeps each value within two
  // digits. Red 1, green 0.5 and blue 0 give 255, 128 and 0, so "ff8000".
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", channel_byte(color.r), channel_byte(color.g),
                channel_byte(color.b));
  return text;
}

ControllerFeedback::ControllerFeedback() : Node("ControllerFeedback") {
  set_meta("persistent_multiplayer_ui", true);
}

void ControllerFeedback::sync_device(int next_device, const std::string& next_family, const Color& color) {
  Joypads& pads = Joypads::get();
  // 1-3
  if (next_device >= 0 && !pads.is_connected(next_device)) next_device = -1;
  if (next_device != device) {
    // Must run before the new id is stored, since release_device acts on the member.
    release_device();
    device = next_device;
    light_signature.clear();
  }
  family = next_family;
  if (device < 0) return;
  // 4. Turning vibration off ends a running pulse at once.
  if (!vibration_enabled && vibration_was_enabled) {
    pads.stop_rumble(device);
    pulse_until = 0;
    pulse_priority = -1;
  }
  vibration_was_enabled = vibration_enabled;
  // 5
  const bool supported = family == CONTROLLER_FAMILY_LIGHT_BAR && pads.has_light(device);
  if (!light_enabled || !supported) {
    if (light_owned) pads.set_light(device, Color(0, 0, 0));
    light_owned = false;
    // With the signature cleared, the same colour counts as new once the light is allowed again.
    light_signature.clear();
    return;
  }
  // 6. Once per colour.
  const std::string signature = light_signature_of(color);
  if (signature == light_signature) return;
  pads.set_light(device, color);
  light_signature = signature;
  light_owned = true;
}

void ControllerFeedback::pulse(std::string_view kind) {
  Joypads& pads = Joypads::get();
  const ControllerPulseKind* row = controller_pulse_kind(kind);
  if (!row || !vibration_enabled || device < 0 || !pads.is_connected(device) || !pads.has_rumble(device))
    return;
  const int64_t now = now_msec();
  // A "damage" pulse at 1000 ms holds until 1000 + 180 + 50 = 1230. Until then "card" (1 against
  // 2) and a second "damage" are dropped, while "damage" may cut into a running "card".
  if (now < pulse_until && row->priority <= pulse_priority) return;
  pads.rumble(device, std::min(1.0f, row->weak * VIBRATION_STRENGTH_MULTIPLIER),
              std::min(1.0f, row->strong * VIBRATION_STRENGTH_MULTIPLIER),
              static_cast<double>(row->duration_msec) / 1000.0);
  pulse_until = now + row->duration_msec + CONTROLLER_PULSE_GRACE_MSEC;
  pulse_priority = row->priority;
}

void ControllerFeedback::release_device() {
  Joypads& pads = Joypads::get();
  if (device >= 0 && pads.is_connected(device)) {
    pads.stop_rumble(device);
    if (light_owned) pads.set_light(device, Color(0, 0, 0));
  }
  // Cleared even when the pad has already gone, so nothing carries over to the next one.
  device = -1;
  light_owned = false;
  light_signature.clear();
  pulse_until = 0;
  pulse_priority = -1;
}

void ControllerFeedback::exit_tree() {
  release_device();
}

}  // namespace qv

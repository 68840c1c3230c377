#pragma once
// ControllerFeedback: the one node that drives the active pad's rumble and light bar. A child of
// the root tagged `persistent_multiplayer_ui`, so screen teardowns spare it; it lives for the
// process and lets go of its pad (rumble stopped, owned light darkened) on leaving the tree.
//
// The sync runs every frame but talks to the pad only on a change: the light goes out once per
// colour, a vibration switch turned off stops a running pulse at once.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/node.h"

namespace qv {

inline constexpr std::string_view CONTROLLER_FAMILY_LIGHT_BAR = "ds";
inline constexpr std::string_view CONTROLLER_FAMILY_PLAIN = "xbox";

// Magnitudes as written; the pad gets them doubled and clamped to 1.
inline constexpr float VIBRATION_STRENGTH_MULTIPLIER = 2.0f;
// A pulse counts as running for its duration plus this.
inline constexpr int64_t CONTROLLER_PULSE_GRACE_MSEC = 50;

struct ControllerPulseKind {
  std::string_view kind;
  float weak;    // high-frequency motor
  float strong;  // low-frequency motor
  int64_t duration_msec;
  int64_t priority;
};
inline constexpr ControllerPulseKind CONTROLLER_PULSES[] = {
    {"page", 0.22f, 0.06f, 65, 1},
    {"card", 0.16f, 0.04f, 50, 1},
    {"damage", 0.48f, 0.35f, 180, 2},
};
// The row of a kind, or nullptr.
const ControllerPulseKind* controller_pulse_kind(std::string_view kind);

// Six-digit lower-case RGB hex of the bytes the pad is sent for a colour (alpha ignored).
std::string light_signature_of(const Color& color);

class ControllerFeedback : public Node {
 public:
  ControllerFeedback();

  bool vibration_enabled = true;
  bool light_enabled = true;
  int device = -1;
  std::string family;
  std::string light_signature;
  bool light_owned = false;
  int64_t pulse_until = 0;
  int64_t pulse_priority = -1;
  bool vibration_was_enabled = true;

  // Follows the pad (-1: none), its family and the wanted light colour.
  void sync_device(int next_device, const std::string& next_family, const Color& color);
  // One rumble of a kind of CONTROLLER_PULSES; dropped while a pulse of no lower priority runs.
  void pulse(std::string_view kind);
  // Stops the rumble, darkens an owned light and forgets the pad.
  void release_device();

  void exit_tree() override;
};

}  // namespace qv

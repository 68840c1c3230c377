#pragma once
// The device side of the joypad layer: which pad is active, whether the game is in joypad mode,
// which controls may take focus, and the pad's rumble and light.
//
// Joypad mode turns on for a pad present at launch, for any pad that connects and for any pad
// that sends input; it turns off only when the last pad leaves. Pointer and keys never leave it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace qv {

struct Game;
class Node;
class ControllerFeedback;

// A builder's tag for a control that must never take focus (target buttons, read-only previews,
// relic icons, card flights): the joypad layer leaves it unfocusable and never counts it.
inline constexpr std::string_view CONTROLLER_FOCUS_EXCLUDED = "controller_focus_excluded";
bool is_controller_focus_excluded(const Node& node);

// "ds" for a name with a light-bar marker (ASCII case ignored), else "xbox".
std::string classify_controller_name(std::string_view device_name);

// The active pad if still there, else the first connected one; with none, joypad mode ends.
void refresh_connected_controller(Game& g);
// Input from a pad makes it the active one (unknown or nameless vanished ids are ignored).
void activate_controller_device(Game& g, int64_t device);
// A pad that connects becomes active; only the active pad's leaving picks again.
void on_joy_connection_changed(Game& g, int64_t device, bool connected);
// Enters, changes or leaves joypad mode: navigation reset, focusability, a focus placed.
void apply_controller_state(Game& g, bool connected, int64_t device, const std::string& device_name,
                            const std::string& family);
// Buttons and value ranges under `root` accept focus exactly in joypad mode.
void refresh_controller_focus_modes(Game& g, Node* root);

// The light colour: the previewed character's accent on character select, else the selected one's.
Color controller_light_color(const Game& g);
// Creates the feedback node on first use, pushes the switches, the pad and the colour into it.
ControllerFeedback* update_controller_feedback(Game& g);
// The pulses of the rules ("card", "damage") and of the page turn ("page").
void controller_pulse(Game& g, std::string_view kind);

// Fills the joypad slots of the shell hooks (devices, feedback, hover, focus, navigation,
// shortcuts and popups). app/main.cpp calls it beside install_shell_audio.
void install_joypad_layer(Game& g);

}  // namespace qv

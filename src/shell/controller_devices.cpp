/*
 * Keeps joypad mode in step with the pads that are plugged in. A refresh, a connection change or
 * input from a pad picks a device, classifies its name and leads to apply_controller_state, which
 * stores the result in g.shell, sets which controls can take focus and asks for a focus. Feedback
 * has its own path: update_controller_feedback reads that stored state and hands it to the
 * ControllerFeedback node. Code that reaches these functions through g.hooks needs
 * install_joypad_layer to have run first.
 */
#include "shell/controller_devices.h"

#include <algorithm>
#include <memory>

#include "game/game.h"
#include "game/palette.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/range.h"
#include "platform/joypad.h"
#include "shell/controller_feedback.h"
#include "shell/controller_focus.h"
#include "shell/controller_hover.h"
#include "shell/controller_navigation.h"
#include "shell/controller_shortcuts.h"

namespace qv {

namespace {

// Searched for inside a lowered name, so a marker added here must be lower case itself or it can
// never match.
constexpr std::string_view kLightBarMarkers[] = {
    "dualsense", "dualshock", "wireless controller", "playstation", "sony", "ps4", "ps5"};

// The game state holds a 64-bit id while Joypads takes an int. The range test must come before the
// cast, or a large id could turn into the number of another pad.
bool pad_connected(int64_t device) {
  return device >= 0 && device <= INT32_MAX && Joypads::get().is_connected(static_cast<int>(device));
}

std::string pad_name(int64_t device) {
  if (device < 0 || device > INT32_MAX) return {};
  return Joypads::get().pad_name(static_cast<int>(device));
}

// Forgets held directions and the repeat time. Otherwise a direction held as the pad changes or
// leaves would carry over, and its release might never arrive.
void reset_navigation(ShellState& s) {
  s.controller_stick_x = s.controller_stick_y = 0.0;
  s.controller_nav_direction_x = s.controller_nav_direction_y = 0;
  s.controller_nav_repeat_at = 0;
  s.controller_dpad_held.clear();
}

}  // namespace

bool is_controller_focus_excluded(const Node& node) {
  return node.get_meta_bool(CONTROLLER_FOCUS_EXCLUDED, false);
}

std::string classify_controller_name(std::string_view device_name) {
  std::string lower(device_name);
  // ASCII only: any other byte passes unchanged, so a name need not be valid UTF-8.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // One hit is enough: "PS5 Pad" becomes "ps5 pad", contains "ps5" and gives "ds". A name without
  // a marker, an empty one included, falls through to "xbox".
  for (std::string_view marker : kLightBarMarkers)
    if (lower.find(marker) != std::string::npos) return std::string(CONTROLLER_FAMILY_LIGHT_BAR);
  return std::string(CONTROLLER_FAMILY_PLAIN);
}

void refresh_connected_controller(Game& g) {
  const std::vector<int> pads = Joypads::get().connected_pads();
  if (pads.empty()) {
    // Device -1 stands for no pad in the stored state. update_controller_feedback passes it on,
    // and the feedback node then lets go of the pad it held.
    apply_controller_state(g, false, -1, "", std::string(CONTROLLER_FAMILY_PLAIN));
    return;
  }
  int64_t device = g.shell.controller_device_id;
  if (!pad_connected(device)) device = pads.front();
  const std::string name = pad_name(device);
  apply_controller_state(g, true, device, name, classify_controller_name(name));
}

void activate_controller_device(Game& g, int64_t device) {
  if (device < 0) return;
  const std::string name = pad_name(device);
  // Either a name or a live connection is enough to accept the device.
  if (name.empty() && !pad_connected(device)) return;
  const std::string family = classify_controller_name(name);
  const ShellState& s = g.shell;
  // Input from the active pad ends here. Without this exit each event would reset the stick and
  // d-pad state and walk the whole tree again.
  if (s.controller_connected && s.controller_device_id == device && s.controller_family == family) return;
  apply_controller_state(g, true, device, name, family);
}

void on_joy_connection_changed(Game& g, int64_t device, bool connected) {
  if (connected) {
    if (device < 0) return;
    const std::string name = pad_name(device);
    apply_controller_state(g, true, device, name, classify_controller_name(name));
    return;
  }
  if (device == g.shell.controller_device_id) refresh_connected_controller(g);
}

void apply_controller_state(Game& g, bool connected, int64_t device, const std::string& /*device_name*/,
                            const std::string& family) {
  ShellState& s = g.shell;
  reset_navigation(s);
  s.controller_connected = connected;
  s.controller_device_id = device;
  // Any family but the light-bar one is stored as the plain one, so later comparisons meet just
  // two values.
  s.controller_family = std::string(family == CONTROLLER_FAMILY_LIGHT_BAR ? CONTROLLER_FAMILY_LIGHT_BAR
                                                                          : CONTROLLER_FAMILY_PLAIN);
  // Both calls read controller_connected, so the state above must be written first. The modes come
  // before the focus, because a control whose mode is still none is no candidate for it.
  refresh_controller_focus_modes(g, g.nodes.root.get());
  if (connected) ensure_controller_focus(g);
}

// Reaches only the controls present at the time of the call; ones added later keep their own mode
// until the next call.
void refresh_controller_focus_modes(Game& g, Node* root) {
  if (!root) return;
  const FocusMode mode = g.shell.controller_connected ? FocusMode::all : FocusMode::none;
  std::vector<Control*> controls;
  root->walk_pre_order([&](Node* n) {
    if (n->as<BaseButton>() || n->as<Range>()) controls.push_back(static_cast<Control*>(n));
  });
  // Setting a mode may drop the focus, which listeners answer; so collect first, then change.
  for (Control* c : controls) c->set_focus_mode(is_controller_focus_excluded(*c) ? FocusMode::none : mode);
}

Color controller_light_color(const Game& g) {
  if (g.shell.current_screen == ScreenId::character_select)
    return character_accent(g.screens.character_preview_id);
  return character_accent(g.run.selected_character);
}

ControllerFeedback* update_controller_feedback(Game& g) {
  Control* root = g.nodes.root.get();
  auto* feedback = static_cast<ControllerFeedback*>(nullptr);
  // A node queued for deletion counts as missing, so a new one is made instead of driving one that
  // is about to go.
  if (Node* n = g.nodes.controller_feedback.get(); n && !n->is_queued_for_deletion())
    feedback = n->as<ControllerFeedback>();
  if (!feedback) {
    if (!root) return nullptr;
    // The tree takes ownership of the node; g.nodes keeps a reference only to find it again on the
    // next call.
    feedback = root->add_child(std::make_unique<ControllerFeedback>());
    g.nodes.controller_feedback = feedback;
  }
  // The switches go in before sync_device, which reads them to end a running pulse or darken the
  // light within the same call.
  feedback->vibration_enabled = g.settings.controller_vibration_enabled;
  feedback->light_enabled = g.settings.controller_light_enabled;
  const int device = g.shell.controller_connected && g.shell.controller_device_id >= 0 &&
                             g.shell.controller_device_id <= INT32_MAX
                         ? static_cast<int>(g.shell.controller_device_id)
                         : -1;
  feedback->sync_device(device, g.shell.controller_family, controller_light_color(g));
  return feedback;
}

void controller_pulse(Game& g, std::string_view kind) {
  // Syncing first means the pulse sees the current pad and vibration switch even if the frame's
  // own sync has not run yet. Without a root there is no node and the pulse is dropped.
  if (ControllerFeedback* feedback = update_controller_feedback(g)) feedback->pulse(kind);
}

// The lambdas capture nothing and take the game as an argument, so no slot holds on to this g.
void install_joypad_layer(Game& g) {
  ShellHooks& h = g.hooks;
  h.refresh_connected_controller = [](Game& game) { refresh_connected_controller(game); };
  h.on_joy_connection_changed = [](Game& game, int64_t device, bool connected) {
    on_joy_connection_changed(game, device, connected);
  };
  h.update_controller_feedback = [](Game& game) { update_controller_feedback(game); };
  h.install_controller_hover = [](Game& game, Control& control) { install_controller_hover(game, control); };
  h.activate_controller_device = [](Game& game, int64_t device) { activate_controller_device(game, device); };
  h.update_controller_navigation = [](Game& game) { update_controller_navigation(game); };
  h.handle_controller_motion = [](Game& game, const InputEvent& e) {
    return handle_controller_motion(game, e);
  };
  h.handle_controller_shortcut = [](Game& game, const InputEvent& e) {
    return handle_controller_shortcut(game, e);
  };
  h.ensure_controller_focus = [](Game& game) { ensure_controller_focus(game); };
  h.controller_option_popup_open = [](const Game& game) { return controller_option_popup_open(game); };
  h.close_controller_option_popup = [](Game& game) { close_controller_option_popup(game); };
}

}  // namespace qv

#pragma once
// The root's routing of input events. Every event is offered first to the logo splash, then to the
// pause hotkey, then here, and last to the controls; a handler that consumes it ends its way. The
// splash, the hotkey and the controls see physical joypad buttons, the routing from its remap on
// logical ones. Controls never act on joypad buttons themselves, so a focused button is never
// pressed twice.

namespace qv {

struct Game;
struct InputEvent;

// After the splash and the pause hotkey.
inline constexpr int ROOT_INPUT_ORDER = -800;

// One event through the routing; true when consumed. Nothing before initialisation.
bool route_input_event(Game& g, const InputEvent& event);

// Adds the routing to the input chain of the root's tree (once; it goes with the root).
void install_input_routing(Game& g);

}  // namespace qv

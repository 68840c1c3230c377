#pragma once
// The one back chain behind Escape, joypad B and Start and the run header's pause icon: it closes
// the topmost overlay, steps back one screen, or opens the pause menu in a run.

#include <functional>
#include <string_view>
#include <vector>

namespace qv {

struct Game;

// One step of the chain: when `applies`, `act` runs and the request ends there.
struct BackChainStep {
  std::string_view name;
  std::function<bool(const Game&)> applies;
  std::function<void(Game&)> act;
};

// The steps in order; the first that applies wins. The chain never closes a tutorial.
const std::vector<BackChainStep>& back_chain_steps();

// Runs the first step that applies; nothing when none does (the main menu, the ending, a combat
// animation). Returns the name of the step taken, "" when none.
std::string_view handle_pause_shortcut(Game& g);

}  // namespace qv

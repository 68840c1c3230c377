#pragma once
// The cancel key's node: Escape reaches the back chain before the root's routing and the page-turn
// block, so a screen change from the chain can supersede a running turn.

#include <functional>

#include "platform/node.h"

namespace qv {

struct Game;
struct InputEvent;

// After the logo splash, before the root's routing.
inline constexpr int PAUSE_HOTKEY_INPUT_ORDER = -900;

class PauseHotkey : public Node {
 public:
  PauseHotkey(Game& g, std::function<void()> callback);

  // Ignores joypad events (the joypad layer handles B and Start) and everything while a binding
  // capture is pending; a cancel press that is not a repeat calls the callback and is consumed.
  bool handle_input(const InputEvent& event);

  void enter_tree() override;

 private:
  Game* game_;
  std::function<void()> callback_;
};

}  // namespace qv

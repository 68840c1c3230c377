/*
 * Turns a cancel press into one call of the stored callback: entering the tree registers the
 * handler at an early input order, and its true result marks the press as consumed.
 */
#include "shell/pause_hotkey.h"

#include <utility>

#include "game/game.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "platform/scene_tree.h"

namespace qv {

PauseHotkey::PauseHotkey(Game& g, std::function<void()> callback)
    : Node("PauseHotkey"), game_(&g), callback_(std::move(callback)) {
  set_process_mode(ProcessMode::always);
}

void PauseHotkey::enter_tree() {
  if (SceneTree* tree = get_tree()) {
    Input::of(tree)->add_handler(
        PAUSE_HOTKEY_INPUT_ORDER, [this](const InputEvent& e) { return handle_input(e); }, this);
  }
}

bool PauseHotkey::handle_input(const InputEvent& event) {
  if (event.is_joypad()) return false;
  // Zero or above means a capture is waiting, so cancel passes through untouched.
  if (game_->screens.controller_binding_pending >= 0) return false;
  if (!event.is_action_pressed("cancel") || !callback_) return false;
  callback_();
  return true;
}

}  // namespace qv

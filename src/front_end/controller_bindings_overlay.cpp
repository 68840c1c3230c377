/*
 * Draws the whole overlay from the current settings and from controller_binding_pending, the
 * number of the action waiting for a new button, or a negative number when none is. The callbacks
 * of the rows, switches and cancel button change that state and call show_controller_bindings
 * again, so no widget is updated in place. A row only starts a capture; the new button is stored
 * by bind_controller_button, which then rebuilds the overlay if it is open.
 */
#include "front_end/controller_bindings_overlay.h"

#include "front_end/controller_bindings.h"
#include "front_end/settings_page.h"
#include "game/controller_actions.h"
#include "game/game.h"
#include "game/presentation.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/panel.h"
#include "shell/widget_kit.h"

namespace qv {

void show_controller_bindings(Game& g) {
  Control* root = g.nodes.root.get();
  if (!root) return;
  // The old overlay is queued and not deleted at once, because this function also runs from
  // callbacks of buttons that belong to it. The reference is pointed at the new overlay below.
  if (Control* old = g.screen_refs.controller_binding_overlay.get(); old && !old->is_queued_for_deletion())
    old->queue_free();
  auto* overlay = root->make_child<Control>("ControllerBindingOverlay");
  overlay->set_rect(Rect2(0, 0, 1280, 720));
  overlay->set_mouse_filter(MouseFilter::stop);
  overlay->set_process_mode(ProcessMode::always);
  overlay->set_z_index(CONTROLLER_BINDING_OVERLAY_DRAW_ORDER);
  g.screen_refs.controller_binding_overlay = overlay;
  // A dim over the page: the settings buttons below the panel would otherwise look pressable.
  auto* dim = overlay->make_child<ColorRect>(with_alpha(Palette::INK, 0.35f));
  dim->set_rect(Rect2(0, 0, 1280, 720));
  dim->set_mouse_filter(MouseFilter::stop);

  add_panel(g, Rect2(160, 70, 960, 590), Palette::PAPER, Palette::INK, 2, overlay);
  add_label(g, "手柄按键绑定", Rect2(200, 85, 880, 45), 28, Palette::INK, HAlign::center, overlay);
  add_label(g, "左摇杆：方向选择 · 点击按键后按下新按钮 · 重复绑定将交换按键", Rect2(190, 135, 900, 35), 16,
            Palette::MUTED, HAlign::center, overlay);

  // The callbacks outlive this call, so they capture a pointer to the game and, in the rows, a
  // copy of the action number.
  Game* game = &g;
  const bool capturing = g.screens.controller_binding_pending >= 0;
  for (int i = 0; i < static_cast<int>(CONTROLLER_ACTION_COUNT); ++i) {
    const ControllerAction& action = CONTROLLER_ACTIONS[i];
    // Six rows to a column: i = 7 gives column 1, row 1, so x = 650 and y = 246. The eleven
    // actions fill the first column and five rows of the second, which keeps them above the
    // switches at y = 530.
    const float x = 200.0f + 450.0f * static_cast<float>(i / 6);
    const float y = 190.0f + 56.0f * static_cast<float>(i % 6);
    add_label(g, action.text, Rect2(x, y, 210, 40), 17, Palette::INK, HAlign::left, overlay);
    // At most one row shows the prompt, as there is one pending number; the others go on showing
    // their bound button.
    const bool this_one = g.screens.controller_binding_pending == action.button;
    const std::string text =
        this_one ? localize_text(g, "请按新按钮…")
                 : controller_physical_button_name(g, controller_bound_button(g, action.button));
    const int64_t id = action.button;
    Button* b = add_button(
        g, text, Rect2(x + 210, y, 210, 40),
        [game, id] {
          game->screens.controller_binding_pending = id;
          show_controller_bindings(*game);
        },
        Palette::BLUE_GRAY, overlay, 16);
    b->set_meta("controller_binding_action", id);
  }

  add_settings_toggle(g, "手柄震动", Rect2(245, 530, 260, 40), g.settings.controller_vibration_enabled,
                      overlay, [game](bool on) {
                        // The setting is stored first, so that the feedback update, the save and
                        // the rebuild work from the new value. The pulse is sent only on switching
                        // on, which lets the player feel the result.
                        game->settings.controller_vibration_enabled = on;
                        game->hooks.update_controller_feedback(*game);
                        game->hooks.save_settings(*game);
                        if (on) game->presentation->controller_pulse(*game, "page");
                        show_controller_bindings(*game);
                      });
  add_settings_toggle(g, "DS 灯带跟随角色", Rect2(695, 530, 310, 40), g.settings.controller_light_enabled,
                      overlay, [game](bool on) {
                        game->settings.controller_light_enabled = on;
                        game->hooks.update_controller_feedback(*game);
                        game->hooks.save_settings(*game);
                        show_controller_bindings(*game);
                      });
  add_button(
      g, "恢复默认", Rect2(245, 584, 230, 48), [game] { reset_controller_bindings(*game); }, Palette::RED,
      overlay, 18);
  // During a capture the right-hand button cancels it and keeps the overlay open; otherwise the
  // same place closes the overlay. Cancelling leaves the bindings as they were, so nothing is
  // saved.
  if (capturing) {
    add_button(
        g, "取消绑定", Rect2(750, 584, 230, 48),
        [game] {
          game->screens.controller_binding_pending = -1;
          show_controller_bindings(*game);
        },
        Palette::INK, overlay, 18);
  } else {
    add_button(
        g, "返回设置", Rect2(750, 584, 230, 48), [game] { close_controller_bindings(*game); }, Palette::INK,
        overlay, 18);
  }
}

}  // namespace qv

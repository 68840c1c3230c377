// The joypad binding rules, the bindings overlay's states and the settings panel: what each control
// shows and writes, and that building the panel changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config_file.h"
#include "core/files.h"
#include "core/localization.h"
#include "front_end/controller_bindings.h"
#include "front_end/controller_bindings_overlay.h"
#include "front_end/settings.h"
#include "front_end/settings_page.h"
#include "front_end_fixture.h"
#include "game/controller_actions.h"
#include "platform/controls/option_button.h"
#include "platform/controls/range.h"
#include "shell/pause_menu.h"
#include "support/recording_presentation.h"

namespace qv {
namespace {

using test::FrontEndGame;

// Finds a settings control by its metadata tag, not by its text, so the lookup does not depend on
// the language shown. The tag's presence is tested first, so its value is read just from controls
// that carry one.
Control* control_tagged(FrontEndGame& f, std::string_view value) {
  return f.find([value](Control* c) {
    return c->has_meta("settings_control") && c->get_meta_string("settings_control") == value;
  });
}

// Looks the button up by action id because its text changes with the binding and while a capture
// is pending. Gives null when no control carries the action, as when the overlay is closed.
Button* binding_button(FrontEndGame& f, int64_t action) {
  Control* c = f.find([action](Control* c) {
    return c->has_meta("controller_binding_action") && c->get_meta_int("controller_binding_action") == action;
  });
  return c ? c->as<Button>() : nullptr;
}

// Sends a press and then the release, so that no button stays held into the next step. The number
// is the physical button, before any binding is applied.
void press_joypad(FrontEndGame& f, int button) {
  f.input()->dispatch(InputEvent::make_joy_button(0, static_cast<JoyButton>(button), true));
  f.input()->dispatch(InputEvent::make_joy_button(0, static_cast<JoyButton>(button), false));
}

TEST(ControllerBindings, TheTableAndTheButtonNames) {
  std::vector<int64_t> buttons;
  for (const ControllerAction& a : CONTROLLER_ACTIONS) buttons.push_back(a.button);
  // An action's id is the number of its default button, which is why the tests below use the same
  // numbers for both. 4, 5, 7 and 8 have no action by default.
  EXPECT_EQ(buttons, (std::vector<int64_t>{0, 1, 2, 3, 6, 9, 10, 11, 12, 13, 14}));
  FrontEndGame f;
  struct Row {
    int64_t button;
    const char* name;
  } rows[] = {
      {0, "× / A"},      {1, "○ / B"},          {2, "□ / X"},     {3, "△ / Y"},     {4, "Create / View"},
      {5, "Button 5"},   {6, "Options / Menu"}, {7, "L3"},        {8, "R3"},        {9, "L1 / LB"},
      {10, "R1 / RB"},   {11, "十字键 ↑"},      {12, "十字键 ↓"}, {13, "十字键 ←"}, {14, "十字键 →"},
      {15, "Button 15"}, {127, "Button 127"},   {-1, "Button -1"}};
  // Numbers without a name of their own read "Button n", even -1. Buttons 4, 7 and 8 are named
  // although no action starts on them, since an action can be moved there.
  for (const Row& r : rows) EXPECT_EQ(controller_physical_button_name(f.game, r.button), r.name) << r.button;
}

TEST(ControllerBindings, BindingSwapsFreesAndIgnoresBadInput) {
  FrontEndGame f;
  Game& g = f.game;
  // With nothing stored, a button triggers the action of its own number; -1 stands for no action.
  EXPECT_EQ(controller_action_for_button(g, 4), -1);
  EXPECT_EQ(controller_action_for_button(g, 12), 12);
  // A to the physical B: the two swap, and both entries are stored.
  g.shell.controller_dpad_held = {11};
  // Leftover navigation state and a pending capture are set up before the call, because binding
  // has to clear all of them. Otherwise a direction held under the old layout could outlast the
  // change.
  g.shell.controller_nav_direction_x = 1;
  g.screens.controller_binding_pending = 0;
  bind_controller_button(g, 0, 1);
  EXPECT_EQ(controller_action_for_button(g, 1), 0);
  EXPECT_EQ(controller_action_for_button(g, 0), 1);
  // The key is the action id as text and the value its physical button, so "1": 0 says that action
  // 1 now sits on button 0.
  EXPECT_EQ(g.settings.controller_bindings, (Value{{"1", 0}, {"0", 1}}));
  EXPECT_EQ(g.screens.controller_binding_pending, -1);
  EXPECT_TRUE(g.shell.controller_dpad_held.empty());
  EXPECT_EQ(g.shell.controller_nav_direction_x, 0);
  EXPECT_EQ(f.settings_saved, 1);
  // To the back button: the action's former button then does nothing; binding back restores it.
  bind_controller_button(g, 2, 4);
  // Button 4 had no action to give back, so this is a plain move and button 2 is left empty.
  EXPECT_EQ(controller_action_for_button(g, 4), 2);
  EXPECT_EQ(controller_action_for_button(g, 2), -1);
  bind_controller_button(g, 2, 2);
  EXPECT_EQ(controller_action_for_button(g, 2), 2);
  // Unknown actions and buttons outside 0..127 are ignored.
  const int saved = f.settings_saved;
  // Action 4 is not in the table, although button 4 can be bound. 128 and -1 lie just outside the
  // allowed range.
  for (auto [action, button] : std::vector<std::pair<int64_t, int64_t>>{{4, 1}, {99, 1}, {0, 128}, {0, -1}})
    bind_controller_button(g, action, button);
  EXPECT_EQ(f.settings_saved, saved);
  // A reset empties the stored map instead of writing the defaults into it; an action without an
  // entry uses its own number.
  reset_controller_bindings(g);
  EXPECT_TRUE(g.settings.controller_bindings.empty());
  EXPECT_EQ(controller_action_for_button(g, 0), 0);
}

// One continuous walk through the states: each step starts from what the previous one left behind,
// so the order of the steps matters.
TEST(ControllerBindings, TheOverlayStates) {
  FrontEndGame f;
  Game& g = f.game;
  f.show(ScreenId::settings);
  // closed -> open
  f.click(f.find_text("手柄按键绑定"));
  Control* overlay = g.screen_refs.controller_binding_overlay.get();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->get_z_index(), CONTROLLER_BINDING_OVERLAY_DRAW_ORDER);
  EXPECT_EQ(overlay->get_process_mode(), ProcessMode::always);
  EXPECT_EQ(overlay->get_mouse_filter(), MouseFilter::stop);
  // rows: the left column from y 190 to 470, the right at x 650 from 190 to 414
  for (int i = 0; i < 11; ++i) {
    // Six rows fill the left column and five the right, 56 apart: index 5 lies at y 470, index 6
    // starts again at 190 and index 10 ends at 414. The x is that of the button within its row, so
    // the right one is at 860, not 650.
    const Rect2 r = binding_button(f, CONTROLLER_ACTIONS[i].button)->get_rect();
    EXPECT_EQ(r.position.x, i < 6 ? 410 : 860) << i;
    EXPECT_EQ(r.position.y, 190 + 56 * (i % 6)) << i;
  }
  EXPECT_NE(f.find_text("返回设置"), nullptr);
  // open -> capturing A
  f.click(binding_button(f, 0));
  // The pending field holds the id of the action that waits for a button, and -1 when none does.
  EXPECT_EQ(g.screens.controller_binding_pending, 0);
  EXPECT_EQ(binding_button(f, 0)->get_text(), "请按新按钮…");
  EXPECT_NE(f.find_text("取消绑定"), nullptr);
  // capturing A -> capturing Y by the mouse
  f.click(binding_button(f, 3));
  EXPECT_EQ(g.screens.controller_binding_pending, 3);
  // capturing -> Escape: open, nothing changed, and no pause menu
  g.run.run_active = true;
  // A run is marked active for this step because Escape could otherwise fail to open the pause
  // menu for want of a run, and the check below would show nothing.
  f.key(key::escape);
  EXPECT_EQ(g.screens.controller_binding_pending, -1);
  EXPECT_TRUE(g.settings.controller_bindings.empty());
  EXPECT_EQ(g.screen_refs.pause_overlay.get(), nullptr);
  g.run.run_active = false;
  // capturing -> "取消绑定": open, nothing changed
  f.click(binding_button(f, 3));
  f.click(f.find_text("取消绑定"));
  EXPECT_EQ(g.screens.controller_binding_pending, -1);
  // capturing A -> a joypad button: bound (the physical one, even when remapped), saved
  f.click(binding_button(f, 0));
  const int saved = f.settings_saved;
  press_joypad(f, 3);
  // Button 3 belonged to action 3, so the two trade places just as a direct call to
  // bind_controller_button does.
  EXPECT_EQ(controller_bound_button(g, 0), 3);
  EXPECT_EQ(controller_bound_button(g, 3), 0);
  EXPECT_EQ(f.settings_saved, saved + 1);
  EXPECT_EQ(binding_button(f, 0)->get_text(), "△ / Y");
  f.click(binding_button(f, 1));
  // The capture takes the raw button, not the action it now triggers. Action 1 gets button 3, and
  // action 0, which held it, receives action 1's former button 1.
  press_joypad(f, 3);  // physical Y, now action A's
  EXPECT_EQ(controller_bound_button(g, 1), 3);
  EXPECT_EQ(controller_bound_button(g, 0), 1);
  // "恢复默认": open, defaults, saved
  f.click(f.find_text("恢复默认"));
  EXPECT_TRUE(g.settings.controller_bindings.empty());
  EXPECT_EQ(binding_button(f, 0)->get_text(), "× / A");
  // "返回设置": closed
  f.click(f.find_text("返回设置"));
  // The overlay reference is checked after one more frame, which gives the closing time to finish.
  f.driver.step();
  EXPECT_EQ(g.screen_refs.controller_binding_overlay.get(), nullptr);
  // open -> page teardown: closed
  show_controller_bindings(g);
  // A capture is left pending on purpose: leaving the page has to end it as well as remove the
  // overlay, or a joypad press on the next page could still be taken as a binding.
  g.screens.controller_binding_pending = 2;
  f.show(ScreenId::main_menu);
  EXPECT_EQ(g.screen_refs.controller_binding_overlay.get(), nullptr);
  EXPECT_EQ(g.screens.controller_binding_pending, -1);
}

TEST(ControllerBindings, TheFeedbackTogglesStorePushAndSave) {
  FrontEndGame f;
  test::RecordingPresentation shows;
  f.game.presentation = &shows;
  int pushed = 0;
  // Counts how often a changed setting is passed on to the controller; the recorder above notes
  // the effects that are played.
  f.game.hooks.update_controller_feedback = [&](Game&) { ++pushed; };
  show_controller_bindings(f.game);
  f.click(f.find_text("手柄震动"));
  EXPECT_FALSE(f.game.settings.controller_vibration_enabled);
  // Switching vibration off plays nothing, while switching it on plays one pulse, so the player
  // feels the setting at once.
  EXPECT_TRUE(shows.calls.empty());
  f.click(f.find_text("手柄震动"));
  EXPECT_TRUE(f.game.settings.controller_vibration_enabled);
  EXPECT_EQ(shows.calls, (std::vector<std::string>{"controller_pulse:page"}));
  f.click(f.find_text("DS 灯带跟随角色"));
  EXPECT_FALSE(f.game.settings.controller_light_enabled);
  // Three clicks, each with one push and one save, whichever way the toggle went.
  EXPECT_EQ(pushed, 3);
  EXPECT_EQ(f.settings_saved, 3);
}

TEST(SettingsPanel, BuildingWritesNothingAndEachControlShowsItsField) {
  FrontEndGame f(false, 1.0 / 60.0, true);
  Game& g = f.game;
  g.settings.animation_speed = 1.1;  // hand-edited: stays until the slider moves
  // 25.5 percent is shown rounded as 26%, while the stored value is not rewritten.
  g.settings.music_volume = 0.255;
  g.settings.fullscreen_enabled = true;
  // 1300 is not a width in the list, so the panel selects 1280 × 720 and corrects the field in
  // memory without saving.
  g.settings.window_width = 1300;
  f.show(ScreenId::settings);
  // Filling the controls with their starting values must not run the handlers that save. Both the
  // save counter and the file itself are checked.
  EXPECT_EQ(f.settings_saved, 0);
  EXPECT_FALSE(file_exists(g.save_paths.settings));
  EXPECT_NE(f.find_text("1.10×"), nullptr);
  EXPECT_NE(f.find_text("26%"), nullptr);
  EXPECT_NE(f.find_text("80%"), nullptr);
  auto* sizes = control_tagged(f, "resolution")->as<OptionButton>();
  // A window size has no use in fullscreen, so the list is locked until fullscreen is switched off
  // further down.
  EXPECT_TRUE(sizes->is_disabled());
  EXPECT_EQ(sizes->get_item_text(sizes->get_selected()), "1280 × 720");
  EXPECT_EQ(sizes->get_item_count(), 7);
  EXPECT_EQ(g.settings.window_width, 1280);  // snapped in memory
  auto* fullscreen = control_tagged(f, "fullscreen")->as<CheckButton>();
  EXPECT_TRUE(fullscreen->is_pressed());
  EXPECT_EQ(fullscreen->get_focus_mode(), FocusMode::none);  // no joypad connected

  // Each control writes through its setter and saves.
  fullscreen->set_pressed(false);
  EXPECT_FALSE(sizes->is_disabled());
  EXPECT_FALSE(g.settings.fullscreen_enabled);
  sizes->choose(3);
  EXPECT_EQ(g.settings.window_width, 1600);
  control_tagged(f, "vsync")->as<CheckButton>()->set_pressed(false);
  EXPECT_FALSE(g.settings.vsync_enabled);
  control_tagged(f, "screen_shake")->as<CheckButton>()->set_pressed(false);
  EXPECT_FALSE(g.settings.screen_shake_enabled);
  auto* speed = control_tagged(f, "animation_speed")->as<HSlider>();
  for (double stop : {0.75, 1.25, 1.5}) {
    speed->set_value(stop);
    EXPECT_EQ(g.settings.animation_speed, stop);
  }
  // 1.4 lies 0.15 above the stop at 1.25 and 0.10 below the one at 1.5, so it lands on 1.5, where
  // the slider already stands.
  speed->set_value(1.4);  // only the stops
  EXPECT_EQ(g.settings.animation_speed, 1.5);
  EXPECT_NE(f.find_text("1.50×"), nullptr);
  // One save each for fullscreen, size, vsync and shake, plus three for the speed stops. The move
  // to 1.4 changed nothing and so adds none.
  EXPECT_EQ(f.settings_saved, 7);
  ConfigFile cfg;
  // Reads the file back, to show that the values reached the disk under their sections and not
  // just the settings in memory. The size is stored as a pair of width and height.
  ASSERT_TRUE(cfg.load(g.save_paths.settings));
  EXPECT_EQ(cfg.get_value("combat", "animation_speed"), Value(1.5));
  EXPECT_EQ(cfg.get_value("display", "resolution"), int_pair_value(1600, 900));
}

TEST(SettingsPanel, TheLanguageListSavesAndRebuildsEvenForTheLanguageInUse) {
  FrontEndGame f;
  f.show(ScreenId::settings);
  auto* languages = control_tagged(f, "language")->as<OptionButton>();
  ASSERT_EQ(languages->get_item_count(), static_cast<int>(Localization::LANGUAGE_CODES.size()));
  EXPECT_EQ(languages->get_item_text(0), "简体中文");
  // Clears the screens recorded so far, so that the list below holds just what the choice of
  // language causes.
  f.screens.clear();
  // Entry 0 is the language already in use; choosing it still saves once and builds the settings
  // page again.
  languages->choose(0);
  EXPECT_EQ(f.settings_saved, 1);
  EXPECT_EQ(f.screens, (std::vector<ScreenId>{ScreenId::settings}));
  // An unknown code is dropped without a save, so the count stays at 1.
  apply_language(f.game, "xx");
  EXPECT_EQ(f.settings_saved, 1);
}

TEST(SettingsPanel, ALanguageChangeInThePauseViewDuringCombatStaysPaused) {
  FrontEndGame f;
  Game& g = f.game;
  g.run.run_active = true;
  g.combat.battle_log = {"战斗开始"};
  g.multiplayer.multiplayer_status_message = "";
  f.show(ScreenId::combat);
  // Opens the settings inside the pause menu while combat stays the current screen. A language
  // change here therefore has two layers to rebuild, the combat screen and the pause overlay on
  // top of it.
  show_pause_settings(g);
  f.screens.clear();
  apply_language(g, "en");
  EXPECT_EQ(g.settings.language, "en");
  EXPECT_TRUE(is_game_paused(g));
  EXPECT_EQ(g.shell.pause_view, "settings");
  // Combat is shown again exactly once, and the settings page, which would replace it, is not
  // shown at all.
  EXPECT_EQ(f.screens, (std::vector<ScreenId>{ScreenId::combat}));
  EXPECT_EQ(g.shell.current_screen, ScreenId::combat);
  ASSERT_NE(g.screen_refs.pause_overlay.get(), nullptr);
  // Puts the language back at the end. The locale is set through a static call and is not tied to
  // this fixture, so a test run later in the same process could otherwise find English texts.
  apply_language(g, "zh_CN");
  Localization::set_locale("zh_CN");
}

}  // namespace
}  // namespace qv

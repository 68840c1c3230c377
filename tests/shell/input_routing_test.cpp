// The order in which input reaches the game's handlers, and what the root's routing consumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/button.h"
#include "shell/input_routing.h"
#include "shell/widget_kit.h"
#include "shell_fixture.h"

namespace qv {
namespace {

// Two ways in are used. send() delivers an event as the running game would, pause hotkey included,
// while route_input_event calls the root's routing alone. The hooks record their calls in one
// list, which shows how far an event got.
struct Routing : ::testing::Test {
  test::StartedGame s{false};
  std::vector<std::string> calls;
  void SetUp() override {
    ShellHooks& h = s.game.hooks;
    auto rec = [this](std::string what) { calls.push_back(std::move(what)); };
    h.handle_pause_shortcut = [rec](Game&) { rec("back"); };
    h.bind_controller_button = [rec](Game&, int64_t a, int64_t b) {
      rec("bind " + std::to_string(a) + " " + std::to_string(b));
    };
    h.show_controller_bindings = [rec](Game&) { rec("show_bindings"); };
    h.close_controller_option_popup = [rec](Game&) { rec("close_popup"); };
    h.activate_controller_device = [rec](Game&, int64_t d) { rec("activate " + std::to_string(d)); };
    h.update_controller_navigation = [rec](Game&) { rec("navigate"); };
    // Returns false, so a joypad press that gets this far counts as not consumed. Tests that need
    // it consumed install their own hook.
    h.handle_controller_shortcut = [rec](Game&, const InputEvent& e) {
      rec("shortcut " + std::to_string(static_cast<int>(e.joy_button)));
      return false;
    };
    h.advance_opening_comic = [rec](Game&) { rec("advance"); };
    h.skip_opening_comic = [rec](Game&) { rec("skip"); };
    h.cycle_character_preview = [rec](Game&, int64_t d) { rec("cycle " + std::to_string(d)); };
  }
  bool send(const InputEvent& e) { return s.send(e); }
};

TEST_F(Routing, NothingBeforeInitialisation) {
  s.game.shell.game_initialized = false;
  // A pending capture would normally take both events, so this shows that the initialisation check
  // comes before it.
  s.game.screens.controller_binding_pending = 2;
  EXPECT_FALSE(route_input_event(s.game, InputEvent::make_joy_button(0, JoyButton::a, true)));
  EXPECT_FALSE(route_input_event(s.game, InputEvent::make_key(key::escape, true)));
  EXPECT_TRUE(calls.empty());
}

TEST_F(Routing, ABindingCaptureTakesJoypadAndKeysAndEscapeEndsIt) {
  s.game.screens.controller_binding_pending = 4;
  // The recorder binds nothing and leaves the capture pending, which is why the events after this
  // one are still captured.
  EXPECT_TRUE(send(InputEvent::make_joy_button(0, JoyButton::guide, true)));
  EXPECT_TRUE(send(InputEvent::make_joy_axis(0, JoyAxis::left_x, 0.9f))) << "a stick move reaches nothing";
  EXPECT_TRUE(send(InputEvent::make_key(key::left, true)));
  EXPECT_FALSE(send(InputEvent::make_mouse_motion(Vec2(5, 5)))) << "pointer events go on";
  EXPECT_TRUE(send(InputEvent::make_key(key::escape, true))) << "the hotkey stands aside during a capture";
  // The guide button has index 5 and the waiting action is 4. The stick move and the left arrow
  // were consumed without any call, and Escape brought the bindings back instead of recording
  // "back".
  EXPECT_EQ(calls, (std::vector<std::string>{"bind 4 5", "show_bindings"}));
  EXPECT_EQ(s.game.screens.controller_binding_pending, -1);
}

TEST_F(Routing, RemapSendsLogicalButtonsOnAndSwallowsUnclaimedOnes) {
  // A physical button freed by a rebinding does nothing at all.
  s.game.hooks.controller_action_for_button = [](const Game&, int64_t b) -> int64_t {
    return b == 2 ? 0 : -1;
  };
  // Consumed, yet not even the device activation is called, so the swallowing comes before that
  // step.
  EXPECT_TRUE(send(InputEvent::make_joy_button(3, JoyButton::y, true)));
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(send(InputEvent::make_joy_button(3, JoyButton::x, true)));
  // The device number passes through unchanged, while the shortcut sees logical button 0 in place
  // of the physical 2.
  EXPECT_EQ(calls, (std::vector<std::string>{"activate 3", "shortcut 0"}));
  // By default Back, Guide and the stick presses are claimed by no action.
}

TEST(RoutingDefaults, EachActionOnItsOwnButton) {
  Game g;
  for (int64_t b = 0; b < 20; ++b) {
    // A claimed button maps to itself: 0 to 3, 6, and 9 to 14, the last four being the D-pad. Any
    // other index gives -1, which the routing treats as a press to swallow.
    const bool claimed = b <= 3 || b == 6 || (b >= 9 && b <= 14);
    EXPECT_EQ(g.hooks.controller_action_for_button(g, b), claimed ? b : -1) << b;
  }
}

TEST_F(Routing, AnOpenOptionPopupKeepsTheJoypadAndBClosesIt) {
  s.game.hooks.controller_option_popup_open = [](const Game&) { return true; };
  // An active run on the map is a state in which B could go back, so the empty pause view below
  // means something.
  s.game.run.run_active = true;
  s.game.shell.current_screen = ScreenId::map;
  // Not consumed, so that the popup can use it for its own selection, but none of the recorders is
  // called either.
  EXPECT_FALSE(send(InputEvent::make_joy_button(0, JoyButton::dpad_down, true))) << "the popup moves itself";
  EXPECT_TRUE(send(InputEvent::make_joy_button(0, JoyButton::b, true)));
  EXPECT_EQ(calls, (std::vector<std::string>{"close_popup"}));
  EXPECT_EQ(s.game.shell.pause_view, "") << "B closed the popup without going back";
}

TEST_F(Routing, TheSplashScreenPassesEverything) {
  s.game.shell.current_screen = ScreenId::studio_splash;
  // Returns false without a call: the press is left for others to handle and does not even
  // activate the controller.
  EXPECT_FALSE(send(InputEvent::make_joy_button(0, JoyButton::a, true)));
  EXPECT_TRUE(calls.empty());
}

TEST_F(Routing, DpadHeldListAndNavigationInJoypadMode) {
  s.game.shell.controller_connected = true;
  EXPECT_TRUE(send(InputEvent::make_joy_button(1, JoyButton::dpad_up, true)));
  EXPECT_TRUE(send(InputEvent::make_joy_button(1, JoyButton::dpad_up, true)));
  EXPECT_TRUE(send(InputEvent::make_joy_button(1, JoyButton::dpad_left, true)));
  // The held list keeps the order of pressing and has no duplicates: up (11) was pressed twice but
  // is listed once, followed by left (13).
  EXPECT_EQ(s.game.shell.controller_dpad_held, (std::vector<int64_t>{11, 13}));
  EXPECT_TRUE(send(InputEvent::make_joy_button(1, JoyButton::dpad_up, false)));
  EXPECT_EQ(s.game.shell.controller_dpad_held, (std::vector<int64_t>{13}));
  // All four events navigate, the repeated press and the release included.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "navigate"), 4);
  // Outside joypad mode the D-pad goes on to the shortcuts; a release passes every step.
  s.game.shell.controller_connected = false;
  calls.clear();
  EXPECT_FALSE(send(InputEvent::make_joy_button(1, JoyButton::a, false)));
  // The release still activates its device, but no shortcut is recorded.
  EXPECT_EQ(calls, (std::vector<std::string>{"activate 1"}));
}

TEST_F(Routing, ChatStickAndShortcutSeamsConsumeWhenTheyReportTrue) {
  // These hooks decide by their return value whether the event stops. Each is tried with one event
  // it accepts and one it refuses, so a route that ignored the result would fail.
  s.game.hooks.handle_multiplayer_chat_key = [](Game&, const InputEvent& e) { return e.is_enter(); };
  s.game.hooks.handle_controller_motion = [](Game&, const InputEvent& e) {
    return e.joy_axis == JoyAxis::left_x;
  };
  s.game.hooks.handle_controller_shortcut = [](Game&, const InputEvent& e) {
    return e.joy_button == JoyButton::x;
  };
  EXPECT_TRUE(send(InputEvent::make_key(key::enter, true)));
  EXPECT_FALSE(send(InputEvent::make_key(key::space, true)));
  EXPECT_TRUE(send(InputEvent::make_joy_axis(0, JoyAxis::left_x, 0.8f)));
  EXPECT_FALSE(send(InputEvent::make_joy_axis(0, JoyAxis::right_x, 0.8f)));
  EXPECT_TRUE(send(InputEvent::make_joy_button(0, JoyButton::x, true)));
}

TEST_F(Routing, OpeningComicAndCharacterSelectKeys) {
  struct Row {
    ScreenId screen;
    InputEvent event;
    bool consumed;
    const char* call;  // "" for none
  };
  const Row rows[] = {
      {ScreenId::opening_comic, InputEvent::make_key(key::space, true), true, "advance"},
      {ScreenId::opening_comic, InputEvent::make_key(key::right, true), true, "advance"},
      {ScreenId::opening_comic, InputEvent::make_key(key::kp_enter, true), true, "advance"},
      {ScreenId::opening_comic, InputEvent::make_key(key::space, true, true), false, ""},  // a repeat
      {ScreenId::opening_comic, InputEvent::make_key(key::escape, true), true,
       "back"},  // the hotkey comes first
      {ScreenId::character_select, InputEvent::make_key(key::left, true), true, "cycle -1"},
      {ScreenId::character_select, InputEvent::make_key(key::right, true), true, "cycle 1"},
      {ScreenId::character_select, InputEvent::make_key(key::right, false), false, ""},
      {ScreenId::map, InputEvent::make_key(key::right, true), false, ""},
  };
  for (const Row& r : rows) {
    // Just the first call is compared below, so calls left over from an earlier row must go.
    calls.clear();
    s.game.shell.current_screen = r.screen;
    EXPECT_EQ(send(r.event), r.consumed) << r.screen << " " << r.event.describe();
    EXPECT_EQ(calls.empty() ? "" : calls.front(), std::string(r.call))
        << r.screen << " " << r.event.describe();
  }
  // Without the hotkey (a capture ended by hand), Escape on the comic skips it in the routing.
  calls.clear();
  s.game.shell.current_screen = ScreenId::opening_comic;
  // Calls the routing directly and so bypasses the hotkey, which in the table above turned the
  // same key into "back".
  EXPECT_TRUE(route_input_event(s.game, InputEvent::make_key(key::escape, true)));
  EXPECT_EQ(calls, (std::vector<std::string>{"skip"}));
}

TEST_F(Routing, CharacterSelectArrowsDoNotReachTheFocusedControl) {
  s.game.shell.current_screen = ScreenId::character_select;
  int presses = 0;
  Button* b = add_button(s.game, "确认", Rect2(10, 10, 100, 40), [&] { ++presses; });
  // The button must accept focus before grab_focus can work, and without a focused control the
  // test would prove nothing.
  b->set_focus_mode(FocusMode::all);
  b->grab_focus();
  send(InputEvent::make_key(key::right, true));
  // An arrow key that got through could move the focus elsewhere; the character preview has to
  // consume it first.
  EXPECT_TRUE(b->has_focus());
}

TEST_F(Routing, DragTrackingStoresThePagePointerUnconsumed) {
  // Tracking depends on this value not being empty; setting it back to an empty object below ends
  // it.
  s.game.screens.active_drag_data = Value{{"kind", "hand_card"}};
  EXPECT_FALSE(send(InputEvent::make_mouse_motion(Vec2(300, 200))));
  EXPECT_EQ(s.game.screens.active_drag_pointer_position, Vec2(300, 200));
  // The release is stored as well, so the drop uses the place where the button came up and not the
  // last motion.
  EXPECT_FALSE(send(InputEvent::make_mouse_button(MouseButton::left, false, Vec2(310, 220))));
  EXPECT_EQ(s.game.screens.active_drag_pointer_position, Vec2(310, 220));
  send(InputEvent::make_mouse_button(MouseButton::right, true, Vec2(1, 1)));
  EXPECT_EQ(s.game.screens.active_drag_pointer_position, Vec2(310, 220)) << "only the left button";
  s.game.screens.active_drag_data = Value::object();
  send(InputEvent::make_mouse_motion(Vec2(5, 5)));
  EXPECT_EQ(s.game.screens.active_drag_pointer_position, Vec2(310, 220)) << "no drag, no tracking";
}

TEST_F(Routing, ThePauseHotkeyTakesEscapeButNotRepeatsOrJoypads) {
  EXPECT_TRUE(send(InputEvent::make_key(key::escape, true)));
  EXPECT_FALSE(send(InputEvent::make_key(key::escape, true, true)));
  EXPECT_FALSE(send(InputEvent::make_key(key::escape, false)));
  // The start button may go through the controller path, but it must not trigger the hotkey as
  // well, or one press would count twice.
  send(InputEvent::make_joy_button(0, JoyButton::start, true));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "back"), 1);
}

}  // namespace
}  // namespace qv

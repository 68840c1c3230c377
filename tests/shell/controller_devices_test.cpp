// The joypad layer's device side, driven by virtual controllers: families, hot-plug and mode,
// focusability, the rumble pulses on a fake clock and the light bar.
#include <gtest/gtest.h>

#include "game/palette.h"
#include "shell/controller_feedback.h"
#include "shell/controller_focus.h"
#include "shell/joypad_fixture.h"

namespace qv::test {
namespace {

constexpr const char* kLightBarPad = "DualSense Wireless Controller";
constexpr const char* kPlainPad = "Quorvale Plain Pad";

TEST(ControllerFamily, MarkersInAnyCaseMakeTheLightBarFamily) {
  struct Case {
    std::string name;
    std::string family;
  };
  const Case cases[] = {
      {"DUALSENSE Edge", "ds"},
      {"Sony DualShock 4", "ds"},
      {"Wireless Controller", "ds"},
      {"PlayStation(R)3 Controller", "ds"},
      {"sony pad", "ds"},
      {"Generic PS4 Pad", "ds"},
      {"pS5", "ds"},
      {"Xbox Series X Controller", "xbox"},
      {"Wireless Pad", "xbox"},  // half a marker is none
      {"", "xbox"},
      {"\xff\xfe\xc3 pS5 \x80", "ds"},   // not UTF-8, a marker inside
      {"\xc3\x28\xa0\xa1 pad", "xbox"},  // not UTF-8, none
  };
  for (const Case& c : cases) EXPECT_EQ(classify_controller_name(c.name), c.family) << c.name;
}

TEST(ControllerDevices, APadAtLaunchTurnsTheModeOnBeforeTheFirstScreen) {
  VirtualPad pad(kLightBarPad);
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  bool mode_at_first_screen = false;
  JoypadGame s([&](Game& g) {
    // The pad arrived through the event queue before start-up listened.
    EXPECT_TRUE(Joypads::get().is_connected(pad.id()));
    auto inner = g.hooks.render_screen;
    g.hooks.render_screen = [&, inner](Game& game, ScreenId id) {
      if (id == ScreenId::main_menu) mode_at_first_screen = game.shell.controller_connected;
      inner(game, id);
    };
  });
  EXPECT_TRUE(mode_at_first_screen);
  EXPECT_EQ(s.game.shell.controller_device_id, pad.id());
  EXPECT_EQ(s.game.shell.controller_family, "ds");
  Button* b = s.button("开始游戏", Rect2(100, 200, 200, 50));
  EXPECT_EQ(b->get_focus_mode(), FocusMode::all);
  s.frame();
  EXPECT_TRUE(b->has_focus()) << "the only control takes the focus";
}

TEST(ControllerDevices, TheLatestPadRulesAndTheLastOneLeavingEndsTheMode) {
  JoypadGame s;
  auto first = std::make_unique<VirtualPad>(kPlainPad);
  pump_sdl_events();
  ASSERT_TRUE(s.game.shell.controller_connected);
  EXPECT_EQ(s.game.shell.controller_device_id, first->id());
  EXPECT_EQ(s.game.shell.controller_family, "xbox");
  Button* a = s.button("一", Rect2(100, 200, 200, 50));
  Button* b = s.button("二", Rect2(100, 300, 200, 50));
  s.frame();
  ASSERT_TRUE(a->has_focus());

  auto second = std::make_unique<VirtualPad>(kLightBarPad);
  pump_sdl_events();
  // A pad that connects becomes the active one at once.
  EXPECT_EQ(s.game.shell.controller_device_id, second->id());
  EXPECT_EQ(s.game.shell.controller_family, "ds");

  // Input from the other pad takes over, with the navigation state reset.
  s.game.shell.controller_nav_repeat_at = 12345;
  s.game.shell.controller_dpad_held = {11};
  s.press(first->id(), SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(s.game.shell.controller_device_id, first->id());
  EXPECT_EQ(s.game.shell.controller_family, "xbox");
  EXPECT_EQ(s.game.shell.controller_nav_repeat_at, 0);
  EXPECT_TRUE(s.game.shell.controller_dpad_held.empty());
  // Repeated input from the active pad changes nothing.
  s.game.shell.controller_nav_repeat_at = 777;
  feed_sdl_event(sdl_pad_axis(first->id(), SDL_CONTROLLER_AXIS_RIGHTX, 0.9f));
  EXPECT_EQ(s.game.shell.controller_nav_repeat_at, 777);

  // The active pad leaving while another stays: the other takes over, the mode stays.
  first->detach();
  pump_sdl_events();
  EXPECT_TRUE(s.game.shell.controller_connected);
  EXPECT_EQ(s.game.shell.controller_device_id, second->id());
  EXPECT_EQ(a->get_focus_mode(), FocusMode::all);

  // The last pad leaving: nothing is focusable and the focus drops.
  ASSERT_TRUE(a->has_focus() || b->has_focus());
  second->detach();
  pump_sdl_events();
  EXPECT_FALSE(s.game.shell.controller_connected);
  EXPECT_EQ(s.game.shell.controller_device_id, -1);
  EXPECT_EQ(a->get_focus_mode(), FocusMode::none);
  EXPECT_EQ(b->get_focus_mode(), FocusMode::none);
  EXPECT_EQ(Control::get_focus_owner(), nullptr);
  // A button made now is not focusable either.
  EXPECT_EQ(s.button("三", Rect2(100, 400, 200, 50))->get_focus_mode(), FocusMode::none);
}

TEST(ControllerDevices, UnknownNegativeAndVanishedIdsChangeNothing) {
  JoypadGame s;
  VirtualPad pad(kPlainPad);
  pump_sdl_events();
  const int64_t active = s.game.shell.controller_device_id;
  for (int64_t id : {int64_t{-1}, int64_t{-7}, active + 1000, int64_t{1} << 40}) {
    activate_controller_device(s.game, id);
    on_joy_connection_changed(s.game, id, false);
    EXPECT_EQ(s.game.shell.controller_device_id, active) << id;
    EXPECT_TRUE(s.game.shell.controller_connected) << id;
  }
}

// A feedback node on one virtual pad, with the clock faked by the driver.
struct FeedbackOnPad {
  explicit FeedbackOnPad(const char* name, bool light = true) : pad(name, true, light) {
    prepare_virtual_pads();
    Joypads::get().init();
    pump_sdl_events();
    feedback =
        static_cast<ControllerFeedback*>(driver.root()->add_child(std::make_unique<ControllerFeedback>()));
    feedback->sync_device(pad.id(), classify_controller_name(name), Palette::GOLD);
  }
  void advance_msec(int64_t ms) { driver.clock().advance_usec(static_cast<uint64_t>(ms) * 1000u); }

  HeadlessDriver driver;
  VirtualPad pad;
  ControllerFeedback* feedback = nullptr;
};

TEST(ControllerFeedbackPulse, PrioritiesAndRunningTimes) {
  struct Case {
    const char* first;
    int64_t gap_msec;
    const char* second;
    bool second_plays;
  };
  const Case cases[] = {
      {"damage", 50, "page", false},  // nothing cuts into a damage pulse
      {"page", 50, "damage", true},   // damage cuts into a page pulse
      {"card", 99, "card", false},    // 50 ms + 50 ms of grace
      {"card", 100, "card", true},      {"page", 114, "card", false},  {"page", 115, "page", true},
      {"damage", 229, "damage", false}, {"damage", 230, "page", true},
  };
  for (const Case& c : cases) {
    FeedbackOnPad f(kLightBarPad);
    f.advance_msec(1000);
    f.feedback->pulse(c.first);
    ASSERT_EQ(f.pad.log.rumbles, 1) << c.first;
    const int64_t first_until = f.feedback->pulse_until;
    f.advance_msec(c.gap_msec);
    f.feedback->pulse(c.second);
    // SDL itself leaves out a rumble equal to the running one, so the node's own record tells.
    const bool played = f.feedback->pulse_until != first_until;
    EXPECT_EQ(played, c.second_plays) << c.first << " then " << c.second << " at " << c.gap_msec;
    if (played) {
      EXPECT_EQ(f.feedback->pulse_priority, std::string(c.second) == "damage" ? 2 : 1);
    }
  }
}

TEST(ControllerFeedbackPulse, MotorsGetTheDoubledMagnitudesWeakOnTheHighFrequency) {
  struct Case {
    const char* kind;
    int high, low;
  };
  // 0.44, 0.12; 0.32, 0.08; 0.96, 0.70 of 65535 (0.70 falls on a half: one step either way).
  const Case cases[] = {{"page", 28835, 7864}, {"card", 20971, 5243}, {"damage", 62914, 45875}};
  for (const Case& c : cases) {
    FeedbackOnPad f(kPlainPad);
    f.feedback->pulse(c.kind);
    EXPECT_NEAR(f.pad.log.high, c.high, 1) << c.kind;
    EXPECT_NEAR(f.pad.log.low, c.low, 1) << c.kind;
  }
}

TEST(ControllerFeedbackPulse, NothingWithoutVibrationRumbleOrAKnownKind) {
  FeedbackOnPad f(kLightBarPad);
  f.feedback->pulse("thunder");
  EXPECT_EQ(f.pad.log.rumbles, 0);
  f.feedback->vibration_enabled = false;
  f.feedback->pulse("damage");
  EXPECT_EQ(f.pad.log.rumbles, 0);

  FeedbackOnPad still("Still Pad", /*light=*/false);
  VirtualPad no_rumble("Quiet Pad", /*rumble=*/false, /*light=*/false);
  pump_sdl_events();
  still.feedback->sync_device(no_rumble.id(), "xbox", Palette::GOLD);
  still.feedback->pulse("damage");
  EXPECT_EQ(no_rumble.log.rumbles, 0);
  EXPECT_EQ(still.feedback->pulse_priority, -1);
}

TEST(ControllerFeedbackPulse, VibrationOffMidPulseStopsAtOnceAndOnAgainGivesOnePagePulse) {
  JoypadGame s;
  VirtualPad pad(kLightBarPad);
  pump_sdl_events();
  s.frame();
  controller_pulse(s.game, "damage");
  ASSERT_EQ(pad.log.rumbles, 1);
  ASSERT_GT(pad.log.high, 0);
  s.advance_msec(40);
  // What the bindings overlay's switch does: the setting, then the sync of the next update.
  s.game.settings.controller_vibration_enabled = false;
  update_controller_feedback(s.game);
  EXPECT_EQ(pad.log.rumbles, 2);
  EXPECT_EQ(pad.log.high, 0);
  EXPECT_EQ(pad.log.low, 0);
  s.frame(10);
  EXPECT_EQ(pad.log.rumbles, 2) << "stopped once";
  s.game.settings.controller_vibration_enabled = true;
  controller_pulse(s.game, "page");
  EXPECT_EQ(pad.log.rumbles, 3);
  EXPECT_NEAR(pad.log.high, 28835, 1);
}

TEST(ControllerFeedbackLight, AccentByScreenOncePerColourBlackOnceWhenOff) {
  JoypadGame s;
  VirtualPad pad(kLightBarPad);
  pump_sdl_events();
  auto sent = [&] {
    return light_signature_of(Color(pad.log.r / 255.0f, pad.log.g / 255.0f, pad.log.b / 255.0f));
  };

  s.frame();
  EXPECT_EQ(pad.log.leds, 1);
  EXPECT_EQ(sent(), light_signature_of(Palette::GOLD)) << "no character selected";
  s.frame(1000);
  EXPECT_EQ(pad.log.leds, 1) << "one colour is sent once";

  s.game.run.selected_character = "ninja";
  s.game.screens.character_preview_id = "witch";
  s.frame();
  EXPECT_EQ(sent(), light_signature_of(character_accent("ninja")));
  s.game.shell.current_screen = ScreenId::character_select;
  s.frame();
  EXPECT_EQ(sent(), light_signature_of(character_accent("witch"))) << "the preview on character select";
  s.game.screens.character_preview_id = "no_such_character";
  s.frame();
  EXPECT_EQ(sent(), light_signature_of(Palette::GOLD));
  const int before_off = pad.log.leds;

  s.game.settings.controller_light_enabled = false;
  s.frame(5);
  EXPECT_EQ(pad.log.leds, before_off + 1);
  EXPECT_EQ(sent(), "000000");
}

TEST(ControllerFeedbackLight, APlainPadIsNeverLit) {
  JoypadGame s;
  VirtualPad pad(kPlainPad);  // reports a light, but its family has none
  pump_sdl_events();
  s.game.run.selected_character = "witch";
  s.frame(20);
  controller_pulse(s.game, "page");
  s.game.settings.controller_light_enabled = false;
  s.frame(3);
  EXPECT_EQ(pad.log.leds, 0);
  EXPECT_EQ(pad.log.rumbles, 1);
}

TEST(ControllerFeedbackLight, LeavingTheTreeStopsTheRumbleAndDarkensTheLight) {
  FeedbackOnPad f(kLightBarPad);
  f.feedback->pulse("damage");
  ASSERT_EQ(f.pad.log.leds, 1);
  f.feedback->get_parent()->remove_child(f.feedback).reset();
  EXPECT_EQ(f.pad.log.high, 0);
  EXPECT_EQ(f.pad.log.leds, 2);
  EXPECT_EQ(f.pad.log.r + f.pad.log.g + f.pad.log.b, 0);
}

}  // namespace
}  // namespace qv::test

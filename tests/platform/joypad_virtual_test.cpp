// A virtual SDL game controller end to end: announced, its input reaches the chain, rumble and the
// light reach the device, and detaching announces the loss.
#include <gtest/gtest.h>

#include <SDL.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "platform/input.h"
#include "platform/joypad.h"
#include "support/headless_driver.h"
#include "support/sdl_events.h"
#include "support/virtual_pad.h"

namespace qv::test {
namespace {

TEST(JoypadVirtual, AnnouncedInputReachesTheChainRumbleAndLightReachTheDevice) {
  // Tests have no focused window; the support sets the hint without which SDL drops pad input, and
  // opens the raw joystick layer so the pad can be attached before the pads open.
  prepare_virtual_pads();
  Joypads& pads = Joypads::get();
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  pump_sdl_events();  // whatever was there before

  std::vector<std::pair<int, bool>> announced;
  const ConnectionId conn =
      pads.joy_connection_changed.connect([&](int id, bool on) { announced.emplace_back(id, on); });
  std::vector<InputEvent> seen;
  in->add_handler(0, [&](const InputEvent& e) {
    if (e.is_joypad()) seen.push_back(e);
    return false;
  });

  // Attached before the pads open (when this test runs first): a pad present at start arrives like
  // any later connection.
  VirtualPad pad("Quorvale Test Pad");
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  VirtualPadLog& device = pad.log;
  ASSERT_TRUE(pads.init());
  pump_sdl_events();

  ASSERT_EQ(announced.size(), 1u);
  const int id = announced[0].first;
  EXPECT_TRUE(announced[0].second);
  EXPECT_EQ(pads.connected_pads(), std::vector<int>{id});
  EXPECT_EQ(pads.pad_name(id), "Quorvale Test Pad");

  EXPECT_EQ(pad.id(), id);
  pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 0.5f);
  pump_sdl_events();
  pad.set_button(SDL_CONTROLLER_BUTTON_A, false);
  pump_sdl_events();
  bool pressed = false, released = false, stick_down = false;
  for (const InputEvent& e : seen) {
    EXPECT_EQ(e.device, id);
    if (e.is_joy_press(JoyButton::a)) pressed = true;
    if (e.is_joypad_button() && e.joy_button == JoyButton::a && !e.pressed) released = true;
    if (e.is_joypad_axis() && e.joy_axis == JoyAxis::left_y)
      stick_down = e.axis_value > 0.49f && e.axis_value < 0.51f;
  }
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(released);
  EXPECT_TRUE(stick_down) << "left stick y is positive downward";

  // Weak drives the high-frequency motor, strong the low one, x 65535 rounded.
  EXPECT_TRUE(pads.has_rumble(id));
  EXPECT_TRUE(pads.rumble(id, 0.44f, 0.12f, 0.065));
  EXPECT_EQ(device.high, 28835);
  EXPECT_EQ(device.low, 7864);
  EXPECT_TRUE(pads.rumble(id, 2.0f, -1.0f, 0.1));  // clamped to 0..1
  EXPECT_EQ(device.high, 65535);
  EXPECT_EQ(device.low, 0);
  EXPECT_TRUE(pads.stop_rumble(id));
  EXPECT_EQ(device.high, 0);

  EXPECT_TRUE(pads.has_light(id));
  EXPECT_TRUE(pads.set_light(id, Color(1.0f, 0.5f, 0.0f)));
  EXPECT_EQ(device.leds, 1);
  EXPECT_EQ(device.r, 255);
  EXPECT_EQ(device.g, 128);
  EXPECT_EQ(device.b, 0);

  // Unknown ids do nothing.
  const int rumbles = device.rumbles;
  EXPECT_FALSE(pads.rumble(id + 1000, 0.5f, 0.5f, 0.1));
  EXPECT_FALSE(pads.stop_rumble(-1));
  EXPECT_FALSE(pads.set_light(id + 1000, Color(1, 1, 1)));
  EXPECT_FALSE(pads.has_rumble(id + 1000));
  EXPECT_EQ(pads.pad_name(id + 1000), "");
  EXPECT_EQ(device.rumbles, rumbles);

  pad.detach();
  pump_sdl_events();
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[1], std::make_pair(id, false));
  EXPECT_TRUE(pads.connected_pads().empty());
  // Events from the gone pad are ignored.
  SDL_Event stale{};
  stale.type = SDL_CONTROLLERBUTTONDOWN;
  stale.cbutton.which = id;
  EXPECT_FALSE(in->translate(stale));
  pads.joy_connection_changed.disconnect(conn);
}

TEST(JoypadVirtual, JoysticksWithoutAControllerMappingAreIgnoredAndLoggedOnce) {
  Joypads& pads = Joypads::get();
  ASSERT_TRUE(pads.init());
  HeadlessDriver d;
  pump_sdl_events();
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(32);
  auto old = spdlog::default_logger();
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));
  int announced = 0;
  const ConnectionId conn = pads.joy_connection_changed.connect([&](int, bool) { ++announced; });
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;  // no automatic mapping: not a game controller
  desc.naxes = 2;
  desc.nbuttons = 4;
  desc.name = "Odd Flight Stick";
  const int first = SDL_JoystickAttachVirtualEx(&desc);
  const int second = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  pump_sdl_events();
  spdlog::set_default_logger(old);
  EXPECT_EQ(announced, 0);
  EXPECT_TRUE(pads.connected_pads().empty());
  int lines = 0;
  for (const auto& l : sink->last_formatted())
    lines += l.find("Odd Flight Stick") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
  SDL_JoystickDetachVirtual(second);
  SDL_JoystickDetachVirtual(first);
  pump_sdl_events();
  pads.joy_connection_changed.disconnect(conn);
}

}  // namespace
}  // namespace qv::test

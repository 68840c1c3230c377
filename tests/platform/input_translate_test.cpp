// SDL events to InputEvents: page positions through the inverse page transform, touch, text,
// keys and the events the game ignores.
#include <gtest/gtest.h>

#include "input_probe.h"
#include "platform/input.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"
#include "support/sdl_events.h"

namespace qv::test {
namespace {

// The page fitted uniformly and centred in a window of `w` x `h` renderer pixels.
Transform2D fitted(float w, float h) {
  // The smaller ratio keeps the whole page inside the window. For 1600x1200 the ratios are 1.25
  // and about 1.67, so the scale is 1.25 and the page covers 1600x900 pixels.
  const float s = std::min(w / 1280.0f, h / 720.0f);
  Transform2D t = Transform2D::scaling({s, s});
  // Half of the leftover space goes on each side: (1200 - 900) / 2 = 150 pixels above the page in
  // a 1600x1200 window. The side that sets the scale has no leftover.
  t.origin = {(w - 1280.0f * s) / 2, (h - 720.0f * s) / 2};
  return t;
}

struct LetterboxCase {
  // In renderer pixels, unlike x and y below; the two units differ when ppp is not 1.
  float window_w, window_h;
  float ppp;  // renderer pixels per window point
  int x, y;   // window points
  Vec2 page;
};

TEST(InputTranslate, PointerPositionsAreInPageUnitsThroughTheLetterbox) {
  const LetterboxCase cases[] = {
      {1600, 1200, 1, 800, 600, {640, 360}},  // scale 1.25, offset y 150
      {1600, 1200, 1, 0, 150, {0, 0}},
      {1600, 1200, 1, 1600, 1050, {1280, 720}},
      {1920, 1080, 1, 960, 540, {640, 360}},  // scale 1.5, no bars
      {1920, 1080, 1, 0, 0, {0, 0}},
      {1000, 1000, 1, 500, 500, {640, 360}},  // scale 0.78125, offset y 218.75
      {1000, 1000, 1, 0, 1000, {0, 1000}},    // below the page: outside, not clamped
      {1600, 1200, 2, 400, 300, {640, 360}},  // high-DPI: 800x600 points, 1600x1200 pixels
  };
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  for (const auto& c : cases) {
    // translate() has to undo both parts in turn: points to pixels, then pixels to page. In the
    // high-DPI case the point (400, 300) is pixel (800, 600); taking off the 150 offset and
    // dividing by 1.25 gives (640, 360).
    in->set_mapping({fitted(c.window_w, c.window_h), {c.ppp, c.ppp}});
    SCOPED_TRACE(testing::Message() << c.window_w << "x" << c.window_h << " @" << c.ppp << " (" << c.x << ", "
                                    << c.y << ")");
    auto motion = in->translate(sdl_mouse_motion(c.x, c.y));
    ASSERT_TRUE(motion);
    EXPECT_TRUE(motion->position.is_equal_approx(c.page, 1e-3f)) << motion->describe();
    auto press = in->translate(sdl_mouse_button(SDL_BUTTON_LEFT, true, c.x, c.y));
    ASSERT_TRUE(press);
    EXPECT_TRUE(press->position.is_equal_approx(c.page, 1e-3f));
    // A wheel event carries a pointer position as well, and it must take the same path as motion
    // and presses.
    auto wheel = in->translate(sdl_mouse_wheel(c.x, c.y, 0, 1));
    ASSERT_TRUE(wheel);
    EXPECT_TRUE(wheel->position.is_equal_approx(c.page, 1e-3f));
  }
  // Relative motion is scaled too (not moved by the offset).
  in->set_mapping({fitted(1600, 1200), {1, 1}});
  // A movement is a difference of two positions, so the offset cancels out: 5 / 1.25 = 4 and -10 /
  // 1.25 = -8.
  auto m = in->translate(sdl_mouse_motion(10, 200, 5, -10));
  EXPECT_TRUE(m->relative.is_equal_approx({4, -8}));
}

TEST(InputTranslate, TheWindowsPageTransformDrivesTheMapping) {
  const struct {
    Vec2i window;
    int x, y;
    Vec2 page;
  } cases[] = {
      {{1600, 1200}, 800, 600, {640, 360}},
      {{1600, 1200}, 0, 150, {0, 0}},
      {{1920, 1080}, 1920, 1080, {1280, 720}},
      {{1000, 1000}, 500, 500, {640, 360}},
  };
  for (const auto& c : cases) {
    HeadlessDriver d;
    // No set_mapping() in this test: the expected positions must follow from the window's size
    // alone.
    set_virtual_window(c.window);
    auto ev = Input::of(&d.tree())->translate(sdl_mouse_motion(c.x, c.y));
    ASSERT_TRUE(ev);
    EXPECT_TRUE(ev->position.is_equal_approx(c.page, 1e-3f))
        << c.window.x << "x" << c.window.y << " " << ev->describe();
  }
  // The size is set through a free function and each driver is gone by now, so it is put back here
  // to the page's own 1280x720 for whatever runs next.
  set_virtual_window({1280, 720});
}

TEST(InputTranslate, ControlsSeeTheSamePointAsDrawnWhenLetterboxed) {
  HeadlessDriver d;
  auto* p = d.root()->make_child<Probe>("p");
  p->set_rect({600, 340, 80, 40});
  Input* in = Input::of(&d.tree());
  in->set_mapping({fitted(1600, 1200), {1, 1}});
  // Page point (800 / 1.25, (600 - 150) / 1.25) = (640, 360); less the control's corner (600, 340)
  // that is (40, 20).
  feed_sdl_event(sdl_mouse_button(SDL_BUTTON_LEFT, true, 800, 600));
  ASSERT_EQ(p->events.size(), 1u);
  EXPECT_TRUE(p->events[0].position.is_equal_approx({40, 20}, 1e-3f));  // local to the control
  // A point in the top bar is above the page and hits nothing.
  feed_sdl_event(sdl_mouse_button(SDL_BUTTON_LEFT, false, 800, 600));
  // Page y is (100 - 150) / 1.25 = -40. The release before it ends the first press, so this one
  // counts as a fresh press.
  feed_sdl_event(sdl_mouse_button(SDL_BUTTON_LEFT, true, 800, 100));
  EXPECT_EQ(p->presses(), 1);
}

TEST(InputTranslate, TouchComesAsTheSynthesisedMouseAndFingersAreDropped) {
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  EXPECT_FALSE(in->translate(sdl_finger(SDL_FINGERDOWN, 0.5f, 0.5f)));
  EXPECT_FALSE(in->translate(sdl_finger(SDL_FINGERMOTION, 0.5f, 0.5f)));
  EXPECT_FALSE(in->translate(sdl_finger(SDL_FINGERUP, 0.5f, 0.5f)));
  SDL_Event touch_press = sdl_mouse_button(SDL_BUTTON_LEFT, true, 10, 20);
  // SDL marks the mouse events it makes from touches with this id. They must get through, because
  // the finger events above are dropped; passing both on would report one tap twice.
  touch_press.button.which = SDL_TOUCH_MOUSEID;
  auto ev = in->translate(touch_press);
  ASSERT_TRUE(ev);
  EXPECT_TRUE(ev->is_mouse_press(MouseButton::left));
}

TEST(InputTranslate, KeysCarryEchoAndCancelIsEscape) {
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  auto first = in->translate(sdl_key(SDLK_ESCAPE, true));
  // The third argument marks a key repeat, as sent while the key is held down.
  auto repeat = in->translate(sdl_key(SDLK_ESCAPE, true, true));
  auto up = in->translate(sdl_key(SDLK_ESCAPE, false));
  auto enter = in->translate(sdl_key(SDLK_RETURN, true, false, KMOD_LSHIFT));
  ASSERT_TRUE(first && repeat && up && enter);
  EXPECT_TRUE(first->is_action_pressed("cancel"));
  // Repeats do not count as pressed unless the second argument asks for them, so holding Escape
  // cancels once.
  EXPECT_FALSE(repeat->is_action_pressed("cancel"));
  EXPECT_TRUE(repeat->is_echo());
  EXPECT_TRUE(repeat->is_action_pressed("cancel", true));
  // A release still belongs to the action, so is_action() alone does not tell down from up.
  EXPECT_TRUE(up->is_action("cancel"));
  EXPECT_FALSE(up->is_action_pressed("cancel"));
  EXPECT_FALSE(enter->is_action("cancel"));
  EXPECT_FALSE(first->is_action("no_such_action"));
  EXPECT_TRUE(enter->is_enter());
  EXPECT_TRUE(enter->shift());
  EXPECT_TRUE(in->translate(sdl_key(SDLK_KP_ENTER, true))->is_enter());
}

TEST(InputTranslate, TextIsRepairedToValidUtf8) {
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  auto good = in->translate(sdl_text("澄霁"));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->text, "澄霁");
  // 0xff cannot occur in UTF-8, and 0xe6 0xbe are the first two bytes of a three-byte character.
  // Each of the three bytes becomes its own U+FFFD (EF BF BD), and the valid "a" before them
  // stays.
  auto bad = in->translate(sdl_text("a\xff\xe6\xbe"));  // a stray byte and a cut sequence
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->text, "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  // Empty committed text yields no event at all, not an event with an empty string.
  EXPECT_FALSE(in->translate(sdl_text("")));
  auto comp = in->translate(sdl_editing("ni", 2, 0));
  ASSERT_TRUE(comp);
  EXPECT_EQ(comp->type, InputEvent::Type::text_editing);
  EXPECT_EQ(comp->edit_start, 2);
}

TEST(InputTranslate, WindowEventsAndIgnoredKinds) {
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  // A close request for the window and SDL's quit event both arrive as the same type, so a
  // receiver has one case to handle.
  EXPECT_EQ(in->translate(sdl_window(SDL_WINDOWEVENT_CLOSE))->type, InputEvent::Type::window_close);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(in->translate(quit)->type, InputEvent::Type::window_close);
  auto resized = in->translate(sdl_window(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080));
  EXPECT_EQ(resized->size, Vec2(1920, 1080));
  EXPECT_EQ(in->translate(sdl_window(SDL_WINDOWEVENT_FOCUS_LOST))->type, InputEvent::Type::window_focus_out);
  EXPECT_EQ(in->translate(sdl_window(SDL_WINDOWEVENT_LEAVE))->type, InputEvent::Type::mouse_left);
  // Pads that are not connected game controllers send nothing.
  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  // An instance id that belongs to no opened controller.
  pad.cbutton.which = 4242;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  EXPECT_FALSE(in->translate(pad));
  SDL_Event raw{};
  // SDL can report one pad both as a raw joystick and as a game controller; the raw kind is
  // dropped.
  raw.type = SDL_JOYBUTTONDOWN;
  EXPECT_FALSE(in->translate(raw));
}

TEST(InputTranslate, EventsAreValuesACopyCanBeRemapped) {
  InputEvent physical = InputEvent::make_joy_button(3, JoyButton::x, true);
  InputEvent logical = physical;
  // Changes the copy alone; the physical event must still name the button that was really pressed.
  logical.joy_button = JoyButton::y;
  EXPECT_EQ(physical.joy_button, JoyButton::x);
  EXPECT_TRUE(logical.is_joy_press(JoyButton::y));
  // Axis values are clamped on creation: 3.0 comes out as 1.0.
  EXPECT_EQ(InputEvent::make_joy_axis(1, JoyAxis::left_y, 3.0f).axis_value, 1.0f);
}

}  // namespace
}  // namespace qv::test

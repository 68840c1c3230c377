// Joypad navigation: the stick's thresholds and hold, the D-pad's latest-held rule, auto-repeat
// on the fake clock, and the focus steps (grids, settings lists, sliders, spatial search, wrap).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/controls/box_container.h"
#include "platform/controls/range.h"
#include "shell/controller_focus.h"
#include "shell/controller_navigation.h"
#include "shell/joypad_fixture.h"

namespace qv::test {
namespace {

// A pad driving the routing on the opening comic, where a step right turns a page: the pages
// turned count the steps. Frames are 10 ms.
struct ComicPad {
  // The lambdas store this while s is being built and touch pages and skips later, when a hook
  // runs. As s is declared before pad, the pad is destroyed first, while the game still exists.
  ComicPad()
      : s([this](Game& g) {
          g.hooks.advance_opening_comic = [this](Game&) { ++pages; };
          g.hooks.skip_opening_comic = [this](Game&) { ++skips; };
        }) {
    // Ten milliseconds a frame is what wait_msec divides by; change both together.
    s.driver.set_delta(0.01);
    pad = std::make_unique<VirtualPad>("Quorvale Plain Pad");
    // The new pad announces itself through SDL events, so they are pumped before a test sends
    // input from it.
    pump_sdl_events();
    s.game.shell.current_screen = ScreenId::opening_comic;
  }
  // Frames until `ms` have passed.
  void wait_msec(int ms) { s.frame(ms / 10); }
  NavDirection direction() const {
    return {static_cast<int>(s.game.shell.controller_nav_direction_x),
            static_cast<int>(s.game.shell.controller_nav_direction_y)};
  }
  JoypadGame s;
  std::unique_ptr<VirtualPad> pad;
  int pages = 0, skips = 0;
};

// Starting and holding a direction have different limits, so a stick trembling near one of them
// does not step over and over. Repeats are timed from the step: the first page at once, the next
// after 350 + 10 = 360 ms, the third after another 140 + 10 = 150 ms.
TEST(ControllerStick, ThresholdsHoldAndRepeat) {
  ComicPad c;
  c.s.stick(c.pad->id(), 0.57f, 0.0f);
  EXPECT_TRUE(c.direction().zero()) << "below 0.58 from rest";
  EXPECT_EQ(c.pages, 0);
  c.s.stick(c.pad->id(), 0.6f, 0.1f);
  EXPECT_EQ(c.direction(), (NavDirection{1, 0}));
  EXPECT_EQ(c.pages, 1) << "a new direction steps at once";
  c.wait_msec(350);
  EXPECT_EQ(c.pages, 1);
  c.wait_msec(10);
  EXPECT_EQ(c.pages, 2) << "first repeat at 360 ms";
  c.wait_msec(140);
  EXPECT_EQ(c.pages, 2);
  c.wait_msec(10);
  EXPECT_EQ(c.pages, 3) << "then every 150 ms";
  // At 0.4 the stick could not start a direction from rest, but it is enough to keep one.
  c.s.stick(c.pad->id(), 0.4f, 0.3f);
  EXPECT_EQ(c.direction(), (NavDirection{1, 0})) << "held down to 0.35";
  EXPECT_EQ(c.pages, 3) << "holding is no new direction";
  // Vertical takes over because 0.7 reaches 0.4 + 0.2 = 0.6. The margin keeps a nearly diagonal
  // stick from flipping between the axes.
  c.s.stick(c.pad->id(), 0.4f, 0.7f);
  EXPECT_EQ(c.direction(), (NavDirection{0, 1})) << "0.7 is not below 0.4 + 0.2";
  c.s.stick(c.pad->id(), 0.3f, 0.0f);
  EXPECT_TRUE(c.direction().zero());
  // Zero means that no repeat is due, so a released stick leaves no step behind.
  EXPECT_EQ(c.s.game.shell.controller_nav_repeat_at, 0);
}

TEST(ControllerStick, ValuesOutsideTheRangeAndOtherAxesAreSafe) {
  ComicPad c;
  // NaN fails every comparison, so a plain clamp would let it through; it has to be caught on its
  // own and is stored as the centre.
  InputEvent nan = InputEvent::make_joy_axis(c.pad->id(), JoyAxis::left_x, std::nanf(""));
  EXPECT_TRUE(handle_controller_motion(c.s.game, nan));
  EXPECT_EQ(c.s.game.shell.controller_stick_x, 0.0);
  // A value beyond the axis range is consumed and cut to 1, not dropped.
  InputEvent big = InputEvent::make_joy_axis(c.pad->id(), JoyAxis::left_y, 7.0f);
  EXPECT_TRUE(handle_controller_motion(c.s.game, big));
  EXPECT_EQ(c.s.game.shell.controller_stick_y, 1.0);
  EXPECT_FALSE(
      handle_controller_motion(c.s.game, InputEvent::make_joy_axis(c.pad->id(), JoyAxis::right_x, 1.0f)));
  c.s.game.shell.controller_connected = false;
  // The same event was consumed a moment ago; without joypad mode it is left to others.
  EXPECT_FALSE(handle_controller_motion(c.s.game, big));
}

// The held buttons are kept in order of pressing and the last one gives the direction. Letting go
// of it uncovers the one before.
TEST(ControllerDpad, TheLatestHeldWinsAndReleasingReturnsWithAStep) {
  ComicPad c;
  c.s.stick(c.pad->id(), 0.0f, 0.9f);  // the stick is ignored while a D-pad button is held
  c.s.hold(c.pad->id(), SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  EXPECT_EQ(c.direction(), (NavDirection{1, 0}));
  // Read after the first press, so the count below covers what pressing and releasing up adds: one
  // page, from the return to the right.
  const int after_right = c.pages;
  c.s.hold(c.pad->id(), SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(c.direction(), (NavDirection{0, -1}));
  c.s.hold(c.pad->id(), SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  EXPECT_EQ(c.direction(), (NavDirection{1, 0}));
  EXPECT_EQ(c.pages, after_right + 1) << "right again is a new direction";
  // 14 is SDL's number for the right D-pad button, the one still held; the released up button must
  // be gone from the list.
  EXPECT_EQ(c.s.game.shell.controller_dpad_held, std::vector<int64_t>{14});
}

// The limits add up from the press: 360, then 360 + 150 = 510. The next would come at 660, beyond
// the loop's 600 ms, so three times are expected.
TEST(ControllerDpad, AHeldRightTurnsComicPagesAtZero360And510) {
  ComicPad c;
  c.s.hold(c.pad->id(), SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  std::vector<int> turned_at;
  int seen = c.pages;
  // The press itself may turn a page before the first wait, which is noted as time 0.
  if (seen) turned_at.push_back(0);
  for (int ms = 10; ms <= 600; ms += 10) {
    c.wait_msec(10);
    if (c.pages != seen) turned_at.push_back(ms), seen = c.pages;
  }
  EXPECT_EQ(turned_at, (std::vector<int>{0, 360, 510}));
  // A and B on the comic: the next page and the skip.
  c.s.press(c.pad->id(), SDL_CONTROLLER_BUTTON_A);
  c.s.press(c.pad->id(), SDL_CONTROLLER_BUTTON_B);
  // Three pages from the held button and one from A.
  EXPECT_EQ(c.pages, 4);
  EXPECT_EQ(c.skips, 1);
}

// A page of buttons for focus steps, with joypad mode on and no automatic focus.
struct StepPage : JoypadGame {
  StepPage() {
    // With the hook emptied, focus moves by the tests' own grabs and steps alone.
    game.hooks.ensure_controller_focus = [](Game&) {};
    game.shell.controller_connected = true;
    game.shell.current_screen = ScreenId::reward;
  }
  // The frame comes first so that containers have placed their children. The grab then sets the
  // start afresh, so a page can be used for several steps in a row. The result is empty when the
  // focus lands on a control without text, such as a slider.
  std::string step(Control* from, NavDirection d) {
    frame();
    from->grab_focus();
    move_controller_focus(game, d);
    return focused_text();
  }
};

constexpr NavDirection kLeft{-1, 0}, kRight{1, 0}, kUp{0, -1}, kDown{0, 1};

// Twelve cards in five columns make rows 0 to 4, 5 to 9 and 10 to 11. Sideways and downwards the
// grid's edges hold the focus; upwards from the first row it may leave.
TEST(ControllerNavigation, GridEdgesStayAndUpFromTheFirstRowLeaves) {
  StepPage p;
  Button* above = p.button("上方", Rect2(300, 110, 200, 40));
  auto* grid = p.root()->make_child<GridContainer>();
  grid->set_columns(5);
  grid->set_rect(Rect2(100, 200, 1000, 400));
  std::vector<Button*> cards;
  for (int i = 0; i < 12; ++i) {
    Button* b = p.button("牌" + std::to_string(i), Rect2(0, 0, 150, 100), grid);
    // The container sets its children's rectangles itself, so the size has to be asked for as a
    // minimum.
    b->set_custom_minimum_size(Vec2(150, 100));
    cards.push_back(b);
  }
  struct Case {
    int from;
    NavDirection d;
    std::string expected;
  };
  // A step down adds the column count: 6 + 5 = 11 exists, 7 + 5 = 12 does not, so card 7 stays
  // put. A step right from 4 would reach 5, but that is the next row.
  const Case cases[] = {
      {4, kRight, "牌4"},   // row end
      {5, kLeft, "牌5"},    // row start
      {10, kDown, "牌10"},  // last row
      {7, kDown, "牌7"},    // nothing below in the short last row
      {6, kDown, "牌11"},  {3, kDown, "牌8"}, {8, kUp, "牌3"},
      {2, kRight, "牌3"},  {1, kUp, "上方"},  // leaves the grid
  };
  for (const Case& c : cases)
    EXPECT_EQ(p.step(cards[static_cast<size_t>(c.from)], c.d), c.expected) << "from 牌" << c.from;
  (void)above;
}

// Reading order is music, slider, back. Down from the last wraps to the first, and up goes to the
// slider although it lies far to the right: on this page the list order counts, not the direction
// on screen.
TEST(ControllerNavigation, TheSettingsPageIsOneWrappingList) {
  StepPage p;
  p.game.shell.current_screen = ScreenId::settings;
  p.button("音乐", Rect2(100, 150, 200, 40));
  auto* slider = p.root()->make_child<HSlider>();
  slider->set_rect(Rect2(400, 150, 300, 30));
  Button* last = p.button("返回", Rect2(100, 600, 200, 40));
  EXPECT_EQ(p.step(last, kDown), "音乐");
  EXPECT_EQ(p.step(last, kUp), "") << "the slider sits before the last in reading order";
  // An empty text could also mean that nothing has focus, so the slider is checked directly.
  EXPECT_TRUE(slider->has_focus());
}

// Left and right change a focused slider's value by its step. At either end the value stays, as
// 1.5 + 0.25 is cut back to 1.5.
TEST(ControllerNavigation, SlidersStepOneStepClamped) {
  struct Case {
    double min, max, step, value;
    NavDirection d;
    double expected;
  };
  const Case cases[] = {
      {0, 100, 1, 50, kRight, 51},         {0, 100, 1, 0, kLeft, 0},
      {0, 100, 1, 100, kRight, 100},       {0.75, 1.5, 0.25, 1.0, kRight, 1.25},
      {0.75, 1.5, 0.25, 1.5, kRight, 1.5}, {0.75, 1.5, 0.25, 0.75, kLeft, 0.75},
  };
  for (const Case& c : cases) {
    StepPage p;
    auto* slider = p.root()->make_child<HSlider>();
    slider->set_rect(Rect2(400, 300, 300, 30));
    slider->set_min(c.min);
    slider->set_max(c.max);
    slider->set_step(c.step);
    slider->set_value(c.value);
    int changes = 0;
    // Connected after the starting value is set, so the setup is not counted. At the limits no
    // signal may come, since nothing changed.
    slider->value_changed.connect([&](double) { ++changes; });
    p.step(slider, c.d);
    EXPECT_DOUBLE_EQ(slider->get_value(), c.expected) << c.value;
    EXPECT_EQ(changes, c.expected != c.value ? 1 : 0) << "the change handler applies and saves";
  }
}

// The start covers y 300 to 340. The far button overlaps it from 305, while the near one begins at
// 350, so a gap of 700 px in line beats one of 60 px out of line.
TEST(ControllerNavigation, AlignedBeatsNearerUnalignedAndTheColumnWraps) {
  StepPage p;
  Button* owner = p.button("起点", Rect2(100, 300, 100, 40));
  p.button("远而齐", Rect2(900, 305, 100, 40));
  p.button("近而偏", Rect2(260, 350, 100, 40));  // no overlap in y
  EXPECT_EQ(p.step(owner, kRight), "远而齐");
  EXPECT_EQ(p.step(owner, kLeft), "起点") << "nothing to the left: stays";

  StepPage col;
  // Measured between centres: the bottom button's is at x 550, this one's at 570 and the other's
  // at 580. The other is higher up, but at 30 px off it is outside the 24 px column, so the wrap
  // ends here.
  Button* top = col.button("顶", Rect2(520, 150, 100, 40));  // 20 px off the column
  col.button("偏", Rect2(530, 120, 100, 40));                // 30 px off
  Button* bottom = col.button("底", Rect2(500, 600, 100, 40));
  EXPECT_EQ(col.step(bottom, kDown), "顶") << "wraps to the topmost within 24 px";
  // The other button's centre is at y 140, above this one's at 170, so an ordinary step finds it
  // although it did not count for the wrap.
  EXPECT_EQ(col.step(top, kUp), "偏") << "something lies ahead: no wrap";
}

}  // namespace
}  // namespace qv::test

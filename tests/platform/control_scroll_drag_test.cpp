// Scroll bars under the mouse: dragging a grabber scrolls in proportion, clamped; a press on the
// track beside it pages by one view.
#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/input.h"
#include "support/headless_driver.h"

namespace qv::test {
namespace {

// One scrolling axis per case; `along` is that axis, so one body checks both bars.
struct Axis {
  const char* name;
  bool vertical;
};

class ScrollDrag : public testing::TestWithParam<Axis> {
 protected:
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  ScrollContainer* s = nullptr;
  Control* board = nullptr;
  Button* button = nullptr;

  void SetUp() override {
    s = d.root()->make_child<ScrollContainer>();
    s->set_rect({100, 100, 300, 200});
    board = s->make_child<Control>();
    board->set_mouse_filter(MouseFilter::pass);
    button = board->make_child<Button>("节点");
    button->set_rect({10, 10, 80, 30});
    if (vertical()) {
      board->set_custom_minimum_size({200, 1000});
    } else {
      s->set_vertical_scroll_mode(ScrollMode::disabled);
      s->set_horizontal_scroll_mode(ScrollMode::automatic);
      board->set_custom_minimum_size({1500, 100});
    }
    flush_container_layouts();
  }
  bool vertical() const { return GetParam().vertical; }
  float scroll() const { return vertical() ? s->get_scroll_vertical() : s->get_scroll_horizontal(); }
  float along(Vec2 v) const { return vertical() ? v.y : v.x; }
  Rect2 grabber() const { return vertical() ? s->vertical_grabber_rect() : s->horizontal_grabber_rect(); }
  Rect2 track() const { return vertical() ? s->vertical_track_rect() : s->horizontal_track_rect(); }
  float max() const { return along(s->max_scroll()); }
  // A page point on the bar, `t` units along it from the track's start.
  Vec2 on_bar(float t) const {
    const Rect2 tr = track();
    const Vec2 local =
        vertical() ? Vec2(tr.position.x + tr.size.x / 2, t) : Vec2(t, tr.position.y + tr.size.y / 2);
    return s->get_position() + local;
  }
  void press(Vec2 p) { in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, p)); }
  void release(Vec2 p) { in->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, p)); }
  void move(Vec2 p, bool held = true) {
    in->dispatch(InputEvent::make_mouse_motion(p, {}, held ? mouse_button_bit(MouseButton::left) : 0));
  }
};

TEST_P(ScrollDrag, TheGrabberFollowsThePointerInProportionAndClamps) {
  ASSERT_GT(max(), 0);
  const Rect2 g = grabber();
  const float travel = along(track().size) - along(g.size);
  ASSERT_GT(travel, 0);
  const float grip = along(g.size) / 2;  // pressed in the grabber's middle
  press(on_bar(grip));
  EXPECT_TRUE(s->is_dragging_grabber());
  EXPECT_EQ(scroll(), 0) << "pressing the grabber does not move it";
  move(on_bar(grip + travel / 4));
  EXPECT_NEAR(scroll(), max() / 4, 0.01f);
  EXPECT_NEAR(along(grabber().position), travel / 4, 0.01f);
  move(on_bar(grip + travel * 3));  // far past the end
  EXPECT_EQ(scroll(), max());
  move(on_bar(grip + travel / 2) + (vertical() ? Vec2(300, 0) : Vec2(0, 300)));  // off the bar sideways
  EXPECT_NEAR(scroll(), max() / 2, 0.01f) << "the drag holds while the pointer leaves the bar";
  move(on_bar(-500));
  EXPECT_EQ(scroll(), 0);
  release(on_bar(-500));
  EXPECT_FALSE(s->is_dragging_grabber());
  EXPECT_FALSE(in->is_dragging()) << "a grabber drag is no drag and drop";
  move(on_bar(grip + travel / 2), false);
  EXPECT_EQ(scroll(), 0) << "motion after the release scrolls nothing";
}

TEST_P(ScrollDrag, APressOnTheTrackPagesByOneView) {
  const float view = along(s->viewport_rect().size);
  const float end = along(track().size);
  press(on_bar(end - 1));  // beyond the grabber
  EXPECT_EQ(scroll(), view);
  release(on_bar(end - 1));
  press(on_bar(end - 1));
  EXPECT_EQ(scroll(), 2 * view);
  move(on_bar(end - 60));  // a page press starts no grabber drag
  EXPECT_EQ(scroll(), 2 * view);
  release(on_bar(end - 60));
  for (int i = 0; i < 20; ++i) {
    press(on_bar(end - 1));
    release(on_bar(end - 1));
  }
  EXPECT_EQ(scroll(), max()) << "clamped at the end";
  press(on_bar(1));  // before the grabber
  EXPECT_EQ(scroll(), max() - view);
  release(on_bar(1));
}

TEST_P(ScrollDrag, TheContentKeepsItsPressesAndTheWheelStillScrolls) {
  int pressed = 0;
  button->pressed.connect([&] { ++pressed; });
  const Vec2 on_button = s->get_position() + Vec2(30, 20);
  move(on_button, false);
  press(on_button);
  release(on_button);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(scroll(), 0);
  EXPECT_FALSE(s->is_dragging_grabber());
  in->dispatch(InputEvent::make_wheel({0, -1}, on_button));
  EXPECT_GT(scroll(), 0);

  // A cancelled release (a drag and drop taking over the press) ends a grabber drag too.
  const float before = scroll();
  press(on_bar(along(grabber().center())));
  ASSERT_TRUE(s->is_dragging_grabber());
  InputEvent cancel = InputEvent::make_mouse_button(MouseButton::left, false, on_bar(0));
  cancel.canceled = true;
  s->gui_input(cancel);
  EXPECT_FALSE(s->is_dragging_grabber());
  EXPECT_EQ(scroll(), before);
}

INSTANTIATE_TEST_SUITE_P(Bars, ScrollDrag, testing::Values(Axis{"vertical", true}, Axis{"horizontal", false}),
                         [](const testing::TestParamInfo<Axis>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qv::test

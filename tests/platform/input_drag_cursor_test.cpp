// The cursor during a drag: "can drop" where a release would drop, "forbidden" elsewhere, and the
// hover target's own shape again once the drag ends.
#include <gtest/gtest.h>

#include "input_probe.h"
#include "platform/input.h"
#include "support/headless_driver.h"
#include "support/sdl_events.h"

namespace qv::test {
namespace {

// Gives source and zone their own cursor shapes, both different from the drag shapes, so a check
// can tell whether the drag or the hover target chose the cursor. The bystander keeps the default
// arrow.
class InputDragCursor : public testing::Test {
 protected:
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  Probe* source = nullptr;
  Probe* zone = nullptr;       // accepts drops
  Probe* zone_pass = nullptr;  // pass, refuses: its ancestor takes the drop
  Probe* zone_stop = nullptr;  // stop, refuses: the search ends there
  Probe* bystander = nullptr;  // refuses

  void SetUp() override {
    source = d.root()->make_child<Probe>("source");
    source->set_rect({0, 0, 100, 100});
    // A press turns into a drag when the source has data to give; with a null value it would stay
    // a press.
    source->drag_data = Value{{"kind", "hand_card"}};
    source->set_default_cursor_shape(CursorShape::pointing_hand);
    zone = d.root()->make_child<Probe>("zone");
    zone->set_rect({500, 0, 300, 300});
    zone->accepts_drop = true;
    zone->set_default_cursor_shape(CursorShape::ibeam);
    // Child rects are relative to zone, which starts at x 500: zone_pass covers x 510 to 560 and
    // zone_stop x 600 to 650, both at y 10 to 60.
    zone_pass = zone->make_child<Probe>("zone_pass");
    zone_pass->set_rect({10, 10, 50, 50});
    zone_pass->set_mouse_filter(MouseFilter::pass);
    zone_stop = zone->make_child<Probe>("zone_stop");
    zone_stop->set_rect({100, 10, 50, 50});
    bystander = d.root()->make_child<Probe>("bystander");
    bystander->set_rect({0, 400, 100, 100});
  }
  void press(Vec2 p) { in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, p)); }
  void release(Vec2 p) { in->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, p)); }
  // The button mask travels with the motion event, so a move before the press has to pass held as
  // false.
  void move(Vec2 p, bool held = true) {
    in->dispatch(InputEvent::make_mouse_motion(p, {}, held ? mouse_button_bit(MouseButton::left) : 0));
  }
  // Hovers, presses, then moves about 42 units, well past the drag threshold of 6. A failed ASSERT
  // here returns from this helper, not from the calling test.
  void start_drag() {
    move({10, 10}, false);
    press({10, 10});
    move({40, 40});
    ASSERT_TRUE(in->is_dragging());
  }
};

TEST_F(InputDragCursor, FollowsWhetherAReleaseThereWouldDrop) {
  move({10, 10}, false);
  EXPECT_EQ(in->cursor_shape(), CursorShape::pointing_hand);
  press({10, 10});
  move({14, 10});  // under the threshold: still a press
  EXPECT_EQ(in->cursor_shape(), CursorShape::pointing_hand);
  move({40, 40});
  ASSERT_TRUE(in->is_dragging());
  EXPECT_EQ(in->cursor_shape(), CursorShape::forbidden) << "the source takes no drop";

  struct Case {
    const char* where;
    Vec2 at;
    CursorShape shape;
  };
  const Case cases[] = {
      {"accepting zone", {700, 200}, CursorShape::can_drop},
      {"pass child of the zone", {520, 20}, CursorShape::can_drop},
      {"stop child of the zone", {620, 20}, CursorShape::forbidden},
      {"a control that refuses", {50, 450}, CursorShape::forbidden},
      {"nothing", {1000, 600}, CursorShape::forbidden},
      {"back on the zone", {510, 290}, CursorShape::can_drop},
  };
  // All rows run within one drag, so each also checks the change from the row before. At (520, 20)
  // zone_pass refuses but hands the question up to zone; at (620, 20) zone_stop refuses and ends
  // the search. The last row leaves the pointer on zone for the steps below.
  for (const Case& c : cases) {
    move(c.at);
    EXPECT_EQ(in->cursor_shape(), c.shape) << c.where;
  }
  in->process_frame();  // the frame's hover check keeps the drag's shape
  EXPECT_EQ(in->cursor_shape(), CursorShape::can_drop);

  // The release alone must switch the cursor back, as no motion follows it.
  release({510, 290});
  EXPECT_TRUE(in->is_drag_successful());
  EXPECT_EQ(in->cursor_shape(), CursorShape::ibeam) << "the zone's own shape once the drag is over";
}

// Ends a drag in two ways that drop nothing: a release over a control that refuses, and a loss of
// focus with the button still down.
TEST_F(InputDragCursor, AnUnsuccessfulEndGivesTheNormalShapeBack) {
  start_drag();
  move({50, 450});
  EXPECT_EQ(in->cursor_shape(), CursorShape::forbidden);
  release({50, 450});
  EXPECT_FALSE(in->is_drag_successful());
  EXPECT_EQ(in->cursor_shape(), CursorShape::arrow);  // the bystander's

  start_drag();
  move({700, 200});
  EXPECT_EQ(in->cursor_shape(), CursorShape::can_drop);
  // The pointer still rests over zone, so the shape returns to zone's ibeam although no drop took
  // place.
  feed_sdl_event(sdl_window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(in->is_dragging());
  EXPECT_EQ(in->cursor_shape(), CursorShape::ibeam);
}

TEST_F(InputDragCursor, ATargetThatGoesAwayUnderAStillPointerIsNoLongerADrop) {
  start_drag();
  move({700, 200});
  ASSERT_EQ(in->cursor_shape(), CursorShape::can_drop);
  zone->hide();
  // The frame step looks again at what lies under the pointer, so the cursor stops promising a
  // drop without waiting for motion.
  in->process_frame();
  EXPECT_EQ(in->cursor_shape(), CursorShape::forbidden);
  // With zone hidden nothing is left at (700, 200): the drop fails and the cursor falls back to
  // the arrow.
  release({700, 200});
  EXPECT_FALSE(in->is_drag_successful());
  EXPECT_EQ(in->cursor_shape(), CursorShape::arrow);
}

}  // namespace
}  // namespace qv::test

/*
 * Checks how containers place their children and how a ScrollContainer moves its content. Each
 * test builds a small tree of controls, gives them minimum sizes and calls
 * flush_container_layouts() before it reads rects, since a changed minimum only marks a container
 * for layout. Grid and box tests work on bare controls. Scroll tests that need input or focus hang
 * the tree under a HeadlessDriver and send events through the Input of its tree.
 */
#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "support/headless_driver.h"

namespace qv {
namespace {

// The minimum is set after the child has joined its parent, so the child's rect means nothing
// until the next flush.
Control* sized(Node* parent, Vec2 min) {
  auto* c = parent->make_child<Control>();
  c->set_custom_minimum_size(min);
  return c;
}

TEST(ControlContainer, GridColumnsAndRowsFollowTheLargestMinimum) {
  GridContainer g;
  g.add_theme_constant_override("h_separation", 10);
  g.add_theme_constant_override("v_separation", 5);
  g.set_columns(3);
  Control* a = sized(&g, {30, 10});
  Control* b = sized(&g, {50, 20});
  Control* c = sized(&g, {20, 40});
  Control* e = sized(&g, {60, 15});
  flush_container_layouts();
  // Columns are 60, 50 and 20 wide with two gaps of 10, rows 40 and 15 high with one gap of 5: 150
  // by 60.
  EXPECT_EQ(g.get_combined_minimum_size(), Vec2(60 + 50 + 20 + 20, 40 + 15 + 5));
  // A child fills its whole cell: a asks for 30x10, but e widens its column to 60 and c raises its
  // row to 40.
  EXPECT_EQ(a->get_rect(), Rect2(0, 0, 60, 40));
  EXPECT_EQ(b->get_rect(), Rect2(70, 0, 50, 40));
  EXPECT_EQ(c->get_rect(), Rect2(130, 0, 20, 40));
  EXPECT_EQ(e->get_rect(), Rect2(0, 45, 60, 15));
  // Hidden children take no cell.
  b->hide();
  // With b gone, e moves up into the third column, so the first is only as wide as a: c starts at
  // 30 + 10 = 40.
  flush_container_layouts();
  EXPECT_EQ(c->get_rect(), Rect2(40, 0, 20, 40));
}

TEST(ControlContainer, GridColumnsBelowOneCountAsOne) {
  for (int cols : {0, -3, 1}) {
    GridContainer g;
    g.set_columns(cols);
    EXPECT_EQ(g.get_columns(), 1);
    Control* a = sized(&g, {10, 10});
    Control* b = sized(&g, {10, 10});
    flush_container_layouts();
    EXPECT_EQ(a->get_position(), Vec2(0, 0)) << cols;
    // Same x and a larger y mean that b sits under a, in a single column.
    EXPECT_EQ(b->get_position().x, 0) << cols;
    EXPECT_GT(b->get_position().y, 0) << cols;
  }
}

TEST(ControlContainer, BoxesLayOutOncePerPassAndOnlyWhenDirty) {
  VBoxContainer v;
  v.add_theme_constant_override("separation", 6);
  v.set_size({100, 0});
  HBoxContainer* row = v.make_child<HBoxContainer>();
  Label* l1 = row->make_child<Label>("墨");
  Control* gap = sized(row, {25, 5});
  Control* tail = sized(&v, {40, 30});
  EXPECT_GT(flush_container_layouts(), 0);
  EXPECT_EQ(flush_container_layouts(), 0);  // nothing changed: nothing laid out
  const float row_h = l1->get_combined_minimum_size().y;
  EXPECT_EQ(row->get_rect(), Rect2(0, 0, 100, row_h));
  // The row has no separation override, so its default gap of 4 applies, not the 6 set on v.
  EXPECT_EQ(gap->get_position().x, l1->get_combined_minimum_size().x + 4);
  // A vertical box stretches its children to its width, 40 to 100 here, and keeps their minimum
  // height.
  EXPECT_EQ(tail->get_rect(), Rect2(0, row_h + 6, 100, 30));
  // A longer text widens its row and moves what follows it in the row.
  const float x0 = gap->get_position().x;
  l1->set_text("墨迹未干");
  flush_container_layouts();
  EXPECT_GT(gap->get_position().x, x0);
  EXPECT_EQ(v.get_combined_minimum_size().y, row_h + 6 + 30);
}

TEST(ControlContainer, ScrollPositionIsClampedAndFollowsTheWheel) {
  test::HeadlessDriver d;
  auto* s = d.root()->make_child<ScrollContainer>();
  s->set_rect({100, 100, 300, 200});
  s->set_bar_margin(8);
  auto* board = s->make_child<Control>();
  board->set_custom_minimum_size({200, 1000});
  flush_container_layouts();
  EXPECT_TRUE(s->vertical_bar_visible());
  EXPECT_FALSE(s->horizontal_bar_visible());
  // The visible vertical bar and its margin cost 16 units of width; with no horizontal bar, the
  // height stays at 200.
  EXPECT_EQ(s->viewport_rect().size, Vec2(300 - 8 - 8, 200));
  EXPECT_EQ(board->get_size(), Vec2(284, 1000));  // fills the view sideways
  EXPECT_EQ(s->max_scroll(), Vec2(0, 800));
  s->set_scroll_vertical(5000);
  EXPECT_EQ(s->get_scroll_vertical(), 800);
  EXPECT_EQ(board->get_position(), Vec2(0, -800));
  s->set_scroll_vertical(-20);
  EXPECT_EQ(s->get_scroll_vertical(), 0);
  s->set_scroll_horizontal(50);  // horizontal scrolling is off
  EXPECT_EQ(s->get_scroll_horizontal(), 0);

  Input* in = Input::of(&d.tree());
  board->set_mouse_filter(MouseFilter::pass);
  in->dispatch(InputEvent::make_mouse_motion({150, 150}));
  in->dispatch(InputEvent::make_wheel({0, -1}, {150, 150}));
  // The distance of one wheel step is measured, not assumed, so the checks below hold for whatever
  // step the container uses.
  const float once = s->get_scroll_vertical();
  EXPECT_GT(once, 0);
  in->dispatch(InputEvent::make_wheel({0, -1}, {150, 150}));
  EXPECT_EQ(s->get_scroll_vertical(), 2 * once);
  // Three steps back after two forward would pass the start, so this also checks the lower clamp.
  in->dispatch(InputEvent::make_wheel({0, 3}, {150, 150}));
  EXPECT_EQ(s->get_scroll_vertical(), 0);

  // Content that fits needs no bar and cannot scroll.
  board->set_custom_minimum_size({200, 150});
  flush_container_layouts();
  EXPECT_FALSE(s->vertical_bar_visible());
  EXPECT_EQ(s->max_scroll(), Vec2(0, 0));
}

TEST(ControlContainer, WheelOverAButtonScrolls) {
  test::HeadlessDriver d;
  auto* s = d.root()->make_child<ScrollContainer>();
  s->set_rect({0, 0, 300, 200});
  auto* board = s->make_child<Control>();
  board->set_custom_minimum_size({280, 1000});
  auto* b = board->make_child<Button>("节点");
  b->set_rect({10, 10, 80, 30});
  flush_container_layouts();
  Input* in = Input::of(&d.tree());
  // The point lies inside the button, and the board keeps its default mouse filter here, yet the
  // wheel must still reach the container.
  in->dispatch(InputEvent::make_mouse_motion({30, 20}));
  in->dispatch(InputEvent::make_wheel({0, -1}, {30, 20}));
  EXPECT_GT(s->get_scroll_vertical(), 0);
}

TEST(ControlContainer, EnsureVisibleScrollsJustEnough) {
  test::HeadlessDriver d;
  auto* s = d.root()->make_child<ScrollContainer>();
  s->set_rect({0, 0, 300, 200});
  auto* board = s->make_child<Control>();
  board->set_custom_minimum_size({280, 1000});
  auto* target = board->make_child<Button>("目标");
  target->set_rect({10, 500, 80, 40});
  flush_container_layouts();
  s->ensure_control_visible(target);
  EXPECT_EQ(s->get_scroll_vertical(), 540 - 200);  // its bottom edge at the view's bottom
  s->ensure_control_visible(target);
  EXPECT_EQ(s->get_scroll_vertical(), 340);  // already in view: no move
  // At scroll 340 the view covers 340 to 540, so a target at 100 lies above it and is brought in
  // by its top edge.
  target->set_position({10, 100});
  s->ensure_control_visible(target);
  EXPECT_EQ(s->get_scroll_vertical(), 100);  // its top edge at the view's top

  // Focus does not scroll unless asked.
  target->set_position({10, 800});
  target->grab_focus();
  EXPECT_EQ(s->get_scroll_vertical(), 100);
  // Focus is dropped first so that the second grab is a real change of focus; it then scrolls to
  // 840 - 200 = 640.
  target->release_focus();
  s->set_follow_focus(true);
  target->grab_focus();
  EXPECT_EQ(s->get_scroll_vertical(), 640);
}

}  // namespace
}  // namespace qv

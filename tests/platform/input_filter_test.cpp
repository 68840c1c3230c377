// Mouse filter semantics across draw order: who is hovered, who gets the click, whose tooltip shows.
#include <gtest/gtest.h>

#include "input_probe.h"
#include "platform/input.h"
#include "support/headless_driver.h"

namespace qv::test {
namespace {

std::string names(const std::vector<Control*>& cs) {
  std::string s;
  for (Control* c : cs) s += (s.empty() ? "" : ",") + c->get_name();
  return s;
}

struct FilterCase {
  MouseFilter child_filter;
  int child_z;  // relative to the parent's 0
  Vec2 point;
  const char* hit;
  const char* hovered;  // deepest first
  const char* clicked;  // in delivery order
  const char* tooltip;
};

// P (stop, tooltip "parent") holds C (tooltip empty, so lookups rise); O (stop, tooltip "other")
// is a later sibling of P overlapping C's lower right. (60, 60) lies on P and C only; (120, 120) on
// all three.
TEST(InputFilter, StopPassIgnoreAcrossZForHoverClicksAndTooltips) {
  using F = MouseFilter;
  const Vec2 q1{60, 60}, q2{120, 120};
  const FilterCase cases[] = {
      {F::stop, 1, q1, "C", "C", "C", ""},           {F::pass, 1, q1, "C", "C,P", "C,P", "parent"},
      {F::ignore, 1, q1, "P", "P", "P", "parent"},   {F::stop, 0, q1, "C", "C", "C", ""},
      {F::pass, 0, q1, "C", "C,P", "C,P", "parent"}, {F::ignore, 0, q1, "P", "P", "P", "parent"},
      {F::stop, -1, q1, "P", "P", "P", "parent"},  // drawn under its parent
      {F::pass, -1, q1, "P", "P", "P", "parent"},    {F::stop, 1, q2, "C", "C", "C", ""},  // above O
      {F::pass, 1, q2, "C", "C,P", "C,P", "parent"}, {F::ignore, 1, q2, "O", "O", "O", "other"},
      {F::stop, 0, q2, "O", "O", "O", "other"},  // equal z: O comes later
      {F::pass, 0, q2, "O", "O", "O", "other"},      {F::pass, -1, q2, "O", "O", "O", "other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "filter " << static_cast<int>(c.child_filter) << " z " << c.child_z
                                    << " at (" << c.point.x << ", " << c.point.y << ")");
    InputLog log;  // outlives the tree, whose teardown still reports hover exits
    HeadlessDriver d;
    auto* p = d.root()->make_child<Probe>("P", &log);
    p->set_rect({0, 0, 200, 200});
    p->set_tooltip_text("parent");
    auto* child = p->make_child<Probe>("C", &log);
    child->set_rect({50, 50, 100, 100});
    child->set_mouse_filter(c.child_filter);
    child->set_z_index(c.child_z);
    auto* o = d.root()->make_child<Probe>("O", &log);
    o->set_rect({100, 100, 100, 100});
    o->set_tooltip_text("other");
    Input* in = Input::of(&d.tree());

    Control* hit = in->control_at(c.point);
    EXPECT_EQ(hit ? hit->get_name() : "", c.hit);
    in->dispatch(InputEvent::make_mouse_motion(c.point));
    EXPECT_EQ(names(in->hovered_controls()), c.hovered);
    d.pump_seconds(0.4);
    EXPECT_FALSE(in->tooltip_visible());
    d.pump_seconds(0.2);
    EXPECT_EQ(in->tooltip_text(), c.tooltip);
    EXPECT_EQ(in->tooltip_visible(), std::string(c.tooltip) != "");

    log.lines.clear();
    in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, c.point));
    std::string clicked;
    for (const auto& l : log.lines) {
      if (l.ends_with(":press")) clicked += (clicked.empty() ? "" : ",") + l.substr(0, l.find(':'));
    }
    EXPECT_EQ(clicked, c.clicked);
    EXPECT_FALSE(in->tooltip_visible());  // a press hides it
  }
}

TEST(InputFilter, AcceptedEventsStopAndPassHandsTheRestUp) {
  InputLog log;
  HeadlessDriver d;
  auto* outer = d.root()->make_child<Probe>("outer", &log);
  outer->set_rect({0, 0, 300, 300});
  auto* mid = outer->make_child<Probe>("mid", &log);
  mid->set_rect({0, 0, 200, 200});
  mid->set_mouse_filter(MouseFilter::ignore);  // skipped, but the pass goes on through it
  auto* inner = mid->make_child<Probe>("inner", &log);
  inner->set_rect({0, 0, 100, 100});
  inner->set_mouse_filter(MouseFilter::pass);
  Input* in = Input::of(&d.tree());

  EXPECT_TRUE(in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, {10, 10})));
  EXPECT_EQ(inner->presses(), 1);
  EXPECT_EQ(mid->presses(), 0);
  EXPECT_EQ(outer->presses(), 1);
  // Positions are local to each receiver.
  outer->set_position({5, 5});
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, {10, 10}));
  inner->accept = true;
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, {20, 20}));
  EXPECT_EQ(inner->presses(), 2);
  EXPECT_EQ(outer->presses(), 1);  // accepted below: stops
  EXPECT_TRUE(inner->events.back().position.is_equal_approx({15, 15}));

  // A pass control at the top of a layer hands the event to nobody: not consumed.
  HeadlessDriver d2;
  auto* lone = d2.root()->make_child<Probe>("lone");
  lone->set_rect({0, 0, 50, 50});
  lone->set_mouse_filter(MouseFilter::pass);
  EXPECT_FALSE(
      Input::of(&d2.tree())->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, {1, 1})));
  EXPECT_EQ(lone->presses(), 1);
}

TEST(InputFilter, TheWheelRisesPastStopControlsUntilTaken) {
  HeadlessDriver d;
  auto* scroller = d.root()->make_child<Probe>("scroller");
  scroller->set_rect({0, 0, 300, 300});
  auto* button = scroller->make_child<Probe>("button");  // stop, takes no wheel
  button->set_rect({10, 10, 80, 30});
  Input* in = Input::of(&d.tree());
  EXPECT_TRUE(in->dispatch(InputEvent::make_wheel({0, -1}, {20, 20})));
  EXPECT_EQ(button->count(InputEvent::Type::mouse_wheel), 1);
  EXPECT_EQ(scroller->count(InputEvent::Type::mouse_wheel), 1);
  button->accept = true;
  in->dispatch(InputEvent::make_wheel({0, -1}, {20, 20}));
  EXPECT_EQ(scroller->count(InputEvent::Type::mouse_wheel), 1);
  // Clicks still stop at the button.
  button->accept = false;
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, {20, 20}));
  EXPECT_EQ(scroller->presses(), 0);
}

}  // namespace
}  // namespace qv::test

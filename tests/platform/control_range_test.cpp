/*
 * Checks controls that hold a number in a range: HSlider and ProgressBar. The first tests set
 * values directly and cover stepping, clamping, the change signal and the filled width. The last
 * one drives a slider through dispatched mouse events, turning ratios into page points with the
 * slider's own grabber positions, and compares both the value and the full list of signals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/controls.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "support/headless_driver.h"

namespace qv {
namespace {

TEST(ControlRange, ValuesStepRoundHalfAwayFromZeroThenClamp) {
  struct Case {
    double min, max, step, set, expect;
  };
  // The value becomes min + k * step with k rounded to the nearest whole number, then is clamped.
  // With min -1 and step 1, -0.5 gives k = 0.5, which rounds to 1 and yields 0, while -0.5001
  // falls to -1. With min 5 and step 10, the stops are 5 and 15.
  const Case cases[] = {
      {0, 100, 1, 42.4, 42},
      {-1, 1, 1, -0.5, 0},
      {-1, 1, 1, -0.5001, -1},
      {0, 100, 1, 42.5, 43},
      {0, 100, 1, 42.6, 43},
      {-10, 10, 1, -2.5, -2},
      {-10, 10, 1, -2.6, -3},  // k counts from min: 7.5 -> 8   {0, 1, 0.1, 0.15, 0.2},
      {0, 1, 0.05, 0.125, 0.15},
      {5, 20, 10, 10, 15},
      {5, 20, 10, 9.9, 5},
      {5, 20, 10, 10.1, 15},
      {0, 100, 1, 140, 100},
      {0, 100, 1, -3, 0},
      {0, 100, 0, 33.333, 33.333},
      {0, 100, -1, 0.25, 0.25},  // no step: continuous
      {0, 7, 5, 6, 5},
      {0, 7, 5, 9, 7},  // stepped past max, then clamped
      {50, 10, 1, 30, 50},
      {50, 10, 1, 70, 50},  // min > max reads as min = max
  };
  for (const Case& c : cases) {
    HSlider s;
    // Range and step come before the value, because changing the range can itself move the value.
    s.set_min(c.min);
    s.set_max(c.max);
    s.set_step(c.step);
    s.set_value(c.set);
    // Steps such as 0.05 have no exact binary form, so the results are compared with a tolerance.
    EXPECT_NEAR(s.get_value(), c.expect, 1e-9)
        << c.min << ".." << c.max << " step " << c.step << " set " << c.set;
  }
}

TEST(ControlRange, ValueChangedOnlyOnAChange) {
  HSlider s;
  std::vector<double> seen;
  s.value_changed.connect([&](double v) { seen.push_back(v); });
  s.set_value(10.2);
  s.set_value(9.8);  // rounds to the same 10
  s.set_value(10);
  s.set_value(NAN);  // ignored
  s.set_value(250);  // clamped to 100
  s.set_value(101);
  EXPECT_EQ(seen, (std::vector<double>{10, 100}));
  s.set_max(50);  // a narrower range pulls the value in
  EXPECT_EQ(seen.back(), 50);
}

TEST(ControlRange, ProgressFill) {
  struct Case {
    double min, max, value;
    float width;
  };
  // Width is 200 * (value - min) / (max - min): 30 in 20..40 fills half, 100. A value of 90 in
  // 0..80 is clamped first and fills everything.
  const Case cases[] = {
      {0, 100, 25, 50},  {0, 100, 0, 0},  {0, 100, 100, 200}, {0, 80, 90, 200},
      {20, 40, 30, 100}, {10, 10, 10, 0}, {40, 20, 30, 0},  // max <= min: nothing filled
  };
  for (const Case& c : cases) {
    ProgressBar p;
    p.set_size({200, 12});
    p.set_min(c.min);
    p.set_max(c.max);
    p.set_value(c.value);
    EXPECT_FLOAT_EQ(p.fill_rect().size.x, c.width) << c.min << ".." << c.max << " value " << c.value;
    EXPECT_EQ(p.fill_rect().size.y, 12);
  }
  ProgressBar p;
  p.set_size({200, 12});
  p.set_value(33.3);  // continuous: no step
  EXPECT_NEAR(p.fill_rect().size.x, 66.6f, 1e-3f);
}

TEST(ControlRange, SliderFollowsPressDragAndWheel) {
  test::HeadlessDriver d;
  auto* s = d.root()->make_child<HSlider>();
  s->set_rect({100, 100, 220, 24});
  s->set_max(10);
  std::vector<double> seen;
  s->value_changed.connect([&](double v) { seen.push_back(v); });
  Input* in = Input::of(&d.tree());
  // grabber_x() takes a ratio and answers in the slider's own coordinates; adding its left edge,
  // 100, gives page positions.
  const float left = 100 + s->grabber_x(0), right = 100 + s->grabber_x(1);
  auto at = [&](double ratio) { return Vec2(left + static_cast<float>(ratio) * (right - left), 112); };
  in->dispatch(InputEvent::make_mouse_motion(at(0.5)));
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, at(0.5)));
  EXPECT_EQ(s->get_value(), 5);
  EXPECT_TRUE(s->is_dragging());
  // Ratio 0.74 of 0..10 is 7.4, which steps to 7. The motion carries the held button, as a real
  // drag does.
  in->dispatch(InputEvent::make_mouse_motion(at(0.74), {}, mouse_button_bit(MouseButton::left)));
  EXPECT_EQ(s->get_value(), 7);
  in->dispatch(InputEvent::make_mouse_motion({900, 112}, {}, mouse_button_bit(MouseButton::left)));
  EXPECT_EQ(s->get_value(), 10);  // past the end: the end
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, {900, 112}));
  EXPECT_FALSE(s->is_dragging());
  in->dispatch(InputEvent::make_mouse_motion(at(0.5)));
  // Wheel down lowers the value and wheel up raises it, by one step per unit: 10, 9, 7, 8.
  in->dispatch(InputEvent::make_wheel({0, -1}, at(0.5)));
  in->dispatch(InputEvent::make_wheel({0, -2}, at(0.5)));
  in->dispatch(InputEvent::make_wheel({0, 1}, at(0.5)));
  EXPECT_EQ(s->get_value(), 8);
  EXPECT_EQ(seen, (std::vector<double>{5, 7, 10, 9, 7, 8}));
  s->set_disabled(true);
  in->dispatch(InputEvent::make_wheel({0, 1}, at(0.5)));
  EXPECT_EQ(s->get_value(), 8);
}

}  // namespace
}  // namespace qv

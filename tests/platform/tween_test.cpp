// Tweens: easing curves, sampled values, sequencing, loops, pause, and the headless path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/headless_driver.h"

namespace qv {
namespace {

TEST(Easing, CurvesTable) {
  struct Case {
    Trans trans;
    Ease ease;
    double t;
    double expected;
  };
  // For the power curves, in is t^n and out is 1 - (1 - t)^n: quint out at 0.2 gives 1 - 0.8^5 =
  // 0.67232. The in_out form runs in up to the middle and out after it, each at half height, so
  // quad at 0.25 gives 0.5 * 0.5^2 = 0.125.
  const Case cases[] = {
      {Trans::linear, Ease::in_out, 0.25, 0.25}, {Trans::quad, Ease::in, 0.5, 0.25},
      {Trans::quad, Ease::out, 0.5, 0.75},       {Trans::quad, Ease::in_out, 0.25, 0.125},
      {Trans::quad, Ease::in_out, 0.75, 0.875},  {Trans::cubic, Ease::in, 0.5, 0.125},
      {Trans::cubic, Ease::out, 0.5, 0.875},     {Trans::cubic, Ease::in_out, 0.25, 0.0625},
      {Trans::quint, Ease::in, 0.5, 0.03125},    {Trans::quint, Ease::out, 0.5, 0.96875},
      {Trans::quint, Ease::out, 0.2, 0.67232},   {Trans::quint, Ease::in_out, 0.25, 0.015625},
      {Trans::back, Ease::out, 0.5, 1.0876975},  // overshoots past the end
      {Trans::back, Ease::in, 0.5, -0.0876975},  // pulls back before starting
      {Trans::back, Ease::out, 1.0, 1.0},        {Trans::quint, Ease::out, 0.0, 0.0},
      {Trans::quad, Ease::in, -1.0, 0.0},  // clamped
      {Trans::quad, Ease::in, 2.0, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ease_value(c.trans, c.ease, c.t), c.expected, 1e-6)
        << static_cast<int>(c.trans) << "/" << static_cast<int>(c.ease) << " at " << c.t;
  }
}

TEST(Easing, BackOutPeaksAboutTenPercentOver) {
  double peak = 0;
  // Samples the curve in steps of 0.001, fine enough to find the peak within the tolerance below.
  for (int i = 0; i <= 1000; ++i) peak = std::max(peak, ease_value(Trans::back, Ease::out, i / 1000.0));
  EXPECT_NEAR(peak, 1.1, 0.001);
}

// A method tween from 0 to 10 over 1 s, sampled at chosen times, matches 10 x the curve.
TEST(Tween, SampledValuesFollowTheEasing) {
  struct Case {
    Trans trans;
    Ease ease;
  };
  const Case cases[] = {{Trans::linear, Ease::in}, {Trans::quad, Ease::out},  {Trans::quad, Ease::in_out},
                        {Trans::cubic, Ease::out}, {Trans::quint, Ease::out}, {Trans::quint, Ease::in},
                        {Trans::back, Ease::out}};
  for (const Case& c : cases) {
    // At 0.05 s a frame the tween of one second needs 20 frames after the one that applies its
    // start value.
    test::HeadlessDriver d(/*animations=*/true, /*delta=*/0.05);
    // Starts at a value other than 0, so the first check proves that the tween really wrote its
    // start.
    double value = -1;
    auto tw = d.tree().create_tween();
    tw->tween_method<double>([&](double v) { value = v; }, 0.0, 10.0, 1.0)
        .set_trans(c.trans)
        .set_ease(c.ease);
    d.step();  // the first frame applies the start value
    EXPECT_DOUBLE_EQ(value, 0.0);
    for (int frame = 1; frame <= 20; ++frame) {
      d.step();
      const double t = frame * 0.05;
      EXPECT_NEAR(value, 10.0 * ease_value(c.trans, c.ease, t), 1e-9) << "t " << t;
    }
    EXPECT_DOUBLE_EQ(value, 10.0);
    // The frame that reaches the end value also finishes the tween; no extra step is needed.
    EXPECT_FALSE(tw->is_valid());
    EXPECT_EQ(tw->state(), Tween::State::finished);
  }
}

TEST(Tween, PropertyTweenerReadsItsStartWhenItBegins) {
  test::HeadlessDriver d(true, 0.1);
  Vec2 pos{10, 10};
  Color tint = Color::hex("#000000");
  auto tw = d.tree().create_tween();
  tw->tween_interval(0.2);
  tw->tween_property<Vec2>([&] { return pos; }, [&](Vec2 v) { pos = v; }, Vec2{30, 50}, 0.4);
  // parallel() makes the colour part start together with the position part instead of after it.
  tw->parallel().tween_property<Color>([&] { return tint; }, [&](Color c) { tint = c; },
                                       Color::hex("#ffffff"), 0.4);
  d.step();
  pos = {20, 30};  // changed before the part starts: it starts from here
  d.pump(2);       // 0.2 s: the interval is over
  d.pump(2);       // halfway
  // Halfway from {20, 30} to {30, 50} is {25, 40}. A start read when the tween was built, {10,
  // 10}, would give {20, 30} here.
  EXPECT_TRUE(pos.is_equal_approx({25, 40}));
  EXPECT_TRUE(tint.is_equal_approx({0.5f, 0.5f, 0.5f, 1.0f}));
  d.pump(2);
  EXPECT_EQ(pos, (Vec2{30, 50}));
  EXPECT_EQ(tint, Color::hex("#ffffff"));
}

TEST(Tween, SequenceParallelDelaysAndCallbacks) {
  test::HeadlessDriver d(true, 0.1);
  std::vector<std::string> log;
  // The first step runs as frame 1 at time zero, hence the subtraction.
  auto now = [&] { return std::to_string(d.tree().get_frame() - 1); };  // tenths of a second
  auto tw = d.tree().create_tween();
  tw->tween_callback([&] { log.push_back("start@" + now()); });
  tw->tween_interval(0.3);
  tw->tween_callback([&] { log.push_back("a@" + now()); });
  // From here on, added parts join the step of the part before them, until chain() opens a new
  // one.
  tw->set_parallel();
  tw->tween_callback([&] { log.push_back("b@" + now()); }).set_delay(0.2);
  tw->tween_callback([&] { log.push_back("c@" + now()); }).set_delay(0.1);
  tw->chain().tween_callback([&] { log.push_back("d@" + now()); });
  tw->finished.connect([&] { log.push_back("finished@" + now()); });
  d.pump(12);
  // a, b and c start together after the interval; d waits for the slowest of them.
  EXPECT_EQ(log, (std::vector<std::string>{"start@0", "a@3", "c@4", "b@5", "d@5", "finished@5"}));
}

TEST(Tween, Loops) {
  test::HeadlessDriver d(true, 0.1);
  int passes = 0, finished = 0;
  // set_loops returns the tween by reference, and shared_from_this turns that back into an owning
  // pointer before the temporary from create_tween is gone.
  auto tw = d.tree().create_tween()->set_loops(3).shared_from_this();
  tw->tween_interval(0.2);
  tw->tween_callback([&] { ++passes; });
  tw->finished.connect([&] { ++finished; });
  d.pump(20);
  EXPECT_EQ(passes, 3);
  // The signal comes once after the last pass, not once for each pass.
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(tw->loops_done(), 3);

  int endless_passes = 0;
  auto endless = d.tree().create_tween();
  endless->set_loops(0);
  endless->tween_interval(0.2);
  endless->tween_callback([&] { ++endless_passes; });
  d.pump(21);
  // Of the 21 frames the first runs at time zero, which leaves 2.0 s, or ten passes of 0.2 s.
  EXPECT_EQ(endless_passes, 10);
  EXPECT_TRUE(endless->is_valid());
  endless->kill();

  // An endless loop of parts that take no time does not hang the frame.
  int instant_passes = 0;
  auto zero = d.tree().create_tween();
  zero->set_loops(0);
  zero->tween_callback([&] { ++instant_passes; });
  d.pump(2);
  // A pass that takes no time would repeat without end inside one frame, so the tween stops after
  // a single pass and is no longer valid.
  EXPECT_EQ(instant_passes, 1);
  EXPECT_FALSE(zero->is_valid());
}

TEST(Tween, DefaultEasingOfTheTweenAppliesToPartsWithoutTheirOwn) {
  test::HeadlessDriver d(true, 0.25);
  double a = 0, b = 0;
  auto tw = d.tree().create_tween();
  tw->set_parallel();
  tw->tween_method<double>([&](double v) { a = v; }, 0.0, 1.0, 1.0);
  // Sets only its transition, so its ease still comes from the tween.
  tw->tween_method<double>([&](double v) { b = v; }, 0.0, 1.0, 1.0).set_trans(Trans::linear);
  tw->set_trans(Trans::quint).set_ease(Ease::out);  // read when the parts start
  // The first of the three frames applies the start, so 0.5 s have passed.
  d.pump(3);
  EXPECT_NEAR(a, ease_value(Trans::quint, Ease::out, 0.5), 1e-9);
  EXPECT_NEAR(b, ease_value(Trans::linear, Ease::out, 0.5), 1e-9);
}

TEST(Tween, PauseFollowsTheBoundNode) {
  test::HeadlessDriver d(true, 0.1);
  Node* stopped = d.root()->make_child<Node>("pausable");
  Node* runner = d.root()->make_child<Node>("always");
  runner->set_process_mode(ProcessMode::always);
  double s = 0, r = 0, tree_tween = 0;
  stopped->create_tween()->tween_method<double>([&](double v) { s = v; }, 0.0, 1.0, 1.0);
  runner->create_tween()->tween_method<double>([&](double v) { r = v; }, 0.0, 1.0, 1.0);
  // Bound to no node, so it stops whenever the tree is paused.
  d.tree().create_tween()->tween_method<double>([&](double v) { tree_tween = v; }, 0.0, 1.0, 1.0);
  d.step();
  d.tree().set_paused(true);
  d.pump(5);
  EXPECT_DOUBLE_EQ(s, 0.0);
  EXPECT_DOUBLE_EQ(tree_tween, 0.0);
  // Five paused frames of 0.1 s still count for the node that always processes.
  EXPECT_NEAR(r, 0.5, 1e-9);
  d.tree().set_paused(false);
  d.pump(5);
  // Goes on from where it stopped: the five paused frames are not made up for.
  EXPECT_NEAR(s, 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(r, 1.0);
}

TEST(Tween, DiesWithItsNodeWithoutTouchingIt) {
  test::HeadlessDriver d(true, 0.1);
  struct Box : Node {
    float alpha = 1;
  };
  Box* box = d.root()->make_child<Box>();
  // Kept outside the box so that it can still be read after the box is destroyed.
  int sets = 0;
  auto tw = box->create_tween();
  // Both callbacks hold a plain pointer to the box, so neither may run once the node is gone.
  tw->tween_property<float>([box] { return box->alpha; },
                            [box, &sets](float a) {
                              box->alpha = a;
                              ++sets;
                            },
                            0.0f, 1.0f);
  int finished = 0;
  tw->finished.connect([&] { ++finished; });
  d.pump(3);
  const int before = sets;
  d.root()->remove_child(box).reset();  // gone now, not at the end of a frame
  d.pump(3);
  EXPECT_EQ(sets, before);  // the setter would write into freed memory
  EXPECT_EQ(tw->state(), Tween::State::killed);
  // A killed tween does not report that it finished.
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(d.tree().active_tween_count(), 0u);
}

TEST(Tween, KilledByItsOwnCallback) {
  test::HeadlessDriver d(true, 0.1);
  int after = 0;
  auto tw = d.tree().create_tween();
  // Captures the pointer by reference, so the tween does not own itself through its callback. The
  // kill must hold at once, since the next callback would be due in the same frame.
  tw->tween_callback([&] { tw->kill(); });
  tw->tween_callback([&] { ++after; });
  d.pump(3);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(tw->state(), Tween::State::killed);
}

// --- Without animations --------------------------------------------------------------------

TEST(Tween, WithoutAnimationsCompletesOnItsFirstStep) {
  test::HeadlessDriver d(/*animations=*/false);
  double v = 0;
  int passes = 0;
  auto tw = d.tree().create_tween();
  tw->set_loops(0);  // endless: one pass
  tw->tween_method<double>([&](double x) { v = x; }, 0.0, 5.0, 3.0).set_trans(Trans::back);
  tw->tween_callback([&] { ++passes; });
  bool finished = false;
  tw->finished.connect([&] { finished = true; });
  d.step();
  // The curve overshoots and would last 3 s, yet a single step lands exactly on the end value.
  EXPECT_DOUBLE_EQ(v, 5.0);
  EXPECT_EQ(passes, 1);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(d.tree().is_idle());
}

struct ChainLog {
  std::vector<std::string> steps;
  // Starts at 1, so the final 0 shows that the tween wrote its end value.
  float alpha = 1.0f;
};

Task<> animated_chain(Node* owner, ChainLog* log) {
  SceneTree* tree = owner->get_tree();
  log->steps.push_back("begin@" + std::to_string(tree->get_frame()));
  co_await wait_seconds(0.5, owner);
  auto tw = owner->create_tween();
  tw->tween_property<float>([log] { return log->alpha; }, [log](float a) { log->alpha = a; }, 0.0f, 0.3);
  tw->tween_interval(2.0);
  if (co_await tw->wait() == WaitResult::done) log->steps.push_back("tween");
  // The timer is held only by a temporary, which the coroutine keeps until this await has ended.
  co_await tree->create_timer(1.0)->wait();
  co_await wait_seconds(3.0);
  log->steps.push_back("end@" + std::to_string(tree->get_frame()));
  co_await next_frame();  // still a real frame
  log->steps.push_back("next@" + std::to_string(tree->get_frame()));
}

TEST(Headless, ChainOfAnimatedWaitsCompletesInOneFrame) {
  test::HeadlessDriver d(/*animations=*/false);
  ChainLog log;
  Node* owner = d.root()->make_child<Node>("owner");
  owner->set_process_callback([&](double) {
    // Switched off before the spawn, or the next frame would start a second chain.
    owner->set_process(false);
    spawn(animated_chain(owner, &log));
  });
  d.step();
  // The waits add up to 0.5 + 2.3 + 1 + 3 = 6.8 s, and all of them pass within frame 1.
  EXPECT_EQ(log.steps, (std::vector<std::string>{"begin@1", "tween", "end@1"}));
  EXPECT_FLOAT_EQ(log.alpha, 0.0f);  // final value applied
  d.step();
  EXPECT_EQ(log.steps.back(), "next@2");
  EXPECT_TRUE(d.pump_until_idle(5));
}

}  // namespace
}  // namespace qv

// The frame: deferred calls and frees at its end, timers, next-frame waits, the idle driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame_loop.h"
#include "support/headless_driver.h"

namespace qv {
namespace {

class Logged : public Node {
 public:
  Logged(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log_(log) {}
  void exit_tree() override { log_->push_back("free " + get_name()); }

 private:
  std::vector<std::string>* log_;
};

// Within one frame end: frees queued during the frame, then the deferred calls in queue order,
// then frees those calls queued. Calls queued by deferred calls run at the next frame's end.
TEST(FrameEnd, FreesThenDeferredCallsInQueueOrder) {
  std::vector<std::string> log;
  test::HeadlessDriver d;
  Node* x = d.root()->make_child<Logged>("x", &log);
  Node* y = d.root()->make_child<Logged>("y", &log);
  Node* z = d.root()->make_child<Logged>("z", &log);
  Ref<Node> xref(x);

  d.root()->set_process_callback([&](double) {
    d.root()->set_process(false);
    d.tree().call_deferred([&] {
      log.push_back(std::string("call 1, x ") + (xref.is_valid() ? "alive" : "freed"));
      z->queue_free();  // freed in this same frame end
      d.tree().call_deferred([&] { log.push_back("call 3"); });
    });
    x->queue_free();
    x->call_deferred([&] { log.push_back("bound to x"); });  // x is freed first: skipped
    y->call_deferred([&] { log.push_back("call 2"); });
    y->queue_free();
    EXPECT_TRUE(x->is_queued_for_deletion());
    EXPECT_TRUE(xref.is_valid());  // not before the end of the frame
  });
  d.step();
  EXPECT_EQ(log, (std::vector<std::string>{"free x", "free y", "call 1, x freed", "free z"}));
  log.clear();
  d.step();
  EXPECT_EQ(log, std::vector<std::string>{"call 3"});
  EXPECT_TRUE(d.tree().is_idle());
}

TEST(FrameEnd, QueueFreeEdgeCases) {
  test::HeadlessDriver d;
  Node* parent = d.root()->make_child<Node>("parent");
  Node* child = parent->make_child<Node>("child");
  Ref<Node> cref(child), pref(parent);
  child->queue_free();
  parent->queue_free();  // the child, queued first, goes alone; then the parent
  child->queue_free();   // twice is once
  EXPECT_EQ(d.tree().pending_free_count(), 2u);
  d.step();
  EXPECT_FALSE(cref.is_valid());
  EXPECT_FALSE(pref.is_valid());

  // The root cannot be freed; an orphan is only marked (its owner holds it).
  d.root()->queue_free();
  auto orphan = std::make_unique<Node>("orphan");
  orphan->queue_free();
  d.step();
  EXPECT_NE(d.tree().root(), nullptr);
  EXPECT_TRUE(orphan->is_queued_for_deletion());
  EXPECT_EQ(d.root()->get_child_count(), 0);
}

TEST(FrameEnd, ExitHooksMayQueueMoreFrees) {
  std::vector<std::string> log;
  test::HeadlessDriver d;
  Node* partner = d.root()->make_child<Logged>("partner", &log);
  struct Taker : Logged {
    using Logged::Logged;
    Node* partner = nullptr;
    void exit_tree() override {
      Logged::exit_tree();
      partner->queue_free();
    }
  };
  auto* t = d.root()->make_child<Taker>("taker", &log);
  t->partner = partner;
  t->queue_free();
  d.step();
  EXPECT_EQ(log, (std::vector<std::string>{"free taker", "free partner"}));
}

TEST(Timer, OneShotFiresOnceAfterItsTime) {
  test::HeadlessDriver d(true, 0.1);
  auto timer = d.tree().create_timer(0.25);
  int fired = 0;
  timer->timeout.connect([&] { ++fired; });
  d.pump(2);
  EXPECT_EQ(fired, 0);
  EXPECT_NEAR(timer->time_left(), 0.05, 1e-9);
  d.pump(1);
  EXPECT_EQ(fired, 1);
  d.pump(5);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(timer->state(), Timer::State::fired);
  EXPECT_EQ(d.tree().active_timer_count(), 0u);
}

TEST(Timer, PauseAndKinds) {
  struct Case {
    const char* name;
    bool animations;
    TimeKind kind;
    bool process_always;
    bool paused;
    int frames_to_fire;  // at 0.1 s a frame, for a 0.3 s timer
  };
  const Case cases[] = {
      {"animation time with a display", true, TimeKind::animation, true, false, 3},
      {"animation time without a display", false, TimeKind::animation, true, false, 1},
      {"real time without a display", false, TimeKind::real, true, false, 3},
      {"runs through the pause", true, TimeKind::real, true, true, 3},
      {"held by the pause", true, TimeKind::real, false, true, -1},
  };
  for (const Case& c : cases) {
    test::HeadlessDriver d(c.animations, 0.1);
    d.tree().set_paused(c.paused);
    TimerOptions opts;
    opts.kind = c.kind;
    opts.process_always = c.process_always;
    auto timer = d.tree().create_timer(0.3, opts);
    int frames = 0;
    while (timer->is_pending() && frames < 10) {
      d.step();
      ++frames;
    }
    EXPECT_EQ(timer->is_pending() ? -1 : frames, c.frames_to_fire) << c.name;
  }
}

Task<> wait_real(double seconds, bool* done) {
  co_await wait_seconds(seconds, nullptr, TimeKind::real);
  *done = true;
}

TEST(Driver, PumpUntilIdleRunsTimersOnTheFakeClock) {
  test::HeadlessDriver d(false, 0.1);
  bool done = false;
  const uint64_t start = ticks_msec();
  spawn(wait_real(2.0, &done));
  EXPECT_TRUE(d.pump_until_idle());
  EXPECT_TRUE(done);
  EXPECT_GE(ticks_msec() - start, 2000u);
  EXPECT_LE(ticks_msec() - start, 2200u);

  // Something that never ends: the driver gives up after its frame budget.
  auto endless = d.tree().create_tween();
  endless->set_loops(0);
  endless->tween_interval(1.0);
  set_animations_available(true);
  EXPECT_FALSE(d.pump_until_idle(50));
  endless->kill();
  EXPECT_TRUE(d.pump_until_idle(5));
}

TEST(FrameLoop, StopsAtTheBudgetOrWhenTheTreeQuits) {
  struct Case {
    const char* name;
    int max_frames;
    int quit_at;      // frame whose process callback quits the tree (0: never)
    int refuse_at;    // begin_frame returns false before this frame (0: never)
    uint64_t frames;  // frames run
    int exit_code;
  };
  const Case cases[] = {
      {"budget", 10, 0, 0, 10, 0},
      {"no budget, quit", -1, 4, 0, 4, 3},
      {"quit before the budget", 10, 2, 0, 2, 3},
      {"window closed", -1, 0, 6, 5, 0},
      {"zero frames", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    SceneTree tree;
    tree.root()->set_process_callback([&](double) {
      if (static_cast<int>(tree.get_frame()) == c.quit_at) tree.quit(3);
    });
    FrameLoopOptions opts;
    opts.max_frames = c.max_frames;
    opts.target_fps = 0;
    int begun = 0;
    opts.begin_frame = [&] { return ++begun != c.refuse_at; };
    EXPECT_EQ(run_frame_loop(tree, opts), c.exit_code) << c.name;
    EXPECT_EQ(tree.get_frame(), c.frames) << c.name;
  }
}

}  // namespace
}  // namespace qv

// Coroutine tasks: start, nesting, values, exceptions, and every way a wait can end.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/headless_driver.h"

namespace qv {
namespace {

// Has no wait of its own, so a parent that awaits it goes on inside the same call.
Task<int> sync_value(int v) {
  co_return v;
}

Task<> sum_children(int count, long long* sum) {
  for (int i = 0; i < count; ++i) *sum += co_await sync_value(1);
}

// Each await completes synchronously; with symmetric transfer in an unoptimised build every one
// of them would add stack frames until the stack runs out.
TEST(Task, ManySynchronousChildrenKeepTheStackFlat) {
  // The driver has to exist before spawn is called: with no current tree, spawn leaves a task
  // unstarted, as SpawnWithoutATreeDoesNotRun checks.
  test::HeadlessDriver d;
  long long sum = 0;
  spawn(sum_children(100000, &sum));
  // No frame is stepped first, so all 100000 children must have ended by the time spawn returns.
  EXPECT_EQ(sum, 100000);
  EXPECT_EQ(d.tree().scheduler().spawned_count(), 0u);
}

// Every level above zero awaits two children one after the other, so depth n reaches 2^n leaves: 2
// for depth 1, 4 for depth 2 and 4096 for depth 12.
Task<> nested_sync(int depth, int* leaves) {
  if (depth == 0) {
    ++*leaves;
    co_return;
  }
  co_await nested_sync(depth - 1, leaves);
  co_await nested_sync(depth - 1, leaves);
}

TEST(Task, NestedSynchronousTree) {
  test::HeadlessDriver d;
  int leaves = 0;
  spawn(nested_sync(12, &leaves));
  EXPECT_EQ(leaves, 4096);
}

// Pushes once before the loop and once after each wait, so a finished run leaves waits + 1
// entries. The vector belongs to the test and must outlive the task.
Task<> record_frames(std::vector<uint64_t>* frames, int waits) {
  SceneTree* tree = SceneTree::current();
  frames->push_back(tree->get_frame());
  for (int i = 0; i < waits; ++i) {
    co_await next_frame();
    frames->push_back(tree->get_frame());
  }
}

TEST(Task, SpawnRunsAtOnceUntilTheFirstWait) {
  test::HeadlessDriver d;
  std::vector<uint64_t> frames;
  spawn(record_frames(&frames, 3));
  // The first push happens inside spawn, while the tree still stands at frame 0.
  EXPECT_EQ(frames, std::vector<uint64_t>{0});
  d.pump(3);
  EXPECT_EQ(frames, (std::vector<uint64_t>{0, 1, 2, 3}));
  EXPECT_TRUE(d.tree().is_idle());
}

Task<> lazy_child(bool* started) {
  *started = true;
  co_return;
}

TEST(Task, TasksAreLazyUntilAwaitedOrSpawned) {
  test::HeadlessDriver d;
  bool started = false;
  {
    // Calling the coroutine only builds the task. Leaving this scope destroys it before its body
    // has run, so the flag must stay false.
    Task<> t = lazy_child(&started);
    EXPECT_FALSE(started);
  }  // dropped unstarted
  EXPECT_FALSE(started);
  spawn(lazy_child(&started));
  EXPECT_TRUE(started);
}

// The text is taken by value so that it lives in the coroutine frame and is still there after the
// wait.
Task<std::string> async_child(std::string text) {
  co_await next_frame();
  co_return text + "!";
}

// The second child is not created until the first has returned, so the two waits add up to two
// frames instead of sharing one.
Task<> async_parent(std::vector<std::string>* out) {
  out->push_back(co_await async_child("a"));
  out->push_back(co_await async_child("b"));
}

TEST(Task, ParentResumesWhenAnAsyncChildEnds) {
  test::HeadlessDriver d;
  std::vector<std::string> out;
  spawn(async_parent(&out));
  EXPECT_TRUE(out.empty());
  // This step ends the wait of the first child, and in the same step the parent stores its result
  // and starts the second child, whose wait then needs a step of its own.
  d.step();
  EXPECT_EQ(out, std::vector<std::string>{"a!"});
  d.step();
  EXPECT_EQ(out, (std::vector<std::string>{"a!", "b!"}));
  EXPECT_EQ(d.tree().scheduler().spawned_count(), 0u);
}

// Waits before it throws, so the exception is raised while a frame is being stepped and not inside
// the call to spawn.
Task<int> throwing_child() {
  co_await next_frame();
  throw std::runtime_error("broken rule");
}

Task<> catching_parent(std::string* caught) {
  try {
    co_await throwing_child();
  } catch (const std::exception& e) {
    *caught = e.what();
  }
}

Task<> uncaught(bool* after) {
  co_await throwing_child();
  *after = true;
}

TEST(Task, ExceptionsReachTheParentOrTheLog) {
  test::HeadlessDriver d;
  std::string caught;
  spawn(catching_parent(&caught));
  bool after = false;
  spawn(uncaught(&after));  // logged, the task ends, the game goes on
  d.pump(2);
  EXPECT_EQ(caught, "broken rule");
  EXPECT_FALSE(after);
  // A task that ends by an uncaught exception must leave the scheduler's count just like one that
  // returns.
  EXPECT_EQ(d.tree().scheduler().spawned_count(), 0u);
}

Task<> wait_forever(Signal<>* never, bool* resumed) {
  co_await wait_signal(*never);
  *resumed = true;
}

TEST(Task, UnfinishedTasksDieWithTheTree) {
  // Declared outside the inner scope so that it outlives the tree and its connections can still be
  // counted afterwards.
  Signal<> never;
  bool resumed = false;
  {
    test::HeadlessDriver d;
    spawn(wait_forever(&never, &resumed));
    d.pump(2);
  }
  // The frame was destroyed with the tree (leak checkers see nothing) and left the signal.
  EXPECT_FALSE(resumed);
  EXPECT_EQ(never.connection_count(), 0u);
  // If the dead task were still connected, this would resume a destroyed coroutine frame.
  never.emit();
  EXPECT_FALSE(resumed);
}

TEST(Task, SpawnWithoutATreeDoesNotRun) {
  bool started = false;
  spawn(lazy_child(&started));
  EXPECT_FALSE(started);
}

// --- Waits that end cancelled --------------------------------------------------------------

struct Outcome {
  bool resumed = false;
  // Starts as done, so a check for done proves nothing unless resumed is checked as well.
  WaitResult result = WaitResult::done;
};

Task<> await_next_frame_of(Node* owner, Outcome* out) {
  out->result = co_await next_frame(owner);
  out->resumed = true;
}
Task<> await_seconds_of(Node* owner, Outcome* out) {
  out->result = co_await wait_seconds(5.0, owner);
  out->resumed = true;
}
// The shared pointer is held in the coroutine frame, which keeps the tween alive during the wait
// even when the caller has dropped its own pointer.
Task<> await_tween(std::shared_ptr<Tween> tween, Outcome* out) {
  out->result = co_await tween->wait();
  out->resumed = true;
}
Task<> await_timer(std::shared_ptr<Timer> timer, Outcome* out) {
  out->result = co_await timer->wait();
  out->resumed = true;
}
Task<> await_signal_of(Signal<int>* sig, Node* owner, Outcome* out, int* value) {
  SignalResult<int> r = co_await wait_signal(*sig, owner);
  out->result = r.result;
  // Values are looked at before they are read because a wait may end without any; the caller's
  // value then stays as it was.
  if (r.values) *value = std::get<0>(*r.values);
  out->resumed = true;
}

TEST(Task, WaitOnAFreedNodeResumesCancelled) {
  // The wait's node is freed before its wait would end: every kind of wait resumes cancelled
  // within the next frame. Freed now (removed and destroyed) or at the end of the frame.
  enum Kind { kNextFrame, kSeconds, kTween, kOwnedTimer, kSignal, kOwnSignal };
  for (bool queued : {false, true})
    for (Kind kind : {kNextFrame, kSeconds, kTween, kOwnedTimer, kSignal, kOwnSignal}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (queued ? " queue_free" : " destroyed"));
      // Animations must be on here. Without them the waits of 5 seconds would complete at once,
      // before the node is freed.
      test::HeadlessDriver d(/*animations=*/true);
      Node* owner = d.root()->make_child<Node>("owner");
      Outcome out;
      Signal<int> external;
      int value = 0;
      switch (kind) {
        case kNextFrame:
          spawn(await_next_frame_of(owner, &out));
          break;
        case kSeconds:
          spawn(await_seconds_of(owner, &out));
          break;
        case kTween: {
          auto tw = owner->create_tween();
          // Five seconds is far longer than the single step below, so nothing but the freeing of
          // the node can end this wait.
          tw->tween_interval(5.0);
          spawn(await_tween(tw, &out));
          break;
        }
        case kOwnedTimer: {
          TimerOptions opts;
          opts.owner = owner;
          spawn(await_timer(d.tree().create_timer(5.0, opts), &out));
          break;
        }
        case kSignal:
          spawn(await_signal_of(&external, owner, &out, &value));
          break;
        case kOwnSignal: {
          // A signal that belongs to the node: it goes with the node.
          struct Emitter : Node {
            Signal<int> fired;
          };
          auto* e = owner->make_child<Emitter>();
          // No owner is passed, so the cancellation has to come from the signal being destroyed
          // together with its node.
          spawn(await_signal_of(&e->fired, nullptr, &out, &value));
          break;
        }
      }
      if (queued)
        owner->queue_free();
      else
        d.root()->remove_child(owner).reset();
      d.step();
      EXPECT_TRUE(out.resumed);
      // A queued free happens at the end of the frame, after that frame's start released the
      // next-frame wait.
      const bool next_frame_first = queued && kind == kNextFrame;
      EXPECT_EQ(out.result, next_frame_first ? WaitResult::done : WaitResult::cancelled);
      EXPECT_EQ(d.tree().scheduler().spawned_count(), 0u);
      // A waiter still connected to this signal would store 3 in value.
      external.emit(3);  // a late emission finds no waiter
      EXPECT_EQ(value, 0);
    }
}

TEST(Task, WaitOnAKilledTweenOrCancelledTimerResumesCancelled) {
  test::HeadlessDriver d(/*animations=*/true);
  auto tween = d.tree().create_tween();
  tween->tween_interval(1.0);
  auto timer = d.tree().create_timer(1.0);
  Outcome on_tween, on_timer;
  spawn(await_tween(tween, &on_tween));
  spawn(await_timer(timer, &on_timer));
  // One step is far less than the second that both waits need, so neither may have resumed yet.
  d.step();
  EXPECT_FALSE(on_tween.resumed);
  tween->kill();
  timer->cancel();
  d.step();
  EXPECT_TRUE(on_tween.resumed);
  EXPECT_EQ(on_tween.result, WaitResult::cancelled);
  EXPECT_TRUE(on_timer.resumed);
  EXPECT_EQ(on_timer.result, WaitResult::cancelled);
  // Awaiting what is already over gives its result at once.
  Outcome again;
  // No step follows this spawn: the wait on a killed tween has to complete inside the call.
  spawn(await_tween(tween, &again));
  EXPECT_TRUE(again.resumed);
  EXPECT_EQ(again.result, WaitResult::cancelled);
}

TEST(Task, SignalWaitGetsTheArgumentsOrIsCancelledWithTheSignal) {
  test::HeadlessDriver d;
  Outcome out;
  int value = 0;
  auto sig = std::make_unique<Signal<int>>();
  spawn(await_signal_of(sig.get(), nullptr, &out, &value));
  sig->emit(42);  // resumes inside the emission
  EXPECT_TRUE(out.resumed);
  EXPECT_EQ(out.result, WaitResult::done);
  EXPECT_EQ(value, 42);

  Outcome dropped;
  spawn(await_signal_of(sig.get(), nullptr, &dropped, &value));
  // Destroys the signal while a task is waiting on it; the step after it gives that task its
  // chance to resume.
  sig.reset();
  d.step();
  EXPECT_TRUE(dropped.resumed);
  EXPECT_EQ(dropped.result, WaitResult::cancelled);
}

// bump() makes its new token the current one and so turns the tokens of earlier runs stale. Here
// both runs bump before the first step, so when they resume only the second still holds the
// current token.
Task<> stale_guarded(Generation* gen, std::vector<std::string>* log, std::string name) {
  const uint64_t token = gen->bump();
  co_await next_frame();
  if (!gen->is_current(token)) co_return;  // a newer run took over
  log->push_back(name);
}

TEST(Task, GenerationDropsStaleResumes) {
  test::HeadlessDriver d;
  Generation gen;
  std::vector<std::string> log;
  spawn(stale_guarded(&gen, &log, "first"));
  spawn(stale_guarded(&gen, &log, "second"));
  d.step();
  EXPECT_EQ(log, std::vector<std::string>{"second"});
}

}  // namespace
}  // namespace qv

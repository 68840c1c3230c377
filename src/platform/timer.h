#pragma once
// One-shot timers, created by SceneTree::create_timer (or wait_seconds).

#include <memory>

#include "platform/ref.h"
#include "platform/signal.h"
#include "platform/task.h"

namespace qv {

class SceneTree;

// What a timer measures. Animation time completes at once without a display; real time
// (protocol time-outs, retries) always runs its course.
enum class TimeKind { animation, real };

struct TimerOptions {
  TimeKind kind = TimeKind::animation;
  // Without an owner: whether the timer runs while the game is paused.
  bool process_always = true;
  // With an owner the timer follows the owner's pause mode and is cancelled when it is freed.
  const Node* owner = nullptr;
};

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  enum class State { pending, fired, cancelled };

  Timer(double seconds, const TimerOptions& options);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  double time_left() const { return time_left_; }
  State state() const { return state_; }
  bool is_pending() const { return state_ == State::pending; }
  // Stops the timer without firing; its waiters resume cancelled.
  void cancel();

  // Emitted once, when the time is up.
  Signal<> timeout;

  class Awaiter : public WaitAwaiter {
   public:
    explicit Awaiter(std::shared_ptr<Timer> timer) : timer_(std::move(timer)) {}
    bool await_ready();
    void await_suspend(std::coroutine_handle<> h);

   private:
    std::shared_ptr<Timer> timer_;
  };
  // co_await timer->wait(): done when it fires, cancelled when it is cancelled or its owner freed.
  Awaiter wait() { return Awaiter(shared_from_this()); }

 private:
  friend class SceneTree;
  friend class SecondsAwaiter;
  bool owner_gone() const { return has_owner_ && node_registry::resolve(owner_) == nullptr; }
  bool can_run(bool paused) const;
  // Counts down; fires when the time is up. False once the timer is finished either way.
  bool advance(double delta, bool paused);
  void fire();

  double time_left_;
  bool instant_;
  bool process_always_;
  NodeHandle owner_;
  bool has_owner_ = false;
  State state_ = State::pending;
  WaitList waiters_{0};
};

}  // namespace qv

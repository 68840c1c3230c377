/*
 * Counts a timer down and delivers its one outcome to timeout listeners and waiting coroutines.
 * The state leaves pending a single time, through fire() or cancel(), which then complete waiters_
 * when a Scheduler is current. advance() gets there by elapsed time, while Awaiter::await_ready()
 * may settle the timer on the spot and leaves only a pending one to await_suspend().
 */
#include "platform/timer.h"

#include "platform/animations.h"
#include "platform/node.h"

namespace qv {

Timer::Timer(double seconds, const TimerOptions& options)
    : time_left_(seconds > 0 ? seconds : 0),
      instant_(options.kind == TimeKind::animation && !animations_available()),
      process_always_(options.process_always) {
  // Still pending here: it fires on its first permitted advance() or when awaited.
  if (instant_) time_left_ = 0;
  if (options.owner) {
    owner_ = handle_of(options.owner);
    has_owner_ = true;
  }
}

bool Timer::can_run(bool paused) const {
  // An owner decides alone; paused and process_always_ then count for nothing.
  if (has_owner_) {
    const Node* owner = node_registry::resolve(owner_);
    return owner && owner->can_process();
  }
  return process_always_ || !paused;
}

bool Timer::advance(double delta, bool paused) {
  if (state_ != State::pending) return false;
  if (owner_gone()) {
    cancel();
    return false;
  }
  if (!can_run(paused)) return true;
  time_left_ -= delta;
  if (time_left_ > 0) return true;
  fire();
  return false;
}

void Timer::fire() {
  if (state_ != State::pending) return;
  // Set before emitting, so a handler that calls cancel() changes nothing.
  state_ = State::fired;
  time_left_ = 0;
  auto keep = shared_from_this();  // a timeout handler may drop the last other reference
  timeout.emit();
  if (Scheduler* s = Scheduler::current()) s->complete_all(waiters_, WaitResult::done);
}

void Timer::cancel() {
  if (state_ != State::pending) return;
  state_ = State::cancelled;
  if (Scheduler* s = Scheduler::current()) s->complete_all(waiters_, WaitResult::cancelled);
}

bool Timer::Awaiter::await_ready() {
  if (!timer_) {
    result_ = WaitResult::cancelled;
    return true;
  }
  // Checked before instant_, so a freed owner yields cancelled, not done.
  if (timer_->state_ == State::pending && timer_->owner_gone()) timer_->cancel();
  // Without animations an animation timer fires the moment it is awaited.
  if (timer_->state_ == State::pending && timer_->instant_) timer_->fire();
  if (timer_->state_ == State::pending && !Scheduler::current()) timer_->cancel();  // nothing would resume us
  if (timer_->state_ == State::pending) return false;
  result_ = timer_->state_ == State::fired ? WaitResult::done : WaitResult::cancelled;
  return true;
}

void Timer::Awaiter::await_suspend(std::coroutine_handle<> h) {
  Scheduler::current()->suspend(this, h, &timer_->waiters_);
}

}  // namespace qv

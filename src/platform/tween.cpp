/*
 * Plays a tween's steps in order, the parts of one step side by side, and reports the end through
 * finished and waiters_. step() spends its delta on the current step and carries what is left into
 * the next; complete_now() walks the same steps with endless time. Both drive parts through
 * Tweener::advance(), stepping_ keeps them from re-entering each other, and state_ leaves running
 * once, through finish() or kill().
 */
#include "platform/tween.h"

#include "platform/animations.h"
#include "platform/node.h"

namespace qv {

// --- Tweener -----------------------------------------------------------------------------------

double Tweener::advance(double dt, Trans default_trans, Ease default_ease) {
  if (finished_) return dt;
  elapsed_ += dt;
  if (elapsed_ < delay_) return -1;
  // Held back until the delay is over, so a getter read in begin() gives the value of that moment.
  // reset() makes it run again each loop.
  if (!begun_) {
    begun_ = true;
    begin();
  }
  const double local = elapsed_ - delay_;
  // A zero duration ends here and never reaches the division below. With delay 0.1, duration 0.3
  // and elapsed_ at 0.45, local is 0.35 and 0.05 is handed back.
  if (local >= duration_) {
    finished_ = true;
    end();
    return local - duration_;
  }
  apply(ease_value(trans_.value_or(default_trans), ease_.value_or(default_ease), local / duration_));
  return -1;
}

// --- Tween -------------------------------------------------------------------------------------

Tween::Tween(const Node* bound) {
  if (bound) {
    node_ = handle_of(bound);
    bound_ = true;
  }
}

Tween::~Tween() = default;

bool Tween::can_run(bool paused) const {
  switch (pause_mode_) {
    case TweenPauseMode::process:
      return true;
    case TweenPauseMode::stop:
      return !paused;
    case TweenPauseMode::bound:
      if (bound_) {
        const Node* n = node_registry::resolve(node_);
        return n && n->can_process();
      }
      return !paused;
  }
  return false;
}

bool Tween::kill_if_orphaned() {
  if (state_ != State::running || !bound_ || node_registry::resolve(node_)) return false;
  kill();
  return true;
}

void Tween::kill() {
  if (state_ != State::running) return;
  state_ = State::killed;
  if (Scheduler* s = Scheduler::current()) s->complete_all(waiters_, WaitResult::cancelled);
}

void Tween::finish() {
  // Changed before emitting, so a handler calling kill() has no effect and the waiters still
  // resume as done.
  state_ = State::finished;
  auto keep = shared_from_this();  // a handler may drop the last other reference
  finished.emit();
  if (Scheduler* s = Scheduler::current()) s->complete_all(waiters_, WaitResult::done);
}

// Parts of a step overlap, so only the longest counts: steps of {0.3, 0.4} and {0.2} take 0.6.
double Tween::loop_span() const {
  double total = 0;
  for (const auto& step : steps_) {
    double longest = 0;
    for (const auto& part : step) longest = std::max(longest, part->span());
    total += longest;
  }
  return total;
}

bool Tween::step(double delta) {
  if (state_ != State::running) return false;
  if (stepping_) return true;  // a callback of this tween stepped it again
  if (!animations_available()) {
    complete_now();
    return false;
  }
  stepping_ = true;
  // Callbacks may release the last outside reference, yet stepping_ and state_ are used after the
  // loop.
  std::shared_ptr<Tween> keep = shared_from_this();
  if (!started_) {
    started_ = true;
    current_ = 0;
  }
  // An endless loop of parts that take no time would never give the frame back.
  const bool zero_loop = loop_span() <= 0;
  double remaining = delta;
  while (state_ == State::running) {
    if (current_ >= steps_.size()) {
      // The end of one pass through the steps.
      ++loops_done_;
      if ((loops_ != 0 && loops_done_ >= loops_) || (loops_ == 0 && zero_loop) || steps_.empty()) {
        finish();
        break;
      }
      current_ = 0;
      for (auto& s : steps_)
        for (auto& p : s) p->reset();
      // With no time left the next pass waits for another step(), but a zero-length finite loop
      // plays all its passes now.
      if (remaining <= 0 && !zero_loop) break;
      continue;
    }
    bool step_done = true;
    double leftover = remaining;  // never more than was given
    for (auto& part : steps_[current_]) {
      if (part->finished_) continue;
      const double left = part->advance(remaining, trans_, ease_);
      if (state_ != State::running) break;  // a callback killed us
      if (left < 0)
        step_done = false;
      else
        leftover = std::min(leftover, left);
    }
    if (state_ != State::running || !step_done) break;
    // The slowest part sets what is left: given 0.5, fresh parts of 0.3 and 0.1 return 0.2 and
    // 0.4, so the next step gets 0.2.
    remaining = leftover;
    ++current_;
  }
  stepping_ = false;
  return state_ == State::running;
}

void Tween::complete_now() {
  if (state_ != State::running || stepping_) return;
  stepping_ = true;
  std::shared_ptr<Tween> keep = shared_from_this();
  // Outlasts any finite delay and duration, so advance() calls begin() and end() but skips
  // apply().
  const double all = std::numeric_limits<double>::infinity();
  if (!started_) {
    started_ = true;
    current_ = 0;
  }
  while (state_ == State::running) {
    if (current_ >= steps_.size()) {
      ++loops_done_;
      // Finite loops all run; an endless one plays a single pass.
      if (loops_ == 0 || loops_done_ >= loops_ || steps_.empty()) {
        finish();
        break;
      }
      current_ = 0;
      for (auto& s : steps_)
        for (auto& p : s) p->reset();
      continue;
    }
    for (auto& part : steps_[current_]) {
      if (!part->finished_) part->advance(all, trans_, ease_);
      if (state_ != State::running) break;
    }
    ++current_;
  }
  stepping_ = false;
}

bool Tween::Awaiter::await_ready() {
  if (!tween_) {
    result_ = WaitResult::cancelled;
    return true;
  }
  // Comes first so that a freed node gives cancelled rather than a completed run.
  tween_->kill_if_orphaned();
  // Without animations, or with no tree to step it, it completes the moment it is awaited.
  if (tween_->state_ == State::running && (!animations_available() || !Scheduler::current())) {
    tween_->complete_now();
  }
  if (tween_->state_ == State::running) return false;
  result_ = tween_->state_ == State::finished ? WaitResult::done : WaitResult::cancelled;
  return true;
}

void Tween::Awaiter::await_suspend(std::coroutine_handle<> h) {
  Scheduler::current()->suspend(this, h, &tween_->waiters_);
}

}  // namespace qv

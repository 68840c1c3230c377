#pragma once
// Tweens: timed changes of values, built from parts (tweeners) that run in sequence by default.
//
//   auto tw = node->create_tween();
//   tw->set_parallel();
//   tw->tween_property<float>(get_alpha, set_alpha, 0.0f, 0.3).set_trans(Trans::quad);
//   tw->tween_method<Vec2>(move_along_curve, {0, 0}, {1, 1}, 0.3).set_delay(0.1);
//   co_await tw->wait();
//
// - Parts added one after another form a sequence; parallel() joins the next part to the
//   previous one, set_parallel() joins all following parts, chain() starts a new step again.
//   A step ends when all its parts have ended.
// - Each part has its own delay, transition and ease; parts without their own take the tween's
//   (set_trans/set_ease), read when the part starts.
// - set_loops(n) plays the whole sequence n times, 0 = endless.
// - A tween bound to a node processes under that node's pause mode and is killed when the node
//   is freed. kill() stops it where it is: no final values, no `finished`, waiters cancelled.
// - A tween starts on the frame after it was made (that frame only applies its start values).
// - Without animations (animations_available() false) a tween completes at once: on its first
//   step, or as soon as it is awaited. All parts then jump to their end, callbacks run in order,
//   finite loops all run, an endless loop plays one pass.

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/easing.h"
#include "platform/geometry.h"
#include "platform/ref.h"
#include "platform/signal.h"
#include "platform/task.h"

namespace qv {

class Tween;

class Tweener {
 public:
  virtual ~Tweener() = default;

 protected:
  friend class Tween;
  // Advances by dt. Returns the time left over when this part ends within dt, else -1.
  double advance(double dt, Trans default_trans, Ease default_ease);
  void reset() {
    elapsed_ = 0;
    begun_ = false;
    finished_ = false;
  }
  double span() const { return delay_ + duration_; }
  // Once the delay is over (each loop).
  virtual void begin() {}
  // The eased progress in [0, 1] (back curves overshoot it).
  virtual void apply(double eased) = 0;
  virtual void end() {}

  double delay_ = 0;
  double duration_ = 0;
  std::optional<Trans> trans_;
  std::optional<Ease> ease_;
  double elapsed_ = 0;
  bool begun_ = false;
  bool finished_ = false;
};

// Shared chainable settings of the timed parts.
template <class Self>
class TimedTweener : public Tweener {
 public:
  Self& set_delay(double seconds) {
    delay_ = seconds > 0 ? seconds : 0;
    return self();
  }
  Self& set_trans(Trans t) {
    trans_ = t;
    return self();
  }
  Self& set_ease(Ease e) {
    ease_ = e;
    return self();
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

// Drives a value through a setter, from the value the getter gives when the part starts (or a
// fixed from()) to `to`.
template <class V>
class PropertyTweener : public TimedTweener<PropertyTweener<V>> {
 public:
  PropertyTweener(std::function<V()> get, std::function<void(V)> set, V to, double duration)
      : get_(std::move(get)), set_(std::move(set)), to_(std::move(to)) {
    this->duration_ = duration > 0 ? duration : 0;
  }
  PropertyTweener& from(V value) {
    from_ = std::move(value);
    return *this;
  }

 protected:
  void begin() override { start_ = from_ ? *from_ : (get_ ? get_() : to_); }
  void apply(double eased) override {
    if (set_) set_(lerp_value(start_, to_, eased));
  }
  void end() override {
    if (set_) set_(to_);
  }

 private:
  std::function<V()> get_;
  std::function<void(V)> set_;
  V to_;
  V start_{};
  std::optional<V> from_;
};

// Calls `fn` with the eased value from `from` to `to` on every step.
template <class V>
class MethodTweener : public TimedTweener<MethodTweener<V>> {
 public:
  MethodTweener(std::function<void(V)> fn, V from, V to, double duration)
      : fn_(std::move(fn)), from_(std::move(from)), to_(std::move(to)) {
    this->duration_ = duration > 0 ? duration : 0;
  }

 protected:
  void apply(double eased) override {
    if (fn_) fn_(lerp_value(from_, to_, eased));
  }
  void end() override {
    if (fn_) fn_(to_);
  }

 private:
  std::function<void(V)> fn_;
  V from_;
  V to_;
};

class IntervalTweener : public TimedTweener<IntervalTweener> {
 public:
  explicit IntervalTweener(double seconds) { duration_ = seconds > 0 ? seconds : 0; }

 protected:
  void apply(double) override {}
};

class CallbackTweener : public TimedTweener<CallbackTweener> {
 public:
  explicit CallbackTweener(std::function<void()> fn) : fn_(std::move(fn)) {}

 protected:
  void apply(double) override {}
  void end() override {
    if (fn_) fn_();
  }

 private:
  std::function<void()> fn_;
};

enum class TweenPauseMode {
  bound,    // as its node (an unbound tween: stops while paused)
  stop,     // stops while the game is paused
  process,  // runs paused or not
};

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  enum class State { running, finished, killed };

  explicit Tween(const Node* bound = nullptr);
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  ~Tween();

  template <class V>
  PropertyTweener<V>& tween_property(std::function<V()> get, std::function<void(V)> set, V to,
                                     double duration) {
    return add(std::make_unique<PropertyTweener<V>>(std::move(get), std::move(set), std::move(to), duration));
  }
  template <class V>
  MethodTweener<V>& tween_method(std::function<void(V)> fn, V from, V to, double duration) {
    return add(std::make_unique<MethodTweener<V>>(std::move(fn), std::move(from), std::move(to), duration));
  }
  IntervalTweener& tween_interval(double seconds) { return add(std::make_unique<IntervalTweener>(seconds)); }
  CallbackTweener& tween_callback(std::function<void()> fn) {
    return add(std::make_unique<CallbackTweener>(std::move(fn)));
  }

  Tween& set_parallel(bool parallel = true) {
    default_parallel_ = parallel;
    return *this;
  }
  Tween& parallel() {
    join_next_ = true;
    return *this;
  }
  Tween& chain() {
    split_next_ = true;
    return *this;
  }
  Tween& set_loops(int loops = 0) {
    loops_ = loops < 0 ? 0 : loops;
    return *this;
  }
  Tween& set_trans(Trans t) {
    trans_ = t;
    return *this;
  }
  Tween& set_ease(Ease e) {
    ease_ = e;
    return *this;
  }
  Tween& set_pause_mode(TweenPauseMode mode) {
    pause_mode_ = mode;
    return *this;
  }

  // Stops it where it is; waiters resume cancelled; `finished` is not emitted.
  void kill();
  State state() const { return state_; }
  bool is_valid() const { return state_ == State::running; }
  bool is_bound() const { return bound_; }
  // The node a bound tween belongs to (an empty handle when unbound).
  NodeHandle bound_node() const { return bound_ ? node_ : NodeHandle{}; }
  int loops_done() const { return loops_done_; }

  // Emitted once when the last step of the last loop ends (before awaiting tasks resume).
  Signal<> finished;

  class Awaiter : public WaitAwaiter {
   public:
    explicit Awaiter(std::shared_ptr<Tween> tween) : tween_(std::move(tween)) {}
    bool await_ready();
    void await_suspend(std::coroutine_handle<> h);

   private:
    std::shared_ptr<Tween> tween_;
  };
  // co_await tween->wait(): done when it finishes, cancelled when it is killed or its node freed.
  Awaiter wait() { return Awaiter(shared_from_this()); }

  // Runs it to its end at once (what every tween does without animations).
  void complete_now();
  // One frame's worth; false once the tween is over. (Driven by the SceneTree.)
  bool step(double delta);
  bool can_run(bool paused) const;
  // Node gone: killed. True when it was killed now.
  bool kill_if_orphaned();

 private:
  template <class T>
  T& add(std::unique_ptr<T> part) {
    T& ref = *part;
    const bool join = !steps_.empty() && !split_next_ && (join_next_ || default_parallel_);
    if (!join) steps_.emplace_back();
    steps_.back().push_back(std::move(part));
    join_next_ = split_next_ = false;
    return ref;
  }
  void finish();
  double loop_span() const;

  std::vector<std::vector<std::unique_ptr<Tweener>>> steps_;
  NodeHandle node_;
  bool bound_ = false;
  TweenPauseMode pause_mode_ = TweenPauseMode::bound;
  Trans trans_ = Trans::linear;
  Ease ease_ = Ease::in_out;
  bool default_parallel_ = false;
  bool join_next_ = false;
  bool split_next_ = false;
  int loops_ = 1;
  int loops_done_ = 0;
  size_t current_ = 0;
  bool started_ = false;
  bool stepping_ = false;
  State state_ = State::running;
  WaitList waiters_{0};
};

}  // namespace qv

#pragma once
// Coroutine tasks: every operation that waits is a `Task<T>` (C++20 coroutine).
//
// - A Task starts lazily: nothing runs until it is awaited (`co_await child()`) or handed to
//   `spawn()`, which starts it at once, runs it up to its first real wait and keeps it alive
//   until it ends (fire and forget). Spawned tasks still suspended when the SceneTree goes are
//   destroyed without being resumed.
// - Awaiting a child resumes it inline, not by symmetric transfer: a child that completes
//   synchronously returns straight into the parent's await, so any number of such awaits in a
//   loop keeps the stack flat even in unoptimised builds.
// - An exception that leaves a task is rethrown into the awaiting parent; one that leaves a
//   spawned task is logged and the task ends, the game goes on.
// - Every wait on something that can go away (a node, a tween, a timer, a signal) resumes with
//   WaitResult::cancelled when it goes: no waiter is ever left hanging.
// - Waits resume from the frame loop (see SceneTree::step_frame); a signal's waiters resume
//   inside its emission.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "platform/ref.h"
#include "platform/signal.h"

namespace qv {

enum class WaitResult { done, cancelled };

// "Do nothing if stale when resumed": take a token before waiting, test it after.
class Generation {
 public:
  uint64_t bump() { return ++value_; }
  uint64_t token() const { return value_; }
  bool is_current(uint64_t token) const { return token == value_; }

 private:
  uint64_t value_ = 0;
};

class Waiter;

// Intrusive list of waiters. A waiter sits in at most one list per slot: slot 0 is what it
// waits on (or the ready queue), slot 1 the scheduler's list of waits tied to a node.
class WaitList {
 public:
  explicit WaitList(int slot) : slot_(slot) {}
  WaitList(const WaitList&) = delete;
  WaitList& operator=(const WaitList&) = delete;
  ~WaitList();
  void push_back(Waiter* w);
  void remove(Waiter* w);
  Waiter* front() const { return head_; }
  bool empty() const { return head_ == nullptr; }
  size_t size() const { return size_; }
  int slot() const { return slot_; }

 private:
  int slot_;
  Waiter* head_ = nullptr;
  Waiter* tail_ = nullptr;
  size_t size_ = 0;
};

// One suspended coroutine waiting for something. Lives in the coroutine frame (as the
// awaiter), so destroying the frame unlinks it from every list.
class Waiter {
 public:
  Waiter() = default;
  explicit Waiter(const Node* owner);
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;
  virtual ~Waiter();

  WaitResult result() const { return result_; }
  bool owner_gone() const { return has_owner_ && node_registry::resolve(owner_) == nullptr; }

 protected:
  // Called when the wait completes either way, before the coroutine is queued to resume.
  virtual void on_complete() {}

  std::coroutine_handle<> handle_;
  WaitResult result_ = WaitResult::done;
  NodeHandle owner_;
  bool has_owner_ = false;

 private:
  friend class WaitList;
  friend class Scheduler;
  Waiter* prev_[2] = {nullptr, nullptr};
  Waiter* next_[2] = {nullptr, nullptr};
  WaitList* list_[2] = {nullptr, nullptr};
};

// Resumes waiting coroutines. One per SceneTree; the newest tree's is the current one.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  static Scheduler* current();

  // Starts waiting: `w` resumes `h` when something completes it. A waiter with an owner is
  // also watched for its node going away.
  void suspend(Waiter* w, std::coroutine_handle<> h, WaitList* list);
  // Ends the wait with `r` and queues the coroutine to resume (at the next drain).
  void complete(Waiter* w, WaitResult r);
  // Completes every waiter of `list` with `r`.
  void complete_all(WaitList& list, WaitResult r);
  // Resumes queued coroutines, oldest first, until none is left. Re-entrant calls return at
  // once (the outer drain picks up what they would have resumed).
  void drain();
  // Cancels the waits whose owner node has been freed. Returns how many.
  size_t sweep_owners();
  // Next-frame waits: wait on next_frame_list(); begin_frame() releases the ones made before.
  WaitList* next_frame_list() { return &next_frame_; }
  void begin_frame();
  bool has_ready() const { return !ready_.empty(); }
  size_t next_frame_count() const { return next_frame_.size(); }

  // Spawned tasks, owned by the scheduler until they end.
  void adopt(std::coroutine_handle<> root);
  void release(std::coroutine_handle<> root);
  size_t spawned_count() const { return roots_.size(); }
  void destroy_spawned();

 private:
  WaitList ready_{0};
  WaitList next_frame_{0};
  WaitList owned_{1};
  std::unordered_set<void*> roots_;
  bool draining_ = false;
  Scheduler* previous_ = nullptr;
};

// Awaitable base for the simple waits: co_await gives the WaitResult.
class WaitAwaiter : public Waiter {
 public:
  using Waiter::Waiter;
  WaitResult await_resume() const noexcept { return result_; }
};

template <class T = void>
class Task;

namespace task_detail {

struct PromiseBase {
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
  bool inline_run = false;  // the awaiting parent is resuming us from its await_suspend
  bool detached = false;    // spawned: frees itself at the end

  std::suspend_always initial_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
};

// Ends a spawned task: logs its exception, if any, and destroys the frame.
void finish_detached(std::coroutine_handle<> h, std::exception_ptr error) noexcept;
// Starts a spawned task (adopted by the current scheduler).
void start_detached(std::coroutine_handle<> h) noexcept;

struct FinalAwaiter {
  bool await_ready() noexcept { return false; }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
    PromiseBase& p = h.promise();
    if (p.detached) {
      finish_detached(h, p.error);
      return std::noop_coroutine();
    }
    // Inline: the parent's await_suspend is below us on the stack and sees done().
    if (p.inline_run || !p.continuation) return std::noop_coroutine();
    return p.continuation;
  }
  void await_resume() noexcept {}
};

template <class T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  FinalAwaiter final_suspend() noexcept { return {}; }
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object() noexcept;
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
};

}  // namespace task_detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = task_detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle release() { return std::exchange(h_, {}); }

  struct Awaiter {
    Handle h;
    bool await_ready() const noexcept { return !h || h.done(); }
    bool await_suspend(std::coroutine_handle<> parent) {
      promise_type& p = h.promise();
      p.continuation = parent;
      p.inline_run = true;
      h.resume();
      p.inline_run = false;
      return !h.done();  // false: finished synchronously, the parent goes on at once
    }
    T await_resume() {
      if (!h) {
        if constexpr (!std::is_void_v<T>)
          return T{};
        else
          return;
      }
      promise_type& p = h.promise();
      if (p.error) std::rethrow_exception(p.error);
      if constexpr (!std::is_void_v<T>) {
        if (!p.value) return T{};
        return std::move(*p.value);
      }
    }
  };
  Awaiter operator co_await() && noexcept { return Awaiter{h_}; }
  Awaiter operator co_await() & noexcept { return Awaiter{h_}; }

 private:
  Handle h_;
};

namespace task_detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace task_detail

// Starts `task` now and lets it run on its own; it ends by itself (or with the SceneTree).
// Without a SceneTree it is logged and dropped unstarted.
template <class T>
void spawn(Task<T> task) {
  auto h = task.release();
  if (!h) return;
  h.promise().detached = true;
  task_detail::start_detached(h);
}

// Result of awaiting a signal with arguments: the arguments of the emission that woke us.
template <class... Args>
struct SignalResult {
  WaitResult result = WaitResult::cancelled;
  std::optional<std::tuple<std::decay_t<Args>...>> values;
  bool done() const { return result == WaitResult::done; }
};

// co_await wait_signal(sig[, owner]): resumes at the next emission (done), or cancelled when the
// signal is destroyed or `owner` is freed. For Signal<> it gives a WaitResult, else a
// SignalResult with the emitted arguments.
template <class... Args>
class SignalAwaiter : public Waiter {
 public:
  SignalAwaiter(Signal<Args...>& sig, const Node* owner) : Waiter(owner), sig_(&sig) {}
  ~SignalAwaiter() override {
    if (id_) sig_->forget_watch(id_);
  }
  bool await_ready() {
    if (!owner_gone() && Scheduler::current()) return false;
    result_ = WaitResult::cancelled;  // the owner is gone, or no tree would resume us
    return true;
  }
  void await_suspend(std::coroutine_handle<> h) {
    Scheduler* s = Scheduler::current();
    s->suspend(this, h, nullptr);
    id_ = sig_->connect_watch(
        [this, s](const Args&... args) {
          id_ = 0;  // one-shot: already dropped by the signal
          values_.emplace(args...);
          s->complete(this, WaitResult::done);
          s->drain();
        },
        [this, s] {
          id_ = 0;
          s->complete(this, WaitResult::cancelled);
        });
  }
  auto await_resume() {
    if constexpr (sizeof...(Args) == 0) {
      return result_;
    } else {
      SignalResult<Args...> r;
      r.result = result_;
      r.values = std::move(values_);
      return r;
    }
  }

 protected:
  void on_complete() override {
    if (id_) {
      sig_->forget_watch(id_);  // cancelled from the owner's side: leave the signal
      id_ = 0;
    }
  }

 private:
  Signal<Args...>* sig_;
  ConnectionId id_ = 0;
  std::optional<std::tuple<std::decay_t<Args>...>> values_;
};

template <class... Args>
SignalAwaiter<Args...> wait_signal(Signal<Args...>& sig, const Node* owner = nullptr) {
  return SignalAwaiter<Args...>(sig, owner);
}

}  // namespace qv

#pragma once
// The scene tree: owns the root node, the frame counter, the game-wide pause, the deferred-call
// and free queues, the timers, the tweens and the coroutine scheduler.
//
// One frame (step_frame):
//   1. next-frame waits made before this frame resume;
//   2. process callbacks of every node that can process, in tree order (pre-order);
//   3. timers count down (firing ones emit `timeout`, then their waiters resume);
//   4. tweens step (finishing ones emit `finished`, then their waiters resume);
//   5. the end of the frame, in this order:
//      a. nodes queued for deletion are freed, in the order they were queued;
//      b. deferred calls queued before this point run, in the order they were queued (a call
//         bound to a node freed in a. is skipped); calls they queue run at the next frame's end;
//      c. nodes queued for deletion during b. are freed.
//   Waits on anything freed in a. or c. resume cancelled right after.
// Waiting coroutines resume between these phases, never in the middle of a node's destruction.
//
// The root is pausable: a node that must go on while the game is paused (the game's root object,
// which carries everything it shows) sets ProcessMode::always.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/node.h"
#include "platform/signal.h"
#include "platform/task.h"
#include "platform/timer.h"
#include "platform/tween.h"

namespace qv {

class SceneTree {
 public:
  SceneTree();
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  // The newest tree still alive (the game has exactly one).
  static SceneTree* current();

  Node* root() const { return root_.get(); }

  // --- Frames ----------------------------------------------------------------------------------
  // Runs one frame with `delta` seconds since the last one.
  void step_frame(double delta);
  // Frames begun so far (the first frame is number 1).
  uint64_t get_frame() const { return frame_; }
  double last_delta() const { return last_delta_; }
  bool in_frame() const { return in_frame_; }
  // Nothing left to do: no deferred call, no queued free, no running timer or tween, no
  // next-frame wait and no coroutine ready to resume.
  bool is_idle() const;

  // --- Pause -----------------------------------------------------------------------------------
  void set_paused(bool paused) { paused_ = paused; }
  bool is_paused() const { return paused_; }

  // --- Deferred work ---------------------------------------------------------------------------
  void call_deferred(std::function<void()> fn);
  // Skipped when `bound` has been freed by the time it would run.
  void call_deferred(const Node* bound, std::function<void()> fn);
  size_t pending_deferred_count() const { return deferred_.size(); }
  size_t pending_free_count() const { return free_queue_.size(); }

  // --- Timers and tweens -----------------------------------------------------------------------
  std::shared_ptr<Timer> create_timer(double seconds, const TimerOptions& options = {});
  // A tween bound to `bound` (none: a tree tween, stopped by the pause).
  std::shared_ptr<Tween> create_tween(const Node* bound = nullptr);
  size_t active_timer_count() const { return timers_.size(); }
  size_t active_tween_count() const { return tweens_.size(); }
  // Kills the tweens bound to `subtree` or a node below it and cancels the timers they own, as
  // freeing the subtree would: for a subtree taken off the tree and kept, whose waits would
  // otherwise never run again.
  void end_waits_of(const Node* subtree);

  Scheduler& scheduler() { return scheduler_; }

  // --- Signals and quitting --------------------------------------------------------------------
  // Every node that enters the tree, right after its enter_tree().
  Signal<Node*> node_added;
  void quit(int exit_code = 0) {
    quit_requested_ = true;
    exit_code_ = exit_code;
  }
  bool quit_requested() const { return quit_requested_; }
  int exit_code() const { return exit_code_; }

 private:
  friend class Node;
  struct Deferred {
    std::function<void()> fn;
    NodeHandle bound;
    bool has_bound = false;
  };

  void queue_free(Node* node);
  void flush_frees();
  void run_process(double delta);
  void step_timers(double delta);
  void step_tweens(double delta);
  // Cancels what belongs to freed nodes: their timers, tweens and waits.
  void sweep_freed();

  // Declared first so it is destroyed last: suspended tasks die before what they wait on.
  Scheduler scheduler_;
  std::unique_ptr<Node> root_;
  std::deque<Deferred> deferred_;
  std::vector<Ref<Node>> free_queue_;
  std::vector<std::shared_ptr<Timer>> timers_;
  std::vector<std::shared_ptr<Tween>> tweens_;
  std::vector<std::shared_ptr<Tween>> new_tweens_;  // made this frame: they start next frame
  uint64_t frame_ = 0;
  double last_delta_ = 0;
  bool paused_ = false;
  bool in_frame_ = false;
  bool quit_requested_ = false;
  int exit_code_ = 0;
  SceneTree* previous_ = nullptr;
};

// --- Awaitables on the current tree ------------------------------------------------------------

class NextFrameAwaiter : public WaitAwaiter {
 public:
  using WaitAwaiter::WaitAwaiter;
  bool await_ready();
  void await_suspend(std::coroutine_handle<> h);
};
// co_await next_frame(): resumes at the start of the next frame (cancelled if `owner` is freed
// first). Also without animations.
NextFrameAwaiter next_frame(const Node* owner = nullptr);

class SecondsAwaiter : public WaitAwaiter {
 public:
  SecondsAwaiter(double seconds, const Node* owner, TimeKind kind);
  bool await_ready();
  void await_suspend(std::coroutine_handle<> h);

 private:
  double seconds_;
  TimeKind kind_;
  std::shared_ptr<Timer> timer_;
};
// co_await wait_seconds(s): a one-shot timer's worth of waiting (cancelled if `owner` is freed).
// Animation time completes at once without animations.
SecondsAwaiter wait_seconds(double seconds, const Node* owner = nullptr, TimeKind kind = TimeKind::animation);

}  // namespace qv

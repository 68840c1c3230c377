/*
 * Advances the tree one frame at a time and clears up after freed nodes. Each phase of a frame
 * works on a copied or swapped-out list, so callbacks may add or remove nodes, timers, tweens and
 * calls while it runs, and a scheduler drain then resumes the coroutines that phase made ready.
 * Freed nodes are noticed through handles that stop resolving; a sweep then ends the timers,
 * tweens and waits tied to them. The awaiters at the end find the tree or its scheduler through a
 * current pointer, and cancel at once when there is none.
 */
#include "platform/scene_tree.h"

#include <algorithm>

#include "core/log.h"
#include "platform/animations.h"

namespace qv {

namespace {
SceneTree* g_current_tree = nullptr;
}

// The current pointer is set before the root enters, so code run by entering or readying can
// already call current().
SceneTree::SceneTree() : previous_(g_current_tree) {
  g_current_tree = this;
  root_ = std::make_unique<Node>("root");
  root_->propagate_enter(this);
  root_->propagate_ready();
}

SceneTree::~SceneTree() {
  // Suspended tasks go first: their frames hold waits on the timers, tweens and nodes below.
  scheduler_.destroy_spawned();
  // Exit propagation runs while the root and the queues still exist; whatever it queues is dropped
  // by the clears below.
  root_->propagate_exit();
  root_.reset();
  deferred_.clear();
  free_queue_.clear();
  timers_.clear();
  tweens_.clear();
  new_tweens_.clear();
  // Anything a child's destructor spawned meanwhile.
  scheduler_.destroy_spawned();
  if (g_current_tree == this) g_current_tree = previous_;
}

SceneTree* SceneTree::current() {
  return g_current_tree;
}

// --- Frame -------------------------------------------------------------------------------------

void SceneTree::step_frame(double delta) {
  if (!(delta >= 0)) delta = 0;  // negative or NaN
  in_frame_ = true;
  ++frame_;
  last_delta_ = delta;

  // Nodes may have been freed since the last frame, so their waits are cancelled before
  // begin_frame resumes the others.
  sweep_freed();
  scheduler_.begin_frame();

  run_process(delta);
  scheduler_.drain();

  step_timers(delta);
  scheduler_.drain();

  step_tweens(delta);
  scheduler_.drain();

  // End of the frame: frees, then the deferred calls queued so far, then their frees.
  flush_frees();
  // Calls made by these calls go into the emptied member, not the deque being walked, whose
  // iterators a push would invalidate.
  std::deque<Deferred> calls;
  calls.swap(deferred_);
  for (Deferred& d : calls) {
    // Tested just before each call. A node that an earlier call in this loop merely queued for
    // deletion still resolves, so its own calls run; it goes in the flush below.
    if (d.has_bound && !node_registry::resolve(d.bound)) continue;
    d.fn();
    scheduler_.drain();
  }
  flush_frees();
  in_frame_ = false;
}

bool SceneTree::is_idle() const {
  // Timers and tweens held back by the pause count as work too.
  return deferred_.empty() && free_queue_.empty() && timers_.empty() && tweens_.empty() &&
         new_tweens_.empty() && scheduler_.next_frame_count() == 0 && !scheduler_.has_ready();
}

void SceneTree::run_process(double delta) {
  // Collected first, so callbacks can change the tree without disturbing the walk. A node added by
  // a callback is first processed next frame.
  std::vector<Ref<Node>> due;
  root_->walk_pre_order([&](Node* n) {
    if (n->processing_ && n->can_process()) due.emplace_back(n);
  });
  for (const Ref<Node>& ref : due) {
    Node* n = ref.get();
    // Still there, still processing and still allowed (an earlier callback may have changed it).
    if (n && n->tree_ == this && n->processing_ && n->can_process()) n->run_process(delta);
  }
}

void SceneTree::step_timers(double delta) {
  if (timers_.empty()) return;
  // A timer created by a firing one is not in the snapshot, so it loses none of this frame's
  // delta; one created in run_process is already listed and gets all of it.
  std::vector<std::shared_ptr<Timer>> snapshot = timers_;
  for (auto& t : snapshot) t->advance(delta, paused_);
  std::erase_if(timers_, [](const std::shared_ptr<Timer>& t) { return !t->is_pending(); });
}

void SceneTree::step_tweens(double delta) {
  // Tweens made before this frame advance by delta; new ones only take their start values
  // (without animations they complete either way).
  std::vector<std::shared_ptr<Tween>> running = tweens_;
  std::vector<std::shared_ptr<Tween>> fresh;
  fresh.swap(new_tweens_);
  for (auto& t : running) {
    if (t->kill_if_orphaned() || !t->is_valid()) continue;
    if (t->can_run(paused_)) t->step(delta);
  }
  for (auto& t : fresh) {
    if (t->kill_if_orphaned() || !t->is_valid()) continue;
    tweens_.push_back(t);
    if (t->can_run(paused_)) t->step(0.0);
  }
  std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->is_valid(); });
}

// --- Freeing -----------------------------------------------------------------------------------

void SceneTree::queue_free(Node* node) {
  free_queue_.emplace_back(node);
}

void SceneTree::flush_frees() {
  bool freed_any = false;
  while (!free_queue_.empty()) {
    std::vector<Ref<Node>> batch;
    // Nodes queued by exit hooks land in the emptied queue and form the next round of the loop.
    batch.swap(free_queue_);
    for (const Ref<Node>& ref : batch) {
      Node* n = ref.get();
      if (!n) continue;  // already gone with an ancestor
      Node* parent = n->get_parent();
      if (!parent) continue;  // the root, or an orphan its owner holds
      std::unique_ptr<Node> owned = parent->remove_child(n);
      owned.reset();
      freed_any = true;
    }
    // Exit hooks of the freed nodes may queue more frees: they go in this same pass.
  }
  // One sweep after all rounds, so cancelled waiters resume when no node is half destroyed. Nodes
  // they queue wait for the next flush.
  if (freed_any) sweep_freed();
}

void SceneTree::sweep_freed() {
  // The lists can be walked directly because cancelled waiters resume only in the drain at the
  // end.
  for (auto& t : timers_) {
    if (t->owner_gone()) t->cancel();
  }
  std::erase_if(timers_, [](const std::shared_ptr<Timer>& t) { return !t->is_pending(); });
  for (auto& t : tweens_) t->kill_if_orphaned();
  for (auto& t : new_tweens_) t->kill_if_orphaned();
  std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->is_valid(); });
  std::erase_if(new_tweens_, [](const std::shared_ptr<Tween>& t) { return !t->is_valid(); });
  scheduler_.sweep_owners();
  scheduler_.drain();
}

// --- Deferred calls ----------------------------------------------------------------------------

void SceneTree::call_deferred(std::function<void()> fn) {
  if (fn) deferred_.push_back({std::move(fn), {}, false});
}

void SceneTree::call_deferred(const Node* bound, std::function<void()> fn) {
  if (!fn) return;
  if (!bound) {
    call_deferred(std::move(fn));
    return;
  }
  // The flag tells a call that never had a node from one whose node is gone; only the latter is
  // skipped.
  deferred_.push_back({std::move(fn), handle_of(bound), true});
}

// --- Timers and tweens -------------------------------------------------------------------------

std::shared_ptr<Timer> SceneTree::create_timer(double seconds, const TimerOptions& options) {
  auto timer = std::make_shared<Timer>(seconds, options);
  timers_.push_back(timer);
  return timer;
}

std::shared_ptr<Tween> SceneTree::create_tween(const Node* bound) {
  auto tween = std::make_shared<Tween>(bound);
  // Unpaused, a tween made in run_process of frame 5 takes its start values in frame 5 and first
  // advances in frame 6. Made by a tween callback or deferred call of frame 5, it does so in
  // frames 6 and 7.
  new_tweens_.push_back(tween);
  return tween;
}

void SceneTree::end_waits_of(const Node* subtree) {
  if (!subtree) return;
  // The kept nodes are still alive, so sweep_freed would not catch them. A handle that no longer
  // resolves counts as outside and is left to that sweep.
  auto inside = [subtree](NodeHandle h) {
    const Node* n = node_registry::resolve(h);
    return n && (n == subtree || subtree->is_ancestor_of(n));
  };
  for (auto& t : timers_) {
    if (t->is_pending() && t->has_owner_ && inside(t->owner_)) t->cancel();
  }
  std::erase_if(timers_, [](const std::shared_ptr<Timer>& t) { return !t->is_pending(); });
  for (auto* list : {&tweens_, &new_tweens_}) {
    for (auto& t : *list) {
      if (t->is_valid() && t->is_bound() && inside(t->bound_node())) t->kill();
    }
    std::erase_if(*list, [](const std::shared_ptr<Tween>& t) { return !t->is_valid(); });
  }
  // Their waiters resume, cancelled, when the frame next drains its ready tasks.
}

// --- Awaitables --------------------------------------------------------------------------------

bool NextFrameAwaiter::await_ready() {
  // Returning true skips suspension: the coroutine goes straight on and sees the cancelled result.
  if (owner_gone()) {
    result_ = WaitResult::cancelled;
    return true;
  }
  if (!Scheduler::current()) {
    log_error("next_frame: no scene tree; the wait is cancelled");
    result_ = WaitResult::cancelled;
    return true;
  }
  return false;
}

void NextFrameAwaiter::await_suspend(std::coroutine_handle<> h) {
  // Needs no null test, since suspension only follows an await_ready that found a scheduler.
  Scheduler* s = Scheduler::current();
  s->suspend(this, h, s->next_frame_list());
}

NextFrameAwaiter next_frame(const Node* owner) {
  return NextFrameAwaiter(owner);
}

SecondsAwaiter::SecondsAwaiter(double seconds, const Node* owner, TimeKind kind)
    : WaitAwaiter(owner), seconds_(seconds), kind_(kind) {}

bool SecondsAwaiter::await_ready() {
  if (owner_gone()) {
    result_ = WaitResult::cancelled;
    return true;
  }
  // Tested before the tree, so this wait completes uncancelled even without one.
  if (kind_ == TimeKind::animation && !animations_available()) return true;  // at once
  if (!SceneTree::current()) {
    log_error("wait_seconds: no scene tree; the wait is cancelled");
    result_ = WaitResult::cancelled;
    return true;
  }
  return false;
}

void SecondsAwaiter::await_suspend(std::coroutine_handle<> h) {
  TimerOptions options;
  options.kind = kind_;
  // Giving the timer the same owner lets sweep_freed and end_waits_of cancel it.
  options.owner = has_owner_ ? node_registry::resolve(owner_) : nullptr;
  timer_ = SceneTree::current()->create_timer(seconds_, options);
  // The waiter list lives in the timer; holding timer_ here keeps it valid after the tree drops
  // the timer from its own list.
  Scheduler::current()->suspend(this, h, &timer_->waiters_);
}

SecondsAwaiter wait_seconds(double seconds, const Node* owner, TimeKind kind) {
  return SecondsAwaiter(seconds, owner, kind);
}

}  // namespace qv

/*
 * Moves suspended coroutines from the list they wait on to a ready queue and resumes them from
 * there. suspend() links a waiter, complete() unlinks it, stores the result and queues it, and
 * drain() resumes the queue in order. Frames of spawned tasks stay in a root set until they end or
 * are destroyed with the scheduler.
 */
#include "platform/task.h"

#include <vector>

#include "core/log.h"

namespace qv {

// --- WaitList ----------------------------------------------------------------------------------

WaitList::~WaitList() {
  while (head_) remove(head_);
}

void WaitList::push_back(Waiter* w) {
  const int k = slot_;
  // The waiter has one pair of links per slot, so it must leave its old list before they are
  // overwritten.
  if (w->list_[k]) w->list_[k]->remove(w);
  w->list_[k] = this;
  w->prev_[k] = tail_;
  w->next_[k] = nullptr;
  if (tail_)
    tail_->next_[k] = w;
  else
    head_ = w;
  tail_ = w;
  ++size_;
}

void WaitList::remove(Waiter* w) {
  const int k = slot_;
  if (w->list_[k] != this) return;
  if (w->prev_[k])
    w->prev_[k]->next_[k] = w->next_[k];
  else
    head_ = w->next_[k];
  if (w->next_[k])
    w->next_[k]->prev_[k] = w->prev_[k];
  else
    tail_ = w->prev_[k];
  w->prev_[k] = w->next_[k] = nullptr;
  w->list_[k] = nullptr;
  --size_;
}

// --- Waiter ------------------------------------------------------------------------------------

Waiter::Waiter(const Node* owner) {
  if (owner) {
    owner_ = handle_of(owner);
    has_owner_ = true;
  }
}

Waiter::~Waiter() {
  for (WaitList* list : list_) {
    if (list) list->remove(this);
  }
}

// --- Scheduler ---------------------------------------------------------------------------------

namespace {
Scheduler* g_current = nullptr;
}

Scheduler::Scheduler() : previous_(g_current) {
  g_current = this;
}

Scheduler::~Scheduler() {
  // Must run while the member lists still exist: destroying a frame unlinks its waiters from them.
  destroy_spawned();
  if (g_current == this) g_current = previous_;
}

Scheduler* Scheduler::current() {
  return g_current;
}

void Scheduler::suspend(Waiter* w, std::coroutine_handle<> h, WaitList* list) {
  w->handle_ = h;
  w->result_ = WaitResult::done;
  if (list) list->push_back(w);
  if (w->has_owner_) owned_.push_back(w);
}

void Scheduler::complete(Waiter* w, WaitResult r) {
  // The first result stands: a wait that is done and still queued cannot turn into cancelled.
  if (w->list_[0] == &ready_) return;  // already completed, waiting to resume
  if (w->list_[0]) w->list_[0]->remove(w);
  if (w->list_[1]) w->list_[1]->remove(w);
  w->result_ = r;
  w->on_complete();
  ready_.push_back(w);
}

void Scheduler::complete_all(WaitList& list, WaitResult r) {
  while (Waiter* w = list.front()) complete(w, r);
}

void Scheduler::drain() {
  if (draining_) return;
  draining_ = true;
  while (Waiter* w = ready_.front()) {
    // Unlinked first, because the resumed coroutine may destroy the waiter or suspend on it again.
    ready_.remove(w);
    std::coroutine_handle<> h = w->handle_;
    h.resume();  // `w` may be gone after this
  }
  draining_ = false;
}

size_t Scheduler::sweep_owners() {
  std::vector<Waiter*> gone;
  for (Waiter* w = owned_.front(); w; w = w->next_[1]) {
    if (w->owner_gone()) gone.push_back(w);
  }
  // A second pass, since complete() unlinks the waiter from owned_ and clears the link the loop
  // above follows.
  for (Waiter* w : gone) complete(w, WaitResult::cancelled);
  return gone.size();
}

void Scheduler::begin_frame() {
  // The list is emptied before anything resumes, so a task that waits for the next frame again
  // stays until the next call.
  complete_all(next_frame_, WaitResult::done);
  drain();
}

void Scheduler::adopt(std::coroutine_handle<> root) {
  roots_.insert(root.address());
}

void Scheduler::release(std::coroutine_handle<> root) {
  roots_.erase(root.address());
}

void Scheduler::destroy_spawned() {
  while (!roots_.empty()) {
    std::vector<void*> roots(roots_.begin(), roots_.end());
    // Destructors in a dying frame may spawn tasks; those land in the emptied set and the outer
    // loop takes them next.
    roots_.clear();
    for (void* r : roots) std::coroutine_handle<>::from_address(r).destroy();
  }
}

// --- Spawned tasks -----------------------------------------------------------------------------

namespace task_detail {

void finish_detached(std::coroutine_handle<> h, std::exception_ptr error) noexcept {
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      log_error("A task ended with an exception: {}", e.what());
    } catch (...) {
      log_error("A task ended with an unknown exception");
    }
  }
  // Leaves the root set before the frame dies, or destroy_spawned() would destroy it twice.
  if (Scheduler* s = Scheduler::current()) s->release(h);
  h.destroy();
}

void start_detached(std::coroutine_handle<> h) noexcept {
  Scheduler* s = Scheduler::current();
  if (!s) {
    log_error("A task was spawned without a scene tree; it does not run");
    h.destroy();
    return;
  }
  // Adopted before it runs: the task may finish inside resume(), which releases and destroys it.
  s->adopt(h);
  h.resume();
}

}  // namespace task_detail

}  // namespace qv

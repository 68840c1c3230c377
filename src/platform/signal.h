#pragma once
// Typed signals: Signal<Args...> calls its connected slots in connection order.
//
// - A connection tied to a receiver node dies with that node (it is skipped and dropped once the
//   node is freed).
// - A connection made with a receiver and a key (for example the handler's name, or a member
//   function) is unique: connecting the same receiver and key again is refused and returns 0.
//   The same pair finds it again for is_connected() and disconnect().
// - Emitting is safe while a slot connects, disconnects, or destroys the signal itself: slots
//   connected during an emission are first called by the next one; a slot disconnected during an
//   emission is not called after that.
// - Extra bound arguments are captured by the slot (a lambda); they take no part in the key.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ref.h"

namespace qv {

using ConnectionId = uint64_t;  // 0 is "no connection"

enum ConnectFlags : unsigned {
  CONNECT_DEFAULT = 0,
  CONNECT_ONE_SHOT = 1,  // disconnected just before its first call
};

// Identifies a slot together with its receiver: a name, or the bytes of a member function pointer.
class SlotKey {
 public:
  SlotKey() = default;
  SlotKey(const char* name) : text_(name ? name : "") {}  // NOLINT(google-explicit-constructor)
  SlotKey(std::string_view name) : text_(name) {}         // NOLINT(google-explicit-constructor)
  SlotKey(std::string name) : text_(std::move(name)) {}   // NOLINT(google-explicit-constructor)
  template <class R, class M>
  requires std::is_member_function_pointer_v<M R::*> SlotKey(
      M R::*method) {         // NOLINT(google-explicit-constructor)
    text_.assign(1, '\x01');  // cannot collide with a name, which never starts with \x01
    char bytes[sizeof method];
    std::memcpy(bytes, &method, sizeof method);
    text_.append(bytes, sizeof bytes);
  }
  bool empty() const { return text_.empty(); }
  bool operator==(const SlotKey&) const = default;

 private:
  std::string text_;
};

template <class... Args>
class Signal {
 public:
  using Slot = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() { drop_all(); }

  // A slot with no receiver: it lives until disconnected by id or the signal goes.
  ConnectionId connect(Slot slot, unsigned flags = CONNECT_DEFAULT) {
    return add(NodeHandle{}, false, SlotKey{}, std::move(slot), flags);
  }
  // A slot tied to `receiver`: it dies with the node. With a key it is unique per receiver.
  ConnectionId connect(const Node* receiver, SlotKey key, Slot slot, unsigned flags = CONNECT_DEFAULT) {
    if (!receiver) return 0;
    return add(handle_of(receiver), true, std::move(key), std::move(slot), flags);
  }
  // A member function of the receiver, keyed by the member pointer; extra arguments are bound
  // after the signal's own.
  template <class R, class... Params, class... Bound>
  ConnectionId connect(R* receiver, void (R::*method)(Params...), Bound... bound) {
    if (!receiver) return 0;
    Ref<R> ref(receiver);
    return add(
        handle_of(receiver), true, SlotKey(method),
        [ref, method, bound...](Args... args) {
          if (R* r = ref.get()) (r->*method)(args..., bound...);
        },
        CONNECT_DEFAULT);
  }

  bool disconnect(ConnectionId id) {
    if (!state_ || id == 0) return false;
    for (auto& c : state_->conns) {
      if (c->alive && c->id == id) return kill(*c);
    }
    return false;
  }
  bool disconnect(const Node* receiver, const SlotKey& key) {
    Connection* c = find(receiver, key);
    return c ? kill(*c) : false;
  }
  template <class R, class M>
  bool disconnect(R* receiver, M R::*method) {
    return disconnect(receiver, SlotKey(method));
  }
  bool is_connected(ConnectionId id) const {
    if (!state_ || id == 0) return false;
    for (auto& c : state_->conns) {
      if (c->alive && c->id == id && live_receiver(*c)) return true;
    }
    return false;
  }
  bool is_connected(const Node* receiver, const SlotKey& key) const { return find(receiver, key) != nullptr; }
  template <class R, class M>
  bool is_connected(R* receiver, M R::*method) const {
    return is_connected(receiver, SlotKey(method));
  }
  void disconnect_all() { drop_all(); }
  // Whether any connection is held (ones whose receiver is gone included): a quick test before
  // work that only a connected slot would notice.
  bool has_connections() const { return state_ && !state_->conns.empty(); }
  // Live connections (ones whose receiver is gone do not count).
  size_t connection_count() const {
    size_t n = 0;
    if (state_) {
      for (auto& c : state_->conns) n += (c->alive && live_receiver(*c)) ? 1 : 0;
    }
    return n;
  }

  void emit(const Args&... args) {
    if (!state_) return;
    std::shared_ptr<State> keep = state_;  // the signal may be destroyed by a slot
    const size_t count = keep->conns.size();
    ++keep->emitting;
    for (size_t i = 0; i < count; ++i) {
      Connection* c = keep->conns[i].get();
      if (!c->alive) continue;
      if (!live_receiver(*c)) {
        c->alive = false;
        continue;
      }
      if (c->flags & CONNECT_ONE_SHOT) c->alive = false;
      // Connections are only erased once no emission runs, so `c` and its slot stay put even
      // when the slot disconnects itself or destroys the signal.
      c->slot(args...);
    }
    --keep->emitting;
    if (keep->emitting == 0) compact(*keep);
  }

  // For awaiting a signal: `on_drop` runs when the connection is dropped without being called
  // (the signal destroyed or cleared). Used by the task scheduler, not by game code.
  ConnectionId connect_watch(Slot slot, std::function<void()> on_drop) {
    ConnectionId id = add(NodeHandle{}, false, SlotKey{}, std::move(slot), CONNECT_ONE_SHOT);
    state_->conns.back()->on_drop = std::move(on_drop);
    return id;
  }
  // Disconnects without running on_drop (the watcher left by itself).
  void forget_watch(ConnectionId id) {
    if (!state_) return;
    for (auto& c : state_->conns) {
      if (c->id == id) {
        c->on_drop = nullptr;
        kill(*c);
      }
    }
  }

 private:
  struct Connection {
    ConnectionId id = 0;
    NodeHandle receiver;
    bool has_receiver = false;
    SlotKey key;
    Slot slot;
    unsigned flags = 0;
    bool alive = true;
    std::function<void()> on_drop;
  };
  struct State {
    std::vector<std::unique_ptr<Connection>> conns;
    int emitting = 0;
  };

  static ConnectionId next_id() {
    static ConnectionId counter = 0;
    return ++counter;
  }
  static bool live_receiver(const Connection& c) {
    return !c.has_receiver || node_registry::resolve(c.receiver) != nullptr;
  }

  ConnectionId add(NodeHandle receiver, bool has_receiver, SlotKey key, Slot slot, unsigned flags) {
    if (!slot) return 0;
    if (!state_) state_ = std::make_shared<State>();
    if (has_receiver && !key.empty()) {
      for (auto& c : state_->conns) {
        if (c->alive && c->has_receiver && c->receiver == receiver && c->key == key && live_receiver(*c))
          return 0;
      }
    }
    auto c = std::make_unique<Connection>();
    c->id = next_id();
    c->receiver = receiver;
    c->has_receiver = has_receiver;
    c->key = std::move(key);
    c->slot = std::move(slot);
    c->flags = flags;
    const ConnectionId id = c->id;
    state_->conns.push_back(std::move(c));
    return id;
  }
  Connection* find(const Node* receiver, const SlotKey& key) const {
    if (!state_ || !receiver) return nullptr;
    const NodeHandle h = handle_of(receiver);
    for (auto& c : state_->conns) {
      if (c->alive && c->has_receiver && c->receiver == h && c->key == key && live_receiver(*c))
        return c.get();
    }
    return nullptr;
  }
  bool kill(Connection& c) {
    c.alive = false;
    if (state_->emitting == 0) compact(*state_);
    return true;
  }
  static void compact(State& s) {
    std::erase_if(s.conns, [](const std::unique_ptr<Connection>& c) { return !c->alive; });
  }
  void drop_all() {
    if (!state_) return;
    std::shared_ptr<State> keep = std::move(state_);
    std::vector<std::function<void()>> drops;
    for (auto& c : keep->conns) {
      if (c->alive && c->on_drop) drops.push_back(std::move(c->on_drop));
      c->alive = false;
    }
    if (keep->emitting == 0) keep->conns.clear();
    for (auto& d : drops) d();
  }

  std::shared_ptr<State> state_;
};

}  // namespace qv

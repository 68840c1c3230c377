#pragma once
// Weak handles to nodes: a slot index plus a generation from the process-wide node registry.
// A handle outlives its node safely; once the node is destroyed it resolves to nothing, and a
// later node that reuses the slot carries a new generation, so an old handle never finds it.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace qv {

class Node;

struct NodeHandle {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  constexpr bool operator==(const NodeHandle&) const = default;
};

namespace node_registry {
struct Slot {
  Node* node = nullptr;
  uint32_t generation = 1;
};
// One slot per node index, and the free ones (node_registry.cpp keeps them). Declared here so that
// resolving a handle, which every weak reference and signal connection does all the time, is a few
// inline instructions. Never destroyed: a node freed by a static destructor at exit still finds it.
union SlotTable {
  constexpr SlotTable() : slots() {}
  ~SlotTable() {}
  std::vector<Slot> slots;
};
extern SlotTable slot_table;

// The node behind `h`, or nullptr when it has been destroyed (or `h` is empty).
inline Node* resolve(NodeHandle h) {
  const std::vector<Slot>& slots = slot_table.slots;
  if (h.index >= slots.size()) return nullptr;
  const Slot& s = slots[h.index];
  return s.generation == h.generation ? s.node : nullptr;
}
// Number of live nodes in the process (for leak checks in tests).
size_t live_count();
}  // namespace node_registry

// The handle of a node (an empty handle for nullptr).
NodeHandle handle_of(const Node* node);

template <class T>
class Ref {
 public:
  Ref() = default;
  // Implicit from a pointer, so a node can be passed where a handle is kept.
  Ref(T* node) : handle_(handle_of(node)) {}  // NOLINT(google-explicit-constructor)
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : handle_(other.handle()) {}  // NOLINT(google-explicit-constructor)

  // The node, or nullptr when it has been freed.
  T* get() const { return static_cast<T*>(node_registry::resolve(handle_)); }
  T* operator->() const { return get(); }
  bool is_valid() const { return node_registry::resolve(handle_) != nullptr; }
  explicit operator bool() const { return is_valid(); }
  void reset() { handle_ = {}; }
  NodeHandle handle() const { return handle_; }

  template <class U>
  bool operator==(const Ref<U>& o) const {
    return handle_ == o.handle();
  }

 private:
  NodeHandle handle_;
};

template <class T>
bool is_instance_valid(const Ref<T>& ref) {
  return ref.is_valid();
}

// A handle of a more derived type, empty when the node is gone or not a T.
template <class T, class U>
Ref<T> ref_cast(const Ref<U>& ref) {
  U* node = ref.get();
  return Ref<T>(node ? node->template as<T>() : nullptr);
}

}  // namespace qv

#pragma once
// Weak handles to nodes: a slot index plus a generation from the process-wide node registry.
// A handle outlives its node safely; once the node is destroyed it resolves to nothing, and a
// later node that reuses the slot carries a new generation, so an old handle never finds it.

#include <cstdint>
#include <type_traits>

namespace qv {

class Node;

struct NodeHandle {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  constexpr bool operator==(const NodeHandle&) const = default;
};

namespace node_registry {
// The node behind `h`, or nullptr when it has been destroyed (or `h` is empty).
Node* resolve(NodeHandle h);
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
  return Ref<T>(dynamic_cast<T*>(ref.get()));
}

}  // namespace qv

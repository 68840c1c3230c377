// The process-wide registry behind Ref<T>: one slot per live node, each with a generation that
// moves on when its node is destroyed.
#include <vector>

#include "platform/node.h"

namespace qv {

namespace {
struct Slot {
  Node* node = nullptr;
  uint32_t generation = 1;
};
struct Registry {
  std::vector<Slot> slots;
  std::vector<uint32_t> free;
  size_t live = 0;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

namespace node_registry {

Node* resolve(NodeHandle h) {
  const Registry& r = registry();
  if (h.index >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[h.index];
  return s.generation == h.generation ? s.node : nullptr;
}

size_t live_count() {
  return registry().live;
}

NodeHandle acquire(Node* node) {
  Registry& r = registry();
  uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.push_back({});
  }
  r.slots[index].node = node;
  ++r.live;
  return {index, r.slots[index].generation};
}

void release(NodeHandle h) {
  Registry& r = registry();
  if (h.index >= r.slots.size()) return;
  Slot& s = r.slots[h.index];
  if (s.generation != h.generation) return;
  s.node = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // 0 never names a live node
  r.free.push_back(h.index);
  --r.live;
}

}  // namespace node_registry

NodeHandle handle_of(const Node* node) {
  return node ? node->handle() : NodeHandle{};
}

}  // namespace qv

// The process-wide registry behind Ref<T>: one slot per live node, each with a generation that
// moves on when its node is destroyed.
#include <vector>

#include "platform/node.h"

namespace qv {

namespace node_registry {

// Constant-initialised, so they are there before any static constructor runs.
constinit SlotTable slot_table;

namespace {
union FreeList {
  constexpr FreeList() : free() {}
  ~FreeList() {}
  std::vector<uint32_t> free;
};
constinit FreeList free_list;
constinit size_t live = 0;
}  // namespace

size_t live_count() {
  return live;
}

NodeHandle acquire(Node* node) {
  std::vector<Slot>& slots = slot_table.slots;
  std::vector<uint32_t>& free_slots = free_list.free;
  uint32_t index;
  if (!free_slots.empty()) {
    index = free_slots.back();
    free_slots.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[index].node = node;
  ++live;
  return {index, slots[index].generation};
}

void release(NodeHandle h) {
  std::vector<Slot>& slots = slot_table.slots;
  if (h.index >= slots.size()) return;
  Slot& s = slots[h.index];
  if (s.generation != h.generation) return;
  s.node = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // 0 never names a live node
  free_list.free.push_back(h.index);
  --live;
}

}  // namespace node_registry

NodeHandle handle_of(const Node* node) {
  return node ? node->handle() : NodeHandle{};
}

}  // namespace qv

#include "platform/controls/container.h"

#include <algorithm>
#include <vector>

namespace qv {

namespace {
std::vector<Ref<Container>>& dirty_list() {
  static std::vector<Ref<Container>> list;
  return list;
}

int depth_of(const Node* n) {
  int d = 0;
  for (; n; n = n->get_parent()) ++d;
  return d;
}
}  // namespace

Container::Container(std::string name) : Control(std::move(name)) {
  is_container_ = true;
  add_node_kind(node_kind::container);
}
Container::~Container() {
  keep_node_kinds(node_kind::control | node_kind::container);
}

void Container::queue_sort() {
  if (dirty_) return;
  dirty_ = true;
  dirty_list().emplace_back(this);
}

void Container::child_added(Node* child) {
  if (child->as<Control>()) queue_sort();
}

void Container::child_removed(Node* child) {
  if (child->as<Control>()) queue_sort();
}

std::vector<Control*> Container::layout_children() const {
  std::vector<Control*> out;
  for (Node* n : get_children()) {
    auto* c = n->as<Control>();
    if (c && c->is_visible()) out.push_back(c);
  }
  return out;
}

void Container::fit_child(Control* child, const Rect2& rect) {
  child->set_position(rect.position);
  child->set_size(rect.size);
}

void Container::layout_now() {
  dirty_ = false;
  layout_children_now();
  // A box grows with its children: when its own minimum moved, its parent must lay out again.
  const Vec2 min = get_combined_minimum_size();
  if (min != last_minimum_) {
    last_minimum_ = min;
    update_minimum_size();
  }
}

int flush_container_layouts() {
  int laid = 0;
  // Laying out a parent may dirty its children (their size changes) and the other way round;
  // a few rounds settle any tree, and the cap keeps a feedback loop from hanging the frame.
  for (int round = 0; round < 8 && !dirty_list().empty(); ++round) {
    std::vector<Ref<Container>> batch;
    batch.swap(dirty_list());
    std::vector<Container*> live;
    for (const auto& r : batch) {
      if (Container* c = r.get(); c && c->dirty_) live.push_back(c);
    }
    // Parents first: a parent sizes its children, and each child then lays out at its final size.
    std::stable_sort(live.begin(), live.end(),
                     [](const Container* a, const Container* b) { return depth_of(a) < depth_of(b); });
    for (Container* c : live) {
      if (!c->dirty_) continue;
      c->layout_now();
      ++laid;
    }
  }
  return laid;
}

}  // namespace qv

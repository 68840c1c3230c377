#pragma once
// Container: a control that places its children. A change (a child added, removed, shown,
// hidden or resized in its minimum, or the container resized) marks it dirty; the layout pass
// (flush_container_layouts) then lays out every dirty container once, parents first.

#include "platform/control.h"

namespace qv {

class Container : public Control {
 public:
  explicit Container(std::string name = {});
  ~Container() override;
  const char* kind_name() const override { return "Container"; }

  // Marks the container for the next layout pass.
  void queue_sort();
  bool is_layout_dirty() const { return dirty_; }
  // Lays the children out now (the layout pass calls it; tests may too).
  void layout_now();

  void child_added(Node* child) override;
  void child_removed(Node* child) override;
  void children_reordered() override { queue_sort(); }

  // Visible control children, the ones a container places.
  std::vector<Control*> layout_children() const;

 protected:
  // Places the children; sizes come from their combined minimum sizes.
  virtual void layout_children_now() {}
  // Puts a child at a rect inside the container (also floors it by its minimum).
  static void fit_child(Control* child, const Rect2& rect);

 private:
  friend int flush_container_layouts();
  bool dirty_ = false;
  Vec2 last_minimum_{-1, -1};
};

template <>
struct NodeKindBits<Container> {
  static constexpr uint32_t value = node_kind::container;
};

}  // namespace qv

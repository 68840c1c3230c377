#pragma once
// Containers that place children at their minimum sizes.
//
// HBox / VBox: children one after another along the axis with "separation" between them, each at
// its minimum length and stretched across. GridContainer: `columns` per row (fewer than 1 count as
// 1); each column as wide as its widest child's minimum, each row as tall as its tallest, with
// "h_separation" and "v_separation" between.

#include "platform/controls/container.h"

namespace qv {

class BoxContainer : public Container {
 public:
  explicit BoxContainer(bool vertical) : vertical_(vertical) {}
  bool is_vertical() const { return vertical_; }
  Vec2 get_minimum_size() const override;

 protected:
  void layout_children_now() override;

 private:
  bool vertical_;
};

class HBoxContainer : public BoxContainer {
 public:
  HBoxContainer() : BoxContainer(false) {}
  const char* kind_name() const override { return "HBoxContainer"; }
};

class VBoxContainer : public BoxContainer {
 public:
  VBoxContainer() : BoxContainer(true) {}
  const char* kind_name() const override { return "VBoxContainer"; }
};

class GridContainer : public Container {
 public:
  explicit GridContainer(std::string name = {}) : Container(std::move(name)) {
    add_node_kind(node_kind::grid_container);
  }
  const char* kind_name() const override { return "GridContainer"; }
  int get_columns() const { return columns_; }
  // Values below 1 count as 1.
  void set_columns(int columns);
  Vec2 get_minimum_size() const override;

 protected:
  void layout_children_now() override;

 private:
  struct Grid {
    std::vector<float> widths, heights;
  };
  Grid measure() const;

  int columns_ = 1;
};

template <>
struct NodeKindBits<GridContainer> {
  static constexpr uint32_t value = node_kind::grid_container;
};

}  // namespace qv

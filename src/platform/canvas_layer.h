#pragma once
// CanvasLayer: a drawing layer. Controls under it (whose parent is not a control) are drawn in it;
// layers with a higher number are drawn in front, equal numbers in tree order, every layer through
// the page transform. Controls not under any layer are in layer 0, before the layers numbered 0.
//
// The internal top layer (top_layer) lies above every other: tooltips and popups go there.

#include <climits>

#include "platform/geometry.h"
#include "platform/node.h"

namespace qv {

class SceneTree;

class CanvasLayer : public Node {
 public:
  explicit CanvasLayer(std::string name = {}, int layer = 1) : Node(std::move(name)), layer_(layer) {
    add_node_kind(node_kind::canvas_layer);
  }

  int get_layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }
  bool is_visible() const { return visible_; }
  void set_visible(bool v) { visible_ = v; }
  // Applied to the layer's controls before the page transform (page units).
  const Transform2D& get_transform() const { return transform_; }
  void set_transform(const Transform2D& t) { transform_ = t; }

 private:
  int layer_;
  bool visible_ = true;
  Transform2D transform_;
};

template <>
struct NodeKindBits<CanvasLayer> {
  static constexpr uint32_t value = node_kind::canvas_layer;
};

// The layer number of the internal top layer.
inline constexpr int TOP_LAYER = INT_MAX;

// The tree's internal top layer, made on first use as a child of the root (nullptr for a null tree).
CanvasLayer* top_layer(SceneTree* tree);

}  // namespace qv

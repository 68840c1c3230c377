/*
 * Decides which node popups are attached to and which area they should fit, using two replaceable
 * process-wide functions with fallbacks.
 */
#include "platform/controls/popup_host.h"

#include "platform/canvas_layer.h"
#include "platform/scene_tree.h"

namespace qv {

namespace {
std::function<Node*(SceneTree&)>& host_provider() {
  // Built on first use, so a setter called during static initialization finds it ready.
  static std::function<Node*(SceneTree&)> p;
  return p;
}
std::function<Rect2(SceneTree&)>& rect_provider() {
  static std::function<Rect2(SceneTree&)> p;
  return p;
}
}  // namespace

Node* popup_host(const Control& opener) {
  SceneTree* tree = opener.get_tree();
  if (!tree) return nullptr;
  if (host_provider()) {
    // A provider may return null to fall back to the top layer, then the root.
    if (Node* n = host_provider()(*tree)) return n;
  }
  if (CanvasLayer* top = top_layer(tree)) return top;
  return tree->root();
}

Rect2 popup_page_rect(const Control& opener) {
  SceneTree* tree = opener.get_tree();
  if (tree && rect_provider()) return rect_provider()(*tree);
  return {0, 0, 1280, 720};
}

void set_popup_host_provider(std::function<Node*(SceneTree&)> provider) {
  host_provider() = std::move(provider);
}
void set_popup_page_rect_provider(std::function<Rect2(SceneTree&)> provider) {
  rect_provider() = std::move(provider);
}

}  // namespace qv

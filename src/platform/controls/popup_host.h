#pragma once
// Where popups and tooltips go: the tree's internal top layer, above every page layer (a provider
// may name another host, e.g. in tests).

#include <functional>

#include "platform/control.h"

namespace qv {

class SceneTree;

// The node a popup opened from `opener` is added to (nullptr outside a tree).
Node* popup_host(const Control& opener);
// The page area a popup must stay in (the visible rect; the 1280x720 page by default).
Rect2 popup_page_rect(const Control& opener);

void set_popup_host_provider(std::function<Node*(SceneTree&)> provider);
void set_popup_page_rect_provider(std::function<Rect2(SceneTree&)> provider);

}  // namespace qv

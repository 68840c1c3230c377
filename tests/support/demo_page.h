#pragma once
// The engine's demo page: every control kind in every state, every drawing primitive, a canvas
// layer, an open option popup, a tooltip, and twelve rotated, scaled and faded card-like groups.
// The render suite writes it as PNGs; the real-window test compares the window with them.

#include <string>
#include <vector>

namespace qv {
class Node;
class Control;
class SceneTree;
}  // namespace qv

namespace qv::test {

struct DemoPage {
  Control* page = nullptr;            // the page's root control (1280x720)
  Control* tooltip_target = nullptr;  // the control whose tooltip is shown
  std::vector<std::string> texts;     // every text the page shows
};

// Builds the page under `tree`'s root, with the focus taken, an IME composition under way and the
// popup open (through the input layer).
DemoPage build_demo_page(SceneTree& tree);
// Points at the tooltip target; pump at least 0.5 s of frames afterwards for the tooltip to show.
void hover_demo_tooltip(SceneTree& tree, const DemoPage& page);

}  // namespace qv::test

#pragma once
// Picture helpers for tests: compare two pictures the way the eye would, render a node to a PNG
// under the build tree's render_out/, and set the virtual window size headless.

#include <string>

#include "platform/image.h"

namespace qv {
class Node;
}

namespace qv::test {

struct ImageComparison {
  bool pass = false;
  double mean = 0;  // mean per-pixel difference, 0..255
  double max = 0;   // largest per-pixel difference, 0..255
  std::string message;
};

// Both images are flattened over PAPER (#f3f0e7) and box-downscaled by 4; the per-pixel measure
// is the largest channel difference. Passes when the mean is at most 1.5/255 and the maximum at
// most 40/255: antialiasing and filter noise pass; a missing or shifted full-alpha stroke of width
// 1.5 px or more fails. On failure the actual, expected and difference pictures are written to
// render_out/ as <name>_actual.png, <name>_expected.png and <name>_diff.png.
ImageComparison compare_images(const Image& actual, const Image& expected,
                               const std::string& name = "compare");

// The folder pictures go to: $QV_RENDER_OUT, else render_out/ in the working folder (made on demand).
std::string render_out_dir();

// Renders `node` (see render_to_image) at `size` and writes it to render_out/<name>.png.
Image render_png(Node* node, Vec2i size, const std::string& name);

// Sets the virtual window size (headless): the page transform and the pointer mapping follow.
void set_virtual_window(Vec2i size);

}  // namespace qv::test

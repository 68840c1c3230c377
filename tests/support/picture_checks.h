#pragma once
// Checks on rendered pictures and labelled contact sheets of them, for the picture tests.

#include <string>
#include <vector>

#include "platform/image.h"

namespace qv::test {

// Whether every pixel is fully transparent.
bool is_blank(const Image& img);
// Byte-identical pixels and size.
bool same_pixels(const Image& a, const Image& b);
// The smallest pixel rectangle holding every pixel of alpha above `min_alpha` (0..255); empty
// when there is none.
Rect2i ink_box(const Image& img, int min_alpha = 0);
// Pixels of alpha above `min_alpha` outside `inside`.
int ink_outside(const Image& img, const Rect2i& inside, int min_alpha = 0);
// Pixels of alpha above `min_alpha` in `region`.
int ink_inside(const Image& img, const Rect2i& region, int min_alpha = 0);

struct SheetCell {
  std::string label;
  const Image* image = nullptr;
};

// Lays the cells out in `columns` columns, each image scaled by `scale` over a light checker
// (so transparency shows) or, with `on_paper`, over PAPER (so faint ink reads as in the game),
// its label below, and writes render_out/<folder>/<name>.png. Returns the path written, empty on
// failure.
std::string contact_sheet(const std::string& folder, const std::string& name,
                          const std::vector<SheetCell>& cells, int columns, float scale = 1.0f,
                          bool on_paper = false);

}  // namespace qv::test

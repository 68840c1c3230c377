/*
 * Measures ink in rendered images and lays images out on labelled sheets. The measuring functions
 * scan the pixels row by row and change nothing, and those that look for ink read only the alpha
 * channel. The sheet builder sizes a grid from its largest image, fills a temporary scene tree
 * with image and label controls, renders that tree once and saves the result as a PNG.
 */
#include "picture_checks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "image_compare.h"
#include "platform/canvas.h"
#include "platform/control.h"
#include "platform/controls/label.h"
#include "platform/render.h"
#include "platform/scene_tree.h"

namespace qv::test {

namespace {

int alpha_of(const Image& img, int x, int y) {
  // Pixels are four bytes wide with alpha in the top byte of the 32-bit word, so 0x80112233 gives
  // 128. The copy avoids an unaligned or wrongly typed read. Nothing checks x and y here, so
  // callers must stay within the image.
  uint32_t v = 0;
  std::memcpy(&v, img.data() + static_cast<size_t>(y) * img.stride() + static_cast<size_t>(x) * 4, 4);
  return static_cast<int>(v >> 24);
}

// One cell of a sheet: a checker, the picture over it and a thin frame at the picture's edge.
class SheetImage : public Control {
 public:
  SheetImage(std::shared_ptr<const Image> image, bool on_paper)
      : Control("sheet_image"), image_(std::move(image)), on_paper_(on_paper) {}
  void draw(Canvas& c) override {
    const Vec2 s = get_size();
    if (on_paper_) {
      c.draw_rect(Rect2({0, 0}, s), Color(0xf3 / 255.0f, 0xf0 / 255.0f, 0xe7 / 255.0f, 1));
      c.draw_image(image_, Rect2({0, 0}, s));
      c.draw_rect(Rect2({0, 0}, s), Color(0.2f, 0.4f, 0.9f, 0.35f), false, 1.0f);
      return;
    }
    const float step = 8;
    for (float y = 0; y < s.y; y += step)
      for (float x = 0; x < s.x; x += step) {
        // Tiles alternate by the parity of column plus row: the tile at (8, 0) sums to 1 and is
        // light, the one at (8, 8) sums to 2 and is dark.
        const bool dark = (static_cast<int>(x / step) + static_cast<int>(y / step)) % 2 == 0;
        // Edge tiles are cut to the control, so at a width of 20 the tile starting at 16 is 4
        // wide.
        c.draw_rect(Rect2(x, y, std::min(step, s.x - x), std::min(step, s.y - y)),
                    dark ? Color(0.86f, 0.86f, 0.86f, 1) : Color(0.96f, 0.96f, 0.96f, 1));
      }
    c.draw_image(image_, Rect2({0, 0}, s));
    c.draw_rect(Rect2({0, 0}, s), Color(0.2f, 0.4f, 0.9f, 0.35f), false, 1.0f);
  }

 private:
  std::shared_ptr<const Image> image_;
  bool on_paper_;
};

}  // namespace

bool is_blank(const Image& img) {
  // An image with no pixels never enters the loops and counts as blank.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (alpha_of(img, x, y) != 0) return false;
  return true;
}

bool same_pixels(const Image& a, const Image& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y) {
    // Rows are compared one at a time because the two strides may differ, and bytes past the width
    // are ignored. Colour counts even under zero alpha, so two fully transparent pixels can still
    // differ.
    if (std::memcmp(a.data() + static_cast<size_t>(y) * a.stride(),
                    b.data() + static_cast<size_t>(y) * b.stride(), static_cast<size_t>(a.width()) * 4) != 0)
      return false;
  }
  return true;
}

Rect2i ink_box(const Image& img, int min_alpha) {
  // The bounds start inverted, so the first ink pixel sets all four, and x1 stays at -1 when no
  // pixel passes the threshold.
  int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (alpha_of(img, x, y) > min_alpha) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  // Both ends are inclusive, hence the + 1: ink in columns 3 to 5 gives a width of 3.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

int ink_outside(const Image& img, const Rect2i& inside, int min_alpha) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      // The right and bottom edges are exclusive: x = 2 with w = 3 covers columns 2 to 4. An empty
      // rectangle makes the whole image count as outside.
      const bool in = x >= inside.x && y >= inside.y && x < inside.x + inside.w && y < inside.y + inside.h;
      if (!in && alpha_of(img, x, y) > min_alpha) ++n;
    }
  return n;
}

int ink_inside(const Image& img, const Rect2i& region, int min_alpha) {
  // Clipping keeps the pixel reads in bounds when the region hangs over the image's edge.
  const Rect2i r = region.intersection({0, 0, img.width(), img.height()});
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if (alpha_of(img, x, y) > min_alpha) ++n;
  return n;
}

std::string contact_sheet(const std::string& folder, const std::string& name,
                          const std::vector<SheetCell>& cells, int columns, float scale, bool on_paper) {
  if (cells.empty() || columns <= 0) return {};
  float cell_w = 0, cell_h = 0;
  for (const SheetCell& c : cells) {
    // A cell without an image adds nothing to the grid size but still keeps its slot and its
    // label.
    if (!c.image) continue;
    cell_w = std::max(cell_w, c.image->width() * scale);
    cell_h = std::max(cell_h, c.image->height() * scale);
  }
  const float pad = 12, label_h = 22;
  cell_w = std::max(cell_w, 90.0f);
  // Rounds up so a part-filled last row gets its space: 7 cells in 3 columns make (7 + 2) / 3 = 3
  // rows.
  const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
  const Vec2 sheet(pad + columns * (cell_w + pad), pad + rows * (cell_h + label_h + pad));

  SceneTree tree;
  Control* page = tree.root()->make_child<Control>("sheet");
  page->set_size(sheet);
  for (size_t i = 0; i < cells.size(); ++i) {
    const SheetCell& cell = cells[i];
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const Vec2 at(pad + col * (cell_w + pad), pad + row * (cell_h + label_h + pad));
    if (cell.image && !cell.image->empty()) {
      // The cell only borrows its image, while the control wants shared ownership, so it gets a
      // copy.
      auto copy = std::make_shared<Image>(cell.image->clone());
      auto* img = page->make_child<SheetImage>(std::move(copy), on_paper);
      img->set_rect(Rect2(at, {cell.image->width() * scale, cell.image->height() * scale}));
    }
    auto* label = page->make_child<Label>(cell.label);
    label->add_theme_font_size_override("font_size", 11);
    label->add_theme_color_override("font_color", Color(0.1f, 0.1f, 0.1f, 1));
    // Measured from the tallest image, so the labels of one row line up even under shorter
    // pictures.
    label->set_position(at + Vec2(0, cell_h + 3));
  }
  // A paper-white ground under everything so the sheet reads in any viewer.
  class Ground : public Control {
   public:
    void draw(Canvas& c) override { c.draw_rect(local_rect(), Color(1, 1, 1, 1)); }
  };
  auto* ground = tree.root()->make_child<Ground>();
  ground->set_size(sheet);
  // The ground joins the root after the page, so the negative z index is what puts it behind.
  ground->set_z_index(-10);
  const Vec2i px{static_cast<int>(std::ceil(sheet.x)), static_cast<int>(std::ceil(sheet.y))};
  Image out = render_to_image(tree.root(), px, Transform2D());
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(render_out_dir()) / folder;
  // The error code is not examined; the result depends on whether the save below succeeds.
  std::filesystem::create_directories(dir, ec);
  const std::string path = (dir / (name + ".png")).string();
  return out.save_png(path) ? path : std::string();
}

}  // namespace qv::test

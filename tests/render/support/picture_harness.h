#pragma once
// The headless picture harness of the ink renderer tests: one InkCanvas in a fresh tree whose
// idle clock is set, rendered with a margin around it so any overflow shows.

#include <cmath>
#include <functional>
#include <string>

#include "platform/canvas.h"
#include "platform/draw_list.h"
#include "platform/image.h"
#include "platform/render.h"
#include "platform/scene_tree.h"
#include "render/idle_clock.h"
#include "render/ink_canvas.h"
#include "support/picture_checks.h"

namespace qv::test {

struct Picture {
  Image image;        // (size + 2 margin) * window_scale pixels; the control starts at margin
  DrawList list;      // the picture drawn from scratch (no cache), in control units
  Rect2i control_px;  // the control's pixels inside the image
};

inline Picture render_picture(const std::string& kind, const std::string& variant, Vec2 size,
                              double idle_time = 0.0, float window_scale = 1.0f, float margin = 0.0f,
                              const std::function<void(InkCanvas&)>& configure = {}) {
  SceneTree tree;
  idle_clock_for(&tree).time = idle_time;
  auto owned = std::make_unique<InkCanvas>();
  InkCanvas* canvas = owned->setup(kind, variant);
  canvas->set_position({margin, margin});
  canvas->set_size(size);
  if (configure) configure(*canvas);
  tree.root()->add_child(std::move(owned));
  Picture out;
  const Vec2i px{static_cast<int>(std::ceil((size.x + 2 * margin) * window_scale)),
                 static_cast<int>(std::ceil((size.y + 2 * margin) * window_scale))};
  out.image = render_to_image(tree.root(), px, Transform2D::scaling({window_scale, window_scale}));
  Canvas c(out.list);
  canvas->paint_uncached(c);
  out.control_px = {static_cast<int>(std::floor(margin * window_scale)),
                    static_cast<int>(std::floor(margin * window_scale)),
                    static_cast<int>(std::ceil(size.x * window_scale)),
                    static_cast<int>(std::ceil(size.y * window_scale))};
  return out;
}

// Writes a contact sheet to render_out/ink_core/.
inline std::string ink_sheet(const std::string& name, const std::vector<SheetCell>& cells, int columns,
                             float scale = 1.0f, bool on_paper = false) {
  return contact_sheet("ink_core", name, cells, columns, scale, on_paper);
}

}  // namespace qv::test

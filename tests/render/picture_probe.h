#pragma once
// Small helpers of the ink renderer tests: record one picture's draw list, and find its strokes.

#include <cmath>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/draw_list.h"
#include "render/kinds.h"
#include "render/pictures.h"

namespace qv::test {

// The picture of `kind` drawn from scratch through its painter, with the transform it leaves.
struct Recorded {
  DrawList list;
  Transform2D end_transform;
};

inline Recorded record(const std::string& kind, const std::string& variant, Vec2 size, double t = 0.0,
                       Color energy = Palette::GOLD, std::shared_ptr<const MapState> map = nullptr) {
  Recorded out;
  Canvas c(out.list);
  PictureInput in;
  in.kind = kind;
  in.variant = variant;
  in.size = size;
  in.t = t;
  in.energy = energy;
  in.map = std::move(map);
  if (const KindInfo* k = find_kind(kind)) k->paint(c, in);
  out.end_transform = c.transform();
  return out;
}

// Commands that draw (every command but transforms).
inline size_t drawing_count(const DrawList& list) {
  size_t n = 0;
  for (const DrawCommand& c : list.commands)
    if (!std::holds_alternative<draw::SetTransform>(c)) ++n;
  return n;
}

inline bool near(Vec2 a, Vec2 b, float eps = 1e-3f) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}
inline bool near_color(const Color& a, const Color& b, float eps = 1e-4f) {
  return a.is_equal_approx(b, eps);
}

}  // namespace qv::test

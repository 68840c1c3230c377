// What the ink renderer's benchmark programs share: placing a canvas, drawing a picture from
// scratch the way the cache does on a first draw, and the programs' main.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/canvas.h"
#include "platform/render.h"
#include "platform/render_cache.h"
#include "platform/scene_tree.h"
#include "render/ink_canvas.h"

namespace qv::ink_bench {

// One picture: its kind, variant and the size its caller gives it.
struct Case {
  const char* kind;
  const char* variant;
  Vec2 size;
};

inline InkCanvas* add(Node* parent, const std::string& kind, const std::string& variant, Rect2 rect) {
  auto owned = std::make_unique<InkCanvas>();
  InkCanvas* c = owned->setup(kind, variant);
  c->set_rect(rect);
  parent->add_child(std::move(owned));
  return c;
}

// Record from scratch and rasterise at the window scale over the picture's own bounds.
inline void draw_from_scratch(InkCanvas* canvas, float scale) {
  DrawList list;
  Canvas cv(list);
  canvas->paint_uncached(cv);
  Vec2 origin;
  Image img = rasterize(list, 0, list.size(), Transform2D(), ink_bounds(list, scale), scale, &origin);
  benchmark::DoNotOptimize(img.data());
}

// The first draw of one picture placed at the origin.
inline void first_draw(benchmark::State& state, Case c, float scale) {
  SceneTree tree;
  InkCanvas* canvas = add(tree.root(), c.kind, c.variant, {{0, 0}, c.size});
  for (auto _ : state) draw_from_scratch(canvas, scale);
}

// The programs register their cases at run time (the tables decide the names).
inline int run(int argc, char** argv, int (*register_all)()) {
  register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace qv::ink_bench

// Scene building: the walk over the tree (layers, z, groups, clips), recording and rasterising the
// controls that changed, and the caches that keep unchanged pictures from being painted again.

#include "platform/render_cache.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log.h"
#include "platform/cairo_compositor.h"
#include "platform/cairo_draw.h"
#include "platform/canvas.h"
#include "platform/canvas_layer.h"
#include "platform/render.h"
#include "platform/scene_tree.h"

namespace qv {

namespace {

// Turns a node tree into a flat, back-to-front list of items that a compositor can draw. Builder
// walks the tree once and fills nested contexts, one per render target, with entries that hold a
// control and its accumulated state; Emitter then sorts a context, records and paints what is
// stale, and appends items in target pixels. Groups and rotated clips own a sub-context, which is
// emitted first so that its contents can be hashed and placed as one picture. State that lasts
// between frames lives in the ControlCache of a control or in SharedPictureCache, and items point
// into those caches, so a scene has to be used before its controls are recorded again.
constexpr float kSqrt2 = 1.41421356237f;

// The longer of the two transformed axes decides the resolution, so a control stretched by (1, 3)
// is painted for a scale of 3 and stays sharp along its long side.
float axis_scale(const Transform2D& t) {
  return std::max(t.x.length(), t.y.length());
}

bool usable(const Transform2D& t) {
  const bool finite = std::isfinite(t.x.x) && std::isfinite(t.x.y) && std::isfinite(t.y.x) &&
                      std::isfinite(t.y.y) && std::isfinite(t.origin.x) && std::isfinite(t.origin.y);
  // A determinant near zero means the plane is squashed to a line or a point: scaling both axes by
  // 0.00001 gives 1e-10 and is rejected.
  return finite && std::fabs(t.determinant()) > 1e-9f;
}

// The tolerance absorbs the rounding left by multiplying with a scale and then with its inverse.
// Treating an error of 1e-4 as identity shifts the far edge of a 1000 px picture by about a tenth
// of a pixel.
bool linear_is_identity(const Transform2D& t, float eps = 1e-4f) {
  return std::fabs(t.x.x - 1) <= eps && std::fabs(t.y.y - 1) <= eps && std::fabs(t.x.y) <= eps &&
         std::fabs(t.y.x) <= eps;
}

bool axis_aligned(const Transform2D& t) {
  return std::fabs(t.x.y) <= 1e-5f && std::fabs(t.y.x) <= 1e-5f;
}

// A picture at its own resolution, merely moved: land on whole pixels so it stays crisp.
Transform2D snapped(Transform2D t) {
  if (linear_is_identity(t)) {
    t.x = {1, 0};
    t.y = {0, 1};
    t.origin = {std::round(t.origin.x), std::round(t.origin.y)};
  }
  return t;
}

// Exact comparison works here because snapped() has written literal ones, zeros and rounded
// origins; a transform that is merely close to identity does not count.
bool is_pixel_exact(const Transform2D& t) {
  return t.x == Vec2(1, 0) && t.y == Vec2(0, 1) && t.origin.x == std::round(t.origin.x) &&
         t.origin.y == std::round(t.origin.y);
}

// The axis-aligned box around the four mapped corners. Under rotation it is larger than the
// picture itself: a 10 x 10 square turned by 45 degrees gets a box about 14.1 wide.
Rect2 transformed_bounds(const Transform2D& t, const Rect2& r) {
  const Vec2 c[4] = {t.xform(r.position), t.xform({r.end().x, r.position.y}), t.xform(r.end()),
                     t.xform({r.position.x, r.end().y})};
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& v : c) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
  }
  return {lo, hi - lo};
}

// Rounds the edges and not the size, so two rects that share an edge still meet after rounding:
// 0.4..10.6 becomes 0..11, and a neighbour starting at 10.6 starts at 11. A rect that collapses
// gets width or height 0, which visit() treats as clipped away.
Rect2i to_pixel_rect(const Rect2& r) {
  const int x0 = static_cast<int>(std::lround(r.position.x)),
            y0 = static_cast<int>(std::lround(r.position.y));
  const int x1 = static_cast<int>(std::lround(r.end().x)), y1 = static_cast<int>(std::lround(r.end().y));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// --- Hashing of group contents ---------------------------------------------------------------------

struct Hasher {
  uint64_t h = 1469598103934665603ull;
  // Mixes byte by byte, with a multiplication after each xor, so the order of the values matters
  // as well as the values themselves.
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the raw bytes of the value, so it suits scalars and pointers. A struct with padding
  // would bring in indeterminate bytes, which is why callers pass fields one at a time.
  template <class T>
  void add(const T& v) {
    bytes(&v, sizeof(v));
  }
  void add_t(const Transform2D& t) {
    const float f[6] = {t.x.x, t.x.y, t.y.x, t.y.y, t.origin.x, t.origin.y};
    bytes(f, sizeof(f));
  }
  void add_c(const Color& c) {
    const float f[4] = {c.r, c.g, c.b, c.a};
    bytes(f, sizeof(f));
  }
};

// Fingerprint of what a group's target will show. Items must already be shifted to their final
// place in the target, since positions are part of the hash.
uint64_t hash_items(Vec2i size, const std::vector<SceneItem>& items) {
  Hasher h;
  h.add(size.x);
  h.add(size.y);
  for (const SceneItem& it : items) {
    h.add(static_cast<int>(it.kind));
    h.add(it.image);
    // The pointer alone would miss a picture repainted in place, so the image's version goes in as
    // well.
    h.add(it.image ? it.image->version() : 0);
    h.add(it.source.position.x);
    h.add(it.source.position.y);
    h.add(it.source.size.x);
    h.add(it.source.size.y);
    h.add_t(it.xform);
    h.add_c(it.modulate);
    h.add(it.clip);
    if (it.clip) {
      h.add(it.scissor.x);
      h.add(it.scissor.y);
      h.add(it.scissor.w);
      h.add(it.scissor.h);
    }
    for (const SceneVertex& v : it.verts) {
      h.add(v.pos.x);
      h.add(v.pos.y);
      h.add(v.uv.x);
      h.add(v.uv.y);
      h.add_c(v.color);
    }
    if (it.group) {
      h.add(it.group);
      // A nested group's hash stands for its contents. It is current at this point because
      // emit_ctx() finishes inner groups before the outer one is hashed, so a change deep inside
      // works its way up through each enclosing group.
      h.add(it.group->hash);
    }
  }
  return h.h;
}

// Moves an item within its target. The offset must be whole pixels, since the integer scissor
// would otherwise drop the fraction that the transform, vertices and bounds keep; emit_group()
// passes a floored origin.
void shift_item(SceneItem& it, Vec2 d) {
  it.xform = Transform2D::translation(d) * it.xform;
  for (SceneVertex& v : it.verts) v.pos += d;
  it.bounds.position += d;
  if (it.clip) {
    it.scissor.x += static_cast<int>(d.x);
    it.scissor.y += static_cast<int>(d.y);
  }
}

// The part of an item that can leave pixels behind. An item wholly outside its scissor yields an
// empty rect, which keeps it from enlarging the group's target.
Rect2 clipped_bounds(const SceneItem& it) {
  if (!it.clip) return it.bounds;
  const Vec2 lo{std::max(it.bounds.position.x, static_cast<float>(it.scissor.x)),
                std::max(it.bounds.position.y, static_cast<float>(it.scissor.y))};
  const Vec2 hi{std::min(it.bounds.end().x, static_cast<float>(it.scissor.x + it.scissor.w)),
                std::min(it.bounds.end().y, static_cast<float>(it.scissor.y + it.scissor.h))};
  if (hi.x <= lo.x || hi.y <= lo.y) return {};
  return {lo, hi - lo};
}

bool g_warned_too_big = false;

// Keeps a surface within the largest texture: lowers the scale, warning once.
float fit_scale(const Rect2& bounds, float scale) {
  // The two extra pixels leave room for rasterize() rounding both edges outwards. If the side
  // comes to twice MAX_CACHE_SIDE, the returned scale is a little under half the one asked for.
  const float side = std::max(bounds.size.x, bounds.size.y) * scale + 2;
  if (side <= MAX_CACHE_SIDE) return scale;
  if (!g_warned_too_big) {
    g_warned_too_big = true;
    log_warning("Renderer: a picture of {:.0f} px exceeds the largest texture; drawn at lower resolution",
                side);
  }
  return scale * (MAX_CACHE_SIDE - 2) / side;
}

// --- The walk ----------------------------------------------------------------------------------------

struct State {
  Transform2D T;  // control local -> context target pixels
  Color m{1, 1, 1, 1};
  int z = 0;
  // While this is false the scissor has no meaning. When set, the scissor is in pixels of the same
  // target that T maps to.
  bool clip = false;
  Rect2i scissor;
};

// Entry owns a Ctx and Ctx holds a vector of entries, so one of them has to be declared ahead.
struct Ctx;
// One thing to draw in a context. An `own` entry is the control's own drawing and has no
// sub-context; `group` and `clip` carry one with its own coordinate frame, and take part in the
// outer sort as a single unit.
struct Entry {
  enum class Kind : uint8_t { own, group, clip };
  Kind kind = Kind::own;
  Control* c = nullptr;
  int z = 0;
  uint64_t order = 0;
  State st;
  float scale = 0;  // group and clip: target pixels per local unit
  std::unique_ptr<Ctx> sub;
};

// The contents of one render target. Sorting happens per context, so a high z inside a group
// cannot lift a child above the group's siblings.
struct Ctx {
  std::vector<Entry> entries;
  Transform2D from_layer;  // layer page units -> target pixels, for controls under plain nodes
};

struct LayerCtx {
  int layer = 0;
  uint64_t order = 0;
  std::unique_ptr<Ctx> ctx;
};

class Builder {
 public:
  Builder(const Transform2D& canvas, Vec2i size) : canvas_(canvas), size_(size) {
    base_ = axis_scale(canvas);
    // The negated comparison also catches NaN, so a broken page transform falls back to a base of
    // 1 and does not spread into the cached scales.
    if (!(base_ > 0) || !std::isfinite(base_)) base_ = 1;
  }

  void collect(Node* root) {
    // Contexts live on the heap because layers_ grows during the walk whenever a CanvasLayer is
    // met; the references passed down the recursion stay good when the vector reallocates.
    auto def = std::make_unique<Ctx>();
    def->from_layer = canvas_;
    Ctx* d = def.get();
    layers_.push_back({0, order_++, std::move(def)});
    // A null root still leaves layer 0 in the list, with no entries.
    if (!root) return;
    visit(root, *d, nullptr);
    std::stable_sort(layers_.begin(), layers_.end(), [](const LayerCtx& a, const LayerCtx& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      return a.order < b.order;
    });
  }

  std::vector<LayerCtx>& layers() { return layers_; }
  float base() const { return base_; }
  Vec2i size() const { return size_; }

 private:
  void visit_children(Node* n, Ctx& ctx, const State* parent) {
    const int count = n->get_child_count();
    for (int i = 0; i < count; ++i) visit(n->get_child(i), ctx, parent);
  }

  // Appends the drawing of `n` and its subtree to `ctx`. With a `parent` state, transform, colour,
  // z and clip build on it; with nullptr they are taken from the control's global values through
  // ctx.from_layer, and no clip is inherited.
  void visit(Node* n, Ctx& ctx, const State* parent) {
    // A canvas layer opens a context in the flat layer list however deep it sits, so neither the
    // transform nor the clip of the controls above it reaches its children. Hiding it drops the
    // whole subtree.
    if (auto* layer = n->as<CanvasLayer>()) {
      if (!layer->is_visible()) return;
      auto lc = std::make_unique<Ctx>();
      lc->from_layer = canvas_ * layer->get_transform();
      Ctx* raw = lc.get();
      layers_.push_back({layer->get_layer(), order_++, std::move(lc)});
      visit_children(layer, *raw, nullptr);
      return;
    }
    Control* c = n->as<Control>();
    // A node that is not a control has no state to hand on, so the controls below it start again
    // from their global values.
    if (!c) {
      visit_children(n, ctx, nullptr);
      return;
    }
    if (!c->is_visible()) return;
    State st;
    if (parent) {
      st.T = parent->T * c->get_transform();
      st.m = parent->m * c->get_modulate();
      st.z = c->is_z_relative() ? parent->z + c->get_z_index() : c->get_z_index();
      st.clip = parent->clip;
      st.scissor = parent->scissor;
    } else {
      st.T = ctx.from_layer * c->get_global_transform();
      st.m = c->get_global_modulate();
      st.z = c->get_absolute_z_index();
    }
    // A control scaled to nothing (or broken numbers) draws nothing, nor does anything below it.
    if (!usable(st.T)) return;
    // Pre-order number that breaks ties between equal z, so a control draws before its descendants
    // and an earlier sibling before a later one.
    const uint64_t my_order = order_++;
    const float need = axis_scale(st.T);

    if (c->is_render_group()) {
      ControlCache& cc = control_cache(*c);
      // The cached scale is kept as long as it still fits, so an animated scale does not choose a
      // new resolution each frame. A changed page scale forces a new choice even if the old value
      // would fit.
      if (!(bucket_fits(cc.group_scale, need) && cc.group_base == base_)) {
        cc.group_scale = bucket_scale(base_, need);
        cc.group_base = base_;
      }
      Entry e{Entry::Kind::group, c, st.z, my_order, st, cc.group_scale, std::make_unique<Ctx>()};
      // Inside the group, colour starts at white and no clip applies: the group's own modulate and
      // the outer clip go on the finished picture in emit_group(), so overlapping children fade as
      // one. The z does carry over, so relative z values come out as they would outside.
      State inner;
      inner.T = Transform2D::scaling({cc.group_scale, cc.group_scale});
      inner.z = st.z;
      // Page units to group pixels, for controls under plain nodes. With the group at page (100,
      // 50) and a scale of 2, a control at page (110, 50) lands at (20, 0).
      e.sub->from_layer = inner.T * c->get_global_transform().affine_inverse();
      // The group's own drawing goes into its sub-context under the same order number, so a child
      // with a lower z can still appear behind it.
      e.sub->entries.push_back(Entry{Entry::Kind::own, c, inner.z, my_order, inner, 0, nullptr});
      if (c->is_clipping_contents()) {
        State clipped = inner;
        clipped.clip = true;
        clipped.scissor = to_pixel_rect(transformed_bounds(inner.T, c->local_rect()));
        visit_children(c, *e.sub, &clipped);
      } else {
        visit_children(c, *e.sub, &inner);
      }
      ctx.entries.push_back(std::move(e));
      return;
    }

    // The control's own drawing keeps the clip it inherited; its clipping rect restricts the
    // children and not itself.
    ctx.entries.push_back(Entry{Entry::Kind::own, c, st.z, my_order, st, 0, nullptr});
    if (!c->is_clipping_contents()) {
      visit_children(c, ctx, &st);
      return;
    }
    if (axis_aligned(st.T)) {
      State clipped = st;
      const Rect2i r = to_pixel_rect(transformed_bounds(st.T, c->local_rect()));
      // Nested clips can only shrink: the new rect is cut by the one already in force.
      clipped.scissor = st.clip ? st.scissor.intersection(r) : r;
      clipped.clip = true;
      if (clipped.scissor.empty()) return;  // clipped away
      visit_children(c, ctx, &clipped);
      return;
    }
    // Under rotation a scissor cannot follow the rect: the children go to an offscreen target in
    // the control's own frame, clipped by the target's edges, then placed like a picture.
    ControlCache& cc = control_cache(*c);
    if (!(bucket_fits(cc.clip_scale, need) && cc.clip_base == base_)) {
      cc.clip_scale = bucket_scale(base_, need);
      cc.clip_base = base_;
    }
    // The children are painted at this scale, so it must be limited before inner.T is built from
    // it; emit_clip() uses the same value from the entry to size and place the target.
    const float s = fit_scale(c->local_rect(), cc.clip_scale);
    // Takes a later order number than the own entry above, so at equal z the clipped children draw
    // on top of the control itself.
    Entry e{Entry::Kind::clip, c, st.z, order_++, st, s, std::make_unique<Ctx>()};
    State inner;
    inner.T = Transform2D::scaling({s, s});
    // Here the colour travels down to the children, which is why emit_clip() puts no modulate on
    // the finished picture; doing both would apply it twice.
    inner.m = st.m;
    inner.z = st.z;
    e.sub->from_layer = inner.T * c->get_global_transform().affine_inverse();
    visit_children(c, *e.sub, &inner);
    ctx.entries.push_back(std::move(e));
  }

  Transform2D canvas_;
  Vec2i size_;
  float base_ = 1;
  uint64_t order_ = 0;
  std::vector<LayerCtx> layers_;
};

// A child can go behind its parent this way: parent with z 0 and order 3, child with z -1 and
// order 4, and the child is drawn first.
void sort_entries(Ctx& ctx) {
  std::stable_sort(ctx.entries.begin(), ctx.entries.end(), [](const Entry& a, const Entry& b) {
    if (a.z != b.z) return a.z < b.z;
    return a.order < b.order;
  });
}

// --- Recording and rasterising -----------------------------------------------------------------------

bool same_run(const DrawList& a, const RasterLayer& la, const DrawList& b, size_t first, size_t last,
              const Transform2D& start) {
  // Commands are compared relative to the start of each run, so a run that moved from 3..7 to 5..9
  // still matches. The start transform has to agree too, because the old pixels were painted
  // through it.
  if (la.last - la.first != last - first || !la.start.is_equal_approx(start, 0)) return false;
  for (size_t i = 0; i < last - first; ++i) {
    if (!(a.commands[la.first + i] == b.commands[first + i])) return false;
  }
  return true;
}

// Runs the control's draw() and splits the result into pieces: stretches of vector commands that
// become one surface, and commands that stay items of their own. The old list and layers stay in
// place until the end, since close_run() compares against them.
void record(Control& c, ControlCache& cc) {
  DrawList fresh;
  {
    Canvas canvas(fresh);
    c.draw(canvas);
  }
  render_stats().records++;
  // Read after draw(), so a version bump made while drawing counts as already recorded.
  cc.recorded_version = c.draw_version();

  std::vector<RasterLayer> layers;
  std::vector<Piece> pieces;
  Transform2D t;
  size_t run_start = SIZE_MAX;
  Transform2D run_transform;
  bool run_has_ink = false;
  // Ends the open run at `end`, exclusive, and does nothing when none is open. Runs are matched
  // with the previous recording by position, so a new run at the front shifts the later ones and
  // they are usually painted again.
  auto close_run = [&](size_t end) {
    if (run_start == SIZE_MAX) return;
    if (run_has_ink) {
      RasterLayer L;
      L.first = run_start;
      L.last = end;
      L.start = run_transform;
      const size_t idx = layers.size();
      // The same commands as before keep their surface.
      if (idx < cc.layers.size() && cc.layers[idx].scale > 0 &&
          same_run(cc.list, cc.layers[idx], fresh, run_start, end, run_transform)) {
        RasterLayer& old = cc.layers[idx];
        // Image, scale, base, origin and ink measurements move together, as they describe the same
        // pixels. A layer without a match keeps a scale that makes emit_control() paint it.
        L.image = std::move(old.image);
        L.scale = old.scale;
        L.base = old.base;
        L.origin = old.origin;
        L.empty = old.empty;
        L.ink = old.ink;
        L.ink_scale = old.ink_scale;
      }
      layers.push_back(std::move(L));
      pieces.push_back({true, idx, Transform2D()});
    }
    run_start = SIZE_MAX;
    run_has_ink = false;
  };
  // For example, line, SetTransform, rect, image, line gives three pieces: a layer over commands
  // 0..3, the image at index 3 with the transform then in force, and a layer over 4..5. The
  // transform change inside the first run is replayed during rasterising and does not split it.
  for (size_t i = 0; i < fresh.commands.size(); ++i) {
    const DrawCommand& cmd = fresh.commands[i];
    if (const auto* st = std::get_if<draw::SetTransform>(&cmd)) {
      if (run_start == SIZE_MAX) {
        t = st->transform;
        continue;
      }
      t = st->transform;
      continue;
    }
    if (is_separate_item(cmd)) {
      close_run(i);
      pieces.push_back({false, i, t});
      continue;
    }
    if (run_start == SIZE_MAX) {
      run_start = i;
      // The SetTransform that led up to this run may lie before its first command, so the
      // transform has to be stored for the replay to start from.
      run_transform = t;
    }
    run_has_ink = true;
  }
  close_run(fresh.commands.size());
  // These three are replaced together: piece indices refer either to cc.layers or to
  // cc.list.commands, and mixing old and new would point at the wrong entries.
  cc.list = std::move(fresh);
  cc.layers = std::move(layers);
  cc.pieces = std::move(pieces);
}

struct Emitter {
  float base;
  Vec2i target;  // pixels of the outermost target (culling of the window scene)

  // Recursive through emit_group() and emit_clip(). Those hand over a fresh vector for their
  // sub-context, so `out` receives one item for the whole nested picture.
  void emit_ctx(Ctx& ctx, std::vector<SceneItem>& out) {
    sort_entries(ctx);
    for (Entry& e : ctx.entries) {
      switch (e.kind) {
        case Entry::Kind::own:
          emit_control(*e.c, e.st, out);
          break;
        case Entry::Kind::group:
          emit_group(e, out);
          break;
        case Entry::Kind::clip:
          emit_clip(e, out);
          break;
      }
    }
  }

  static void apply_clip(SceneItem& it, const State& st) {
    it.clip = st.clip;
    it.scissor = st.scissor;
  }

  // Whether a picture covering `r` (target pixels) is wholly outside the clip in force.
  static bool outside_clip(const State& st, const Rect2& r) {
    if (!st.clip) return false;
    const Rect2i& s = st.scissor;
    return r.end().x <= static_cast<float>(s.x) || r.position.x >= static_cast<float>(s.x + s.w) ||
           r.end().y <= static_cast<float>(s.y) || r.position.y >= static_cast<float>(s.y + s.h);
  }

  // A layer's ink in local units at `scale`, measured once per recording and scale.
  static const Rect2& layer_ink(const ControlCache& cc, RasterLayer& L, float scale) {
    if (L.ink_scale != scale) {
      L.ink = ink_bounds(cc.list, L.first, L.last, L.start, scale);
      L.ink_scale = scale;
    }
    return L.ink;
  }

  // Paints one run at the bucket for `need` and stores the result in the layer. A run without ink
  // is marked empty but still gets a scale and base, so it is not measured and tried again while
  // that scale fits.
  void paint_layer(Control& c, ControlCache& cc, RasterLayer& L, float need) {
    float scale = bucket_scale(base, need);
    Rect2 ink = layer_ink(cc, L, scale);
    if (ink.size.x <= 0 || ink.size.y <= 0) {
      L.empty = true;
      L.scale = scale;
      L.base = base;
      L.image = Image();
      return;
    }
    scale = fit_scale(ink, scale);
    // Measured again because fit_scale() may have lowered the scale, and the ink depends on it.
    ink = ink_bounds(cc.list, L.first, L.last, L.start, scale);
    Vec2 origin;
    L.image = rasterize(cc.list, L.first, L.last, L.start, ink, scale, &origin);
    L.origin = origin;
    L.scale = scale;
    L.base = base;
    L.empty = L.image.empty();
    render_stats().rasterizations++;
    render_stats().rasterized.push_back(c.instance_id());
  }

  // Brings the control's cache up to date and appends its items in drawing order. Moving, tinting
  // or re-sorting a control comes through here without painting, as long as its draw version and
  // resolution bucket hold.
  void emit_control(Control& c, const State& st, std::vector<SceneItem>& out) {
    ControlCache& cc = control_cache(c);
    if (cc.recorded_version != c.draw_version()) record(c, cc);
    if (cc.pieces.empty()) return;
    const float need = axis_scale(st.T);
    // Mark and sweep: the flags are cleared here, set by emit_cached() for each key still drawn,
    // and what stays unmarked is erased at the end.
    for (auto& [name, pic] : cc.subpictures) pic.used = false;
    for (const Piece& p : cc.pieces) {
      if (p.layer) {
        RasterLayer& L = cc.layers[p.index];
        // Repaint when there is no surface yet, when it is too coarse or too fine, or when the
        // page scale has changed.
        if (L.scale <= 0 || !bucket_fits(L.scale, need) || L.base != base) {
          // Entries scrolled out of a list cost nothing until they come into view; a long
          // library page would otherwise paint every entry it holds.
          if (st.clip &&
              outside_clip(st, transformed_bounds(st.T, layer_ink(cc, L, bucket_scale(base, need)))))
            continue;
          paint_layer(c, cc, L, need);
        }
        if (L.empty) continue;
        SceneItem it;
        it.kind = SceneItem::Kind::image;
        // Points into cc.layers, which record() replaces; the item holds no ownership.
        it.image = &L.image;
        it.source = Rect2({0, 0}, L.image.size());
        // Read from right to left: surface pixels move to their place on the scaled grid, shrink
        // back to local units, then go to the target. With scale 2 and origin (10, 4), the first
        // pixel lands at local (5, 2).
        it.xform = snapped(st.T * Transform2D::scaling({1 / L.scale, 1 / L.scale}) *
                           Transform2D::translation(L.origin));
        it.modulate = st.m;
        it.bounds = transformed_bounds(it.xform, it.source);
        it.pixel_exact = is_pixel_exact(it.xform);
        if (outside_clip(st, it.bounds)) continue;
        apply_clip(it, st);
        out.push_back(std::move(it));
        continue;
      }
      const DrawCommand& cmd = cc.list.commands[p.index];
      // Separate items need the transform recorded with them, while a layer already has its
      // transforms painted in.
      const Transform2D T = st.T * p.transform;
      if (const auto* im = std::get_if<draw::ImageRect>(&cmd)) {
        Rect2 src = im->source;
        // A source without area stands for the whole image; if the image itself has no size,
        // nothing is emitted and the division below is not reached.
        if (src.size.x <= 0 || src.size.y <= 0) src = Rect2({0, 0}, im->image->size());
        if (src.size.x <= 0 || src.size.y <= 0) continue;
        SceneItem it;
        it.kind = SceneItem::Kind::image;
        it.image = im->image.get();
        it.source = src;
        // Maps source pixels onto the rect. A source starting at x 20 and 100 wide, drawn into a
        // rect at x 5 and 50 wide, sends pixel 20 to 5 and pixel 120 to 55.
        it.xform =
            snapped(T * Transform2D::translation(im->rect.position) *
                    Transform2D::scaling({im->rect.size.x / src.size.x, im->rect.size.y / src.size.y}) *
                    Transform2D::translation(-src.position));
        if (!usable(it.xform)) continue;
        it.modulate = st.m * im->modulate;
        it.bounds = transformed_bounds(it.xform, src);
        apply_clip(it, st);
        out.push_back(std::move(it));
      } else if (const auto* tp = std::get_if<draw::TexturedPolygon>(&cmd)) {
        SceneItem it;
        it.kind = SceneItem::Kind::triangles;
        it.image = tp->image.get();
        Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
        std::vector<Vec2> pts(tp->points.size());
        for (size_t i = 0; i < pts.size(); ++i) {
          pts[i] = T.xform(tp->points[i]);
          lo = {std::min(lo.x, pts[i].x), std::min(lo.y, pts[i].y)};
          hi = {std::max(hi.x, pts[i].x), std::max(hi.y, pts[i].y)};
        }
        // A fan around the first point: five points give (0,1,2), (0,2,3) and (0,3,4), and fewer
        // than three give nothing. The uvs and colors must be as long as points, as they are read
        // with the same index. Positions and tint are baked into the vertices, so no transform is
        // set on the item.
        for (size_t i = 1; i + 1 < pts.size(); ++i) {
          for (size_t k : {size_t{0}, i, i + 1})
            it.verts.push_back({pts[k], tp->uvs[k], st.m * tp->colors[k]});
        }
        it.bounds = Rect2(lo, hi - lo);
        apply_clip(it, st);
        out.push_back(std::move(it));
      } else if (const auto* cd = std::get_if<draw::Cached>(&cmd)) {
        emit_cached(c, cc, *cd, T, st, out);
      }
    }
    // Sub-pictures this control no longer draws are let go.
    for (auto it = cc.subpictures.begin(); it != cc.subpictures.end();) {
      it = it->second.used ? std::next(it) : cc.subpictures.erase(it);
    }
  }

  // Draws a sub-picture that is painted once under a key and then placed as an image, either from
  // the process-wide cache or from this control's own.
  void emit_cached(Control& c, ControlCache& cc, const draw::Cached& cd, const Transform2D& T,
                   const State& st, std::vector<SceneItem>& out) {
    const Transform2D place = T * cd.where;
    if (!usable(place)) return;
    if (outside_clip(st, transformed_bounds(place, cd.bounds))) {
      // Out of view but still drawn by the control, so its picture survives the sweep and need not
      // be painted again on scrolling back.
      if (auto kept = cc.subpictures.find(cd.key); kept != cc.subpictures.end()) kept->second.used = true;
      return;
    }
    const float need = axis_scale(place);
    const SubPicture* pic = nullptr;
    std::shared_ptr<const SubPicture> shared;
    // Paints through a list of its own with an identity transform, so the pixels do not depend on
    // where the picture is placed, just on its scale. That is what lets different controls share
    // it.
    auto paint = [&](SubPicture& sp) {
      const float scale = fit_scale(cd.bounds, bucket_scale(base, need));
      DrawList sub;
      {
        Canvas canvas(sub);
        cd.paint(canvas);
      }
      Vec2 origin;
      sp.image = rasterize(sub, 0, sub.size(), Transform2D(), cd.bounds, scale, &origin);
      sp.origin = origin;
      sp.scale = scale;
      sp.base = base;
      render_stats().rasterizations++;
      render_stats().rasterized.push_back(c.instance_id());
    };
    if (cd.scope == draw::CacheScope::shared) {
      shared = SharedPictureCache::get().find(cd.key, need, base);
      if (!shared) {
        auto fresh = std::make_shared<SubPicture>();
        paint(*fresh);
        shared = fresh;
        SharedPictureCache::get().put(cd.key, shared);
      }
      pic = shared.get();
    } else {
      SubPicture& sp = cc.subpictures[cd.key];
      if (sp.scale <= 0 || !bucket_fits(sp.scale, need) || sp.base != base) paint(sp);
      sp.used = true;
      pic = &sp;
    }
    if (!pic || pic->image.empty()) return;
    SceneItem it;
    it.kind = SceneItem::Kind::image;
    it.image = &pic->image;
    // Shares ownership of the whole SubPicture while pointing at its image, so the cache may evict
    // the entry while a scene is still using it.
    if (shared) it.keep = std::shared_ptr<const Image>(shared, &shared->image);
    it.source = Rect2({0, 0}, pic->image.size());
    const Transform2D xform = place * Transform2D::scaling({1 / pic->scale, 1 / pic->scale}) *
                              Transform2D::translation(pic->origin);
    // An exact picture keeps its fractional position, which allows smooth movement where snapping
    // would step pixel by pixel.
    it.xform = cd.exact ? xform : snapped(xform);
    it.modulate = st.m * cd.modulate;
    it.bounds = transformed_bounds(it.xform, it.source);
    apply_clip(it, st);
    out.push_back(std::move(it));
  }

  // Emits the group's contents into an item list of their own, sizes a target around what is
  // visible, and places that target as one picture.
  void emit_group(Entry& e, std::vector<SceneItem>& out) {
    ControlCache& cc = control_cache(*e.c);
    if (!cc.group) cc.group = std::make_unique<SceneGroup>();
    SceneGroup& g = *cc.group;
    std::vector<SceneItem> items;
    emit_ctx(*e.sub, items);
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const SceneItem& it : items) {
      const Rect2 b = clipped_bounds(it);
      if (b.size.x <= 0 || b.size.y <= 0) continue;
      lo = {std::min(lo.x, b.position.x), std::min(lo.y, b.position.y)};
      hi = {std::max(hi.x, b.end().x), std::max(hi.y, b.end().y)};
    }
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    // Flooring keeps the shift to whole pixels, so snapped contents stay on the pixel grid.
    // Contents spanning 3.2 to 10.5 give an origin of 3 and a size of 11 - 3 = 8.
    const Vec2 p0{std::floor(lo.x), std::floor(lo.y)};
    Vec2i size{static_cast<int>(std::ceil(hi.x) - p0.x), static_cast<int>(std::ceil(hi.y) - p0.y)};
    if (size.x > MAX_CACHE_SIDE || size.y > MAX_CACHE_SIDE) {
      fit_scale(Rect2(0, 0, static_cast<float>(size.x), static_cast<float>(size.y)), 1);  // warns
      // Contents beyond the limit are cut off at the right and bottom; the scale stays as it was.
      size = {std::min(size.x, MAX_CACHE_SIDE), std::min(size.y, MAX_CACHE_SIDE)};
    }
    for (SceneItem& it : items) shift_item(it, -p0);
    g.items = std::move(items);
    g.size = size;
    g.hash = hash_items(size, g.items);

    SceneItem it;
    it.kind = SceneItem::Kind::group;
    it.group = &g;
    it.source = Rect2(0, 0, static_cast<float>(size.x), static_cast<float>(size.y));
    // Translating by p0 undoes the shift applied to the items above, then the group scale is
    // divided out.
    it.xform =
        snapped(e.st.T * Transform2D::scaling({1 / e.scale, 1 / e.scale}) * Transform2D::translation(p0));
    it.modulate = e.st.m;
    it.bounds = transformed_bounds(it.xform, it.source);
    it.pixel_exact = is_pixel_exact(it.xform);
    apply_clip(it, e.st);
    out.push_back(std::move(it));
  }

  void emit_clip(Entry& e, std::vector<SceneItem>& out) {
    ControlCache& cc = control_cache(*e.c);
    if (!cc.clip) cc.clip = std::make_unique<SceneGroup>();
    SceneGroup& g = *cc.clip;
    // The target covers exactly the control's rect, with the control's origin at pixel (0, 0). Its
    // edges therefore do the clipping, and the items need no shift as they do in emit_group().
    const Vec2 sz = e.c->get_size() * e.scale;
    const Vec2i size{static_cast<int>(std::ceil(sz.x)), static_cast<int>(std::ceil(sz.y))};
    if (size.x <= 0 || size.y <= 0) return;
    std::vector<SceneItem> items;
    emit_ctx(*e.sub, items);
    if (items.empty()) return;
    g.items = std::move(items);
    g.size = size;
    g.hash = hash_items(size, g.items);
    SceneItem it;
    it.kind = SceneItem::Kind::group;
    it.group = &g;
    it.source = Rect2(0, 0, static_cast<float>(size.x), static_cast<float>(size.y));
    it.xform = snapped(e.st.T * Transform2D::scaling({1 / e.scale, 1 / e.scale}));
    it.bounds = transformed_bounds(it.xform, it.source);
    it.pixel_exact = is_pixel_exact(it.xform);
    apply_clip(it, e.st);
    out.push_back(std::move(it));
  }
};

// Lists controls in the order emit_ctx() would draw them, without recording or painting. A group's
// control appears once, through the own entry in its sub-context; a rotated clip's control has its
// own entry in the outer context.
void flatten(Ctx& ctx, std::vector<Control*>& out) {
  sort_entries(ctx);
  for (Entry& e : ctx.entries) {
    if (e.kind == Entry::Kind::own) {
      out.push_back(e.c);
    } else {
      flatten(*e.sub, out);
    }
  }
}

}  // namespace

// --- Public pieces -------------------------------------------------------------------------------------

RenderStats& render_stats() {
  static RenderStats stats;
  return stats;
}

bool RenderStats::rasterized_control(const Control* c) const {
  return c && std::find(rasterized.begin(), rasterized.end(), c->instance_id()) != rasterized.end();
}

float bucket_scale(float base, float need) {
  if (!(base > 0) || !std::isfinite(base)) base = 1;
  if (!(need > 0) || !std::isfinite(need)) return base;
  // Works in half powers of two: base 1 and need 1.2 give log2 x 2 = 0.53, rounded up to 1, so a
  // scale of 1.414. The small subtraction keeps rounding noise on an exact step from choosing the
  // next one up.
  const float k = std::ceil(std::log2(need / base) * 2.0f - 1e-4f);
  return base * std::pow(kSqrt2, k);
}

bool bucket_fits(float cached, float need) {
  // The accepted range is wider than one bucket step, which stops a need hovering around a
  // boundary from repainting back and forth: a picture at 1.0 serves needs from 0.5 to 1.0. A
  // scale of 0 does not fit anything.
  return cached > 0 && need > 0 && cached >= need * (1 - 1e-5f) && cached <= 2 * need * (1 + 1e-5f);
}

Transform2D fit_page_transform(Vec2 size) {
  if (!(size.x > 0) || !(size.y > 0)) return Transform2D();
  // The tighter side sets the factor: 1280 x 800 gives f = 1 and an origin of (0, 40), leaving
  // equal bands above and below. An empty size yields the identity.
  const float f = std::min(size.x / PAGE_SIZE.x, size.y / PAGE_SIZE.y);
  const Vec2 origin = (size - PAGE_SIZE * f) * 0.5f;
  return Transform2D::translation(origin) * Transform2D::scaling({f, f});
}

ControlCache& control_cache(Control& c) {
  auto& data = c.render_data();
  // The cast gives null both for a control without data and for data of another type; in either
  // case a fresh cache takes its place.
  if (auto* cc = dynamic_cast<ControlCache*>(data.get())) return *cc;
  auto fresh = std::make_unique<ControlCache>();
  ControlCache& ref = *fresh;
  data = std::move(fresh);
  return ref;
}

Image rasterize(const DrawList& list, size_t first, size_t last, const Transform2D& start,
                const Rect2& bounds, float scale, Vec2* origin) {
  // Rounds outwards on the scaled grid so that partly covered edge pixels are kept: x from 2.3 to
  // 7.1 at scale 2 is 4.6 to 14.2, so the surface spans 4..15 and is 11 wide. The origin handed
  // back is in those scaled pixels and not in local units, and callers divide by the scale when
  // placing the picture.
  const float x0 = std::floor(bounds.position.x * scale), y0 = std::floor(bounds.position.y * scale);
  const float x1 = std::ceil(bounds.end().x * scale), y1 = std::ceil(bounds.end().y * scale);
  const int w = std::clamp(static_cast<int>(x1 - x0), 0, MAX_CACHE_SIDE);
  const int h = std::clamp(static_cast<int>(y1 - y0), 0, MAX_CACHE_SIDE);
  if (origin) *origin = {x0, y0};
  Image img(w, h);
  if (img.empty()) return img;
  cairo_t* cr = cairo_create(img.surface());
  // Curves are flattened to within a quarter pixel: the ink strokes look the same, and
  // a detailed picture's first draw costs a sixth less than at cairo's default tenth of a pixel.
  cairo_set_tolerance(cr, 0.25);
  // Cairo applies the most recent call to a point first, so a point is scaled and then moved by
  // the origin. Swapping the two calls would scale the offset too.
  cairo_translate(cr, -x0, -y0);
  cairo_scale(cr, scale, scale);
  raster_commands(cr, list, first, last, start);
  // A cairo error is logged and the image is returned as far as it got.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    log_warning("Renderer: cairo drawing failed ({})", cairo_status_to_string(cairo_status(cr)));
  }
  cairo_destroy(cr);
  img.mark_dirty();
  return img;
}

SceneGroup::~SceneGroup() {
  // A texture from another renderer epoch is left alone: SDL frees a renderer's textures together
  // with it, so destroying one again would touch a dead handle.
  if (gpu && gpu_epoch == renderer_epoch()) SDL_DestroyTexture(gpu);
}

// The Builder has to outlive the loop because it owns the contexts the Emitter reads. The finished
// items refer to the caches and not to the Builder.
Scene build_scene(Node* root, const Transform2D& canvas, Vec2i size) {
  Builder b(canvas, size);
  b.collect(root);
  Scene scene;
  scene.size = size;
  Emitter em{b.base(), size};
  for (LayerCtx& l : b.layers()) em.emit_ctx(*l.ctx, scene.items);
  return scene;
}

// Uses the same walk as drawing, so controls that are hidden, scaled to nothing or below an empty
// scissor are missing here too.
std::vector<Control*> controls_in_draw_order(SceneTree& tree) {
  Builder b(Transform2D(), {0, 0});
  b.collect(tree.root());
  std::vector<Control*> out;
  for (LayerCtx& l : b.layers()) flatten(*l.ctx, out);
  return out;
}

CanvasLayer* top_layer(SceneTree* tree) {
  if (!tree || !tree->root()) return nullptr;
  static constexpr const char* kName = "__top_layer";
  if (Node* n = tree->root()->find_child(kName, false)) {
    if (auto* l = n->as<CanvasLayer>()) return l;
  }
  return tree->root()->make_child<CanvasLayer>(kName, TOP_LAYER);
}

Image render_to_image(Node* node, Vec2i size) {
  return render_to_image(node, size,
                         fit_page_transform({static_cast<float>(size.x), static_cast<float>(size.y)}));
}

Image render_to_image(Node* node, Vec2i size, const Transform2D& canvas_transform) {
  render_stats().reset();
  Image img(size.x, size.y);
  if (img.empty()) return img;
  // Must come before build_scene(), which reads the positions and sizes that the layout settles.
  flush_container_layouts();
  const Scene scene = build_scene(node, canvas_transform, size);
  cairo_composite(scene, img, Color(0, 0, 0, 0));
  return img;
}

// --- Shared sub-pictures ---------------------------------------------------------------------------

SharedPictureCache& SharedPictureCache::get() {
  static SharedPictureCache cache;
  return cache;
}

// A key may hold several pictures at different scales, so the match also needs the same base and a
// fitting scale. A hit moves to the front of the list, which makes the back the least recently
// used.
std::shared_ptr<const SubPicture> SharedPictureCache::find(const std::string& key, float need, float base) {
  auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  for (auto it : found->second) {
    if (it->pic->base == base && bucket_fits(it->pic->scale, need)) {
      lru_.splice(lru_.begin(), lru_, it);  // iterators stay valid
      return it->pic;
    }
  }
  return nullptr;
}

void SharedPictureCache::put(const std::string& key, std::shared_ptr<const SubPicture> pic) {
  // The size is taken before `pic` is moved into the list, and stored with the entry so that
  // trim() subtracts the same amount that was added.
  const size_t bytes =
      static_cast<size_t>(std::max(0, pic->image.stride())) * std::max(0, pic->image.height());
  lru_.push_front({key, std::move(pic), bytes});
  // Adds to what the key already has; pictures of the same key at other scales stay until they age
  // out.
  index_[key].push_back(lru_.begin());
  bytes_ += bytes;
  trim();
}

void SharedPictureCache::set_budget(size_t bytes) {
  budget_ = bytes;
  trim();
}

void SharedPictureCache::clear() {
  lru_.clear();
  index_.clear();
  bytes_ = 0;
}

// Drops entries from the least recently used end. With a budget of 100 and entries of 50 (newest)
// and 60, the 60 goes and 50 remain; a lone entry of 150 is kept.
void SharedPictureCache::trim() {
  // The newest entry always stays, even when it alone exceeds the budget.
  while (bytes_ > budget_ && lru_.size() > 1) {
    auto last = std::prev(lru_.end());
    // The index entry goes before the list node, because the key is read from that node and the
    // index would otherwise hold an iterator to a freed one.
    auto& same_key = index_[last->key];
    same_key.erase(std::find(same_key.begin(), same_key.end(), last));
    if (same_key.empty()) index_.erase(last->key);
    bytes_ -= last->bytes;
    lru_.erase(last);
  }
}

}  // namespace qv

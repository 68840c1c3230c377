#pragma once
// Internal to the renderer: the per-control caches, the shared sub-picture LRU and the scene (the
// list of items one frame composites). Both compositors (gpu_compositor, cairo_compositor) draw
// the same scene.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/control.h"
#include "platform/draw_list.h"
#include "platform/geometry.h"
#include "platform/image.h"

struct SDL_Texture;

namespace qv {

struct SceneGroup;

struct SceneVertex {
  Vec2 pos;     // target pixels
  Vec2 uv;      // 0..1 over the image
  Color color;  // straight, modulate included
};

struct SceneItem {
  enum class Kind : uint8_t { image, triangles, group };
  Kind kind = Kind::image;
  const Image* image = nullptr;       // image and triangles
  std::shared_ptr<const Image> keep;  // holds shared images alive through the frame
  Rect2 source;                       // image: pixel region
  Transform2D xform;                  // image, group: source pixels -> target pixels
  Color modulate{1, 1, 1, 1};         // image, group: straight
  std::vector<SceneVertex> verts;     // triangles (a list of three per triangle)
  SceneGroup* group = nullptr;        // group: owned by its control's cache
  bool clip = false;
  Rect2i scissor;  // target pixels, when clip
  Rect2 bounds;    // what it covers, target pixels
  // Whole source pixels onto whole target pixels, from a picture drawn nowhere else this frame:
  // nearest sampling gives the same pixels as bilinear, for less work.
  bool pixel_exact = false;
};

// A render group or a rotated clip: items composited into an offscreen target, then placed.
struct SceneGroup {
  Vec2i size;
  std::vector<SceneItem> items;
  uint64_t hash = 0;  // of size and items: an unchanged hash reuses the target
  // Cairo path.
  Image cpu;
  uint64_t cpu_hash = 0;
  // GPU path.
  SDL_Texture* gpu = nullptr;
  uint64_t gpu_epoch = 0;
  uint64_t gpu_hash = 0;
  Vec2i gpu_size;

  SceneGroup() = default;
  SceneGroup(const SceneGroup&) = delete;
  SceneGroup& operator=(const SceneGroup&) = delete;
  ~SceneGroup();
};

struct Scene {
  Vec2i size;
  std::vector<SceneItem> items;
};

// One raster layer of a control: a run of vector commands [first, last) of its draw list.
struct RasterLayer {
  size_t first = 0, last = 0;
  Transform2D start;  // drawing transform at `first`
  Image image;
  float scale = 0;     // pixels per local unit it was painted at (0: not painted)
  float base = 0;      // page scale at the time
  Vec2 origin;         // pixel (0, 0) in surface pixels of the local origin * scale (integer)
  bool empty = false;  // nothing to paint (no ink)
  Rect2 ink;           // local units, measured at ink_scale (0: not measured)
  float ink_scale = 0;
};

struct SubPicture {
  Image image;
  float scale = 0;
  float base = 0;
  Vec2 origin;
  bool used = false;
};

// A control's picture in order: raster layers and separate items.
struct Piece {
  bool layer = true;
  size_t index = 0;       // into layers, or into the draw list (a separate command)
  Transform2D transform;  // separate command: the drawing transform in force
};

// What the renderer keeps per control (in Control::render_data()).
struct ControlCache : ControlRenderData {
  uint64_t recorded_version = 0;
  DrawList list;
  std::vector<Piece> pieces;
  std::vector<RasterLayer> layers;  // one per run of vector commands
  std::map<std::string, SubPicture> subpictures;
  std::unique_ptr<SceneGroup> group;  // as a render group
  float group_scale = 0, group_base = 0;
  std::unique_ptr<SceneGroup> clip;  // as a rotated clip of its children
  float clip_scale = 0, clip_base = 0;
};
ControlCache& control_cache(Control& c);

// Builds the scene of `root`'s subtree through `canvas` (page units -> target pixels) for a target
// of `size` pixels, recording and rasterising what changed. Counts into render_stats().
Scene build_scene(Node* root, const Transform2D& canvas, Vec2i size);

// Paints a draw-list run or a sub-picture at `scale` into a new surface covering `bounds`
// (local units); `origin` receives the surface's pixel offset.
Image rasterize(const DrawList& list, size_t first, size_t last, const Transform2D& start,
                const Rect2& bounds, float scale, Vec2* origin);

// Largest texture side a cache may have.
inline constexpr int MAX_CACHE_SIDE = 16384;

// Shared sub-pictures, least recently used out first past 64 MB.
class SharedPictureCache {
 public:
  static SharedPictureCache& get();
  // A fitting picture for `key` at `need` (base = page scale), or nullptr.
  std::shared_ptr<const SubPicture> find(const std::string& key, float need, float base);
  void put(const std::string& key, std::shared_ptr<const SubPicture> pic);
  size_t bytes() const { return bytes_; }
  size_t budget() const { return budget_; }
  void set_budget(size_t bytes);
  void clear();

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<const SubPicture> pic;
    size_t bytes;
  };
  void trim();
  std::list<Entry> lru_;  // most recent first
  std::unordered_map<std::string, std::vector<std::list<Entry>::iterator>> index_;
  size_t bytes_ = 0;
  size_t budget_ = 64u << 20;
};

}  // namespace qv

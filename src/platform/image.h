#pragma once
// Image: a picture in CPU memory as premultiplied ARGB32 (cairo's image format: native-endian
// packed 0xAARRGGBB words), with a texture made lazily for the window's renderer. Loaded from and
// saved to PNG; cropped. Shared as std::shared_ptr<const Image>; the pixels may change through a
// non-const handle (mark_dirty() then re-uploads the texture).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/geometry.h"

typedef struct _cairo_surface cairo_surface_t;  // NOLINT(modernize-use-using): matches cairo.h
struct SDL_Texture;
struct SDL_Renderer;

namespace qv {

struct Vec2i {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const Vec2i&) const = default;
};

struct Rect2i {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr bool empty() const { return w <= 0 || h <= 0; }
  constexpr bool operator==(const Rect2i&) const = default;
  // The overlap; empty when none.
  Rect2i intersection(const Rect2i& o) const;
};

class Image {
 public:
  // An empty image (0 x 0).
  Image() = default;
  // A transparent image; sizes <= 0 (or too big for cairo) give an empty image.
  Image(int width, int height);
  // Takes ownership of an ARGB32 cairo surface (a null or failed surface gives an empty image).
  static Image adopt(cairo_surface_t* surface);
  ~Image();
  Image(Image&& o) noexcept;
  Image& operator=(Image&& o) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  Image clone() const;

  // A missing or corrupt file gives an empty image and a warning naming the path.
  static Image load_png(const std::string& path);
  static std::shared_ptr<const Image> load_png_shared(const std::string& path);
  // False (with a warning) when the image is empty or the file cannot be written.
  bool save_png(const std::string& path) const;

  bool empty() const { return width_ <= 0 || height_ <= 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  int stride() const { return stride_; }  // bytes per row

  // Row-major premultiplied pixels (stride() bytes per row); nullptr when empty.
  const uint8_t* data() const;
  uint8_t* data();
  // One pixel as a straight (not premultiplied) colour; transparent outside the image.
  Color get_pixel(int x, int y) const;
  // Writes a straight colour (premultiplied on the way in).
  void set_pixel(int x, int y, const Color& c);
  void fill(const Color& c);
  // The region clipped to the image; empty when nothing remains.
  Image crop(const Rect2i& region) const;

  // The cairo surface (nullptr when empty). Drawing into it must be followed by mark_dirty().
  cairo_surface_t* surface() const { return surface_; }
  void mark_dirty();
  // Unique across every image of the process and every change: (image, version) names pixels.
  uint64_t version() const { return version_; }

  // The texture for `renderer`, uploaded when missing or stale; nullptr when empty or on failure.
  // `uploaded` is set when this call uploaded. Textures die with their renderer.
  SDL_Texture* texture(SDL_Renderer* renderer, bool* uploaded = nullptr) const;

 private:
  void release();
  static uint64_t next_version();

  cairo_surface_t* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  uint64_t version_ = next_version();
  mutable SDL_Texture* texture_ = nullptr;
  mutable uint64_t texture_epoch_ = 0;    // renderer generation the texture belongs to
  mutable uint64_t texture_version_ = 0;  // pixel version it holds
};

// Renderer generations: textures made under an older one were freed with their renderer.
uint64_t renderer_epoch();
// The current renderer and its generation (set by the window; nullptr without one).
SDL_Renderer* current_renderer();
void set_current_renderer(SDL_Renderer* renderer);

}  // namespace qv

/*
 * Keeps pixels in a cairo ARGB32 surface and mirrors them into an SDL texture on demand.
 * mark_dirty() and moves stamp the image with a fresh number from one process-wide counter, and
 * texture() uploads only when that number differs from the one last uploaded. The renderer epoch
 * tells whether a cached texture handle still belongs to the current renderer. Code that writes
 * pixels directly must call mark_dirty() afterwards, or the texture keeps showing the old picture.
 */
#include "platform/image.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log.h"

namespace qv {

namespace {
// Starts at 1, while an image's texture_epoch_ starts at 0, so an unset epoch matches no renderer.
uint64_t g_epoch = 1;
SDL_Renderer* g_renderer = nullptr;

uint8_t to_byte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

uint64_t renderer_epoch() {
  return g_epoch;
}
SDL_Renderer* current_renderer() {
  return g_renderer;
}
// Setting the same renderer again changes nothing, so cached textures stay valid. Any other value,
// null included, starts a new epoch.
void set_current_renderer(SDL_Renderer* renderer) {
  if (renderer == g_renderer) return;
  g_renderer = renderer;
  ++g_epoch;  // every texture of the old renderer is gone with it
}

// {0, 0, 10, 10} and {6, 4, 10, 10} overlap in {6, 4, 4, 6}. Rectangles that only share an edge
// have x1 == x0 or y1 == y0 and give the empty result.
Rect2i Rect2i::intersection(const Rect2i& o) const {
  const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Image::Image(int width, int height) {
  if (width <= 0 || height <= 0) return;
  *this = adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

// Ownership passes on failure too: a rejected surface is destroyed here, so the caller must not
// use or destroy it afterwards.
Image Image::adopt(cairo_surface_t* surface) {
  Image img;
  if (!surface) return img;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    cairo_surface_destroy(surface);
    return img;
  }
  img.surface_ = surface;
  img.width_ = cairo_image_surface_get_width(surface);
  img.height_ = cairo_image_surface_get_height(surface);
  img.stride_ = cairo_image_surface_get_stride(surface);
  if (img.width_ <= 0 || img.height_ <= 0) img.release();
  return img;
}

Image::~Image() {
  release();
}

// The texture is destroyed only within its own epoch; an older one was already freed with its
// renderer. All fields are reset, so a second call does nothing.
void Image::release() {
  if (texture_ && texture_epoch_ == g_epoch) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = nullptr;
  width_ = height_ = stride_ = 0;
}

Image::Image(Image&& o) noexcept {
  *this = std::move(o);
}

Image& Image::operator=(Image&& o) noexcept {
  if (this == &o) return *this;
  release();
  surface_ = std::exchange(o.surface_, nullptr);
  width_ = std::exchange(o.width_, 0);
  height_ = std::exchange(o.height_, 0);
  stride_ = std::exchange(o.stride_, 0);
  version_ = next_version();
  texture_ = std::exchange(o.texture_, nullptr);
  texture_epoch_ = o.texture_epoch_;
  // A texture that was current in the source is marked current under the new version, so moving an
  // image costs no upload. A stale one gets 0, which no version equals, and is uploaded on next
  // use.
  texture_version_ = o.texture_version_ == o.version_ ? version_ : 0;
  return *this;
}

Image Image::clone() const {
  if (empty()) return {};
  Image out(width_, height_);
  if (out.empty()) return out;
  // Cairo may hold pending drawing; the flush completes it before the raw bytes are read.
  cairo_surface_flush(surface_);
  std::memcpy(out.data(), data(), static_cast<size_t>(stride_) * height_);
  out.mark_dirty();
  return out;
}

Image Image::load_png(const std::string& path) {
  // Cairo reports failure through the status of the returned surface, not a null pointer, so even
  // a failed surface is destroyed.
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    log_warning("Image: cannot load PNG '{}' ({})", path, cairo_status_to_string(cairo_surface_status(s)));
    cairo_surface_destroy(s);
    return {};
  }
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
    // RGB24 and grey PNGs come in other formats: paint them into ARGB32.
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    Image img(w, h);
    if (!img.empty()) {
      cairo_t* cr = cairo_create(img.surface());
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
      img.mark_dirty();
    }
    cairo_surface_destroy(s);
    if (img.empty()) log_warning("Image: cannot load PNG '{}'", path);
    return img;
  }
  // adopt() now owns the surface, so this path has no destroy call.
  Image img = adopt(s);
  if (img.empty()) log_warning("Image: cannot load PNG '{}'", path);
  return img;
}

// The pointer itself is never null; a failed load shares an empty image, so callers test empty().
std::shared_ptr<const Image> Image::load_png_shared(const std::string& path) {
  return std::make_shared<const Image>(load_png(path));
}

bool Image::save_png(const std::string& path) const {
  if (empty()) {
    log_warning("Image: nothing to save to '{}'", path);
    return false;
  }
  cairo_surface_flush(surface_);
  const cairo_status_t st = cairo_surface_write_to_png(surface_, path.c_str());
  if (st != CAIRO_STATUS_SUCCESS) {
    log_warning("Image: cannot write PNG '{}' ({})", path, cairo_status_to_string(st));
    return false;
  }
  return true;
}

const uint8_t* Image::data() const {
  return surface_ ? cairo_image_surface_get_data(surface_) : nullptr;
}
uint8_t* Image::data() {
  return surface_ ? cairo_image_surface_get_data(surface_) : nullptr;
}

Color Image::get_pixel(int x, int y) const {
  if (empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  cairo_surface_flush(surface_);
  uint32_t px;
  std::memcpy(&px, data() + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * 4, 4);
  const float a = static_cast<float>(px >> 24) / 255.0f;
  // Returning here also keeps the channel function below from dividing by zero.
  if (a <= 0) return {0, 0, 0, 0};
  // Undoes the premultiplication: the word 0x80400000 has alpha 128 and red 64, so red comes back
  // as 64 / 128 = 0.5. The cap at 1 covers a channel stored larger than its alpha.
  auto ch = [&](int shift) { return std::min(1.0f, static_cast<float>((px >> shift) & 0xff) / 255.0f / a); };
  return {ch(16), ch(8), ch(0), a};
}

// Points outside the image are ignored. Opaque-red input at alpha 0.5 is stored as 0x80800000.
// Many calls in a row still lead to a single upload, at the next texture().
void Image::set_pixel(int x, int y, const Color& c) {
  if (empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  cairo_surface_flush(surface_);
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  const uint32_t px = static_cast<uint32_t>(to_byte(a)) << 24 |
                      static_cast<uint32_t>(to_byte(c.r * a)) << 16 |
                      static_cast<uint32_t>(to_byte(c.g * a)) << 8 | static_cast<uint32_t>(to_byte(c.b * a));
  std::memcpy(data() + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * 4, &px, 4);
  mark_dirty();
}

void Image::fill(const Color& c) {
  if (empty()) return;
  cairo_t* cr = cairo_create(surface_);
  // SOURCE replaces the old pixels; the default operator would blend a translucent colour over
  // them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  cairo_paint(cr);
  cairo_destroy(cr);
  mark_dirty();
}

Image Image::crop(const Rect2i& region) const {
  if (empty()) return {};
  const Rect2i r = region.intersection({0, 0, width_, height_});
  if (r.empty()) return {};
  Image out(r.w, r.h);
  if (out.empty()) return out;
  cairo_surface_flush(surface_);
  // The two surfaces can have different strides, so rows are copied one by one. On a 16 x 16
  // image, the region {-5, 0, 20, 10} is first cut to {0, 0, 15, 10}, which makes 60 bytes a row.
  for (int row = 0; row < r.h; ++row) {
    std::memcpy(out.data() + static_cast<size_t>(row) * out.stride_,
                data() + static_cast<size_t>(r.y + row) * stride_ + static_cast<size_t>(r.x) * 4,
                static_cast<size_t>(r.w) * 4);
  }
  out.mark_dirty();
  return out;
}

void Image::mark_dirty() {
  if (surface_) cairo_surface_mark_dirty(surface_);
  version_ = next_version();
}

// The first number handed out is 1, which leaves 0 free to mean that a texture holds no version
// yet.
uint64_t Image::next_version() {
  static uint64_t counter = 0;
  return ++counter;
}

SDL_Texture* Image::texture(SDL_Renderer* renderer, bool* uploaded) const {
  if (uploaded) *uploaded = false;
  if (empty() || !renderer) return nullptr;
  if (texture_ && texture_epoch_ != g_epoch) texture_ = nullptr;  // freed with its renderer
  if (texture_) {
    // SDL textures cannot be resized, so one of another size is replaced.
    int w = 0, h = 0;
    SDL_QueryTexture(texture_, nullptr, nullptr, &w, &h);
    if (w != width_ || h != height_) {
      SDL_DestroyTexture(texture_);
      texture_ = nullptr;
    }
  }
  if (!texture_) {
    // Cairo's ARGB32 and SDL's ARGB8888 are both native-endian packed ARGB words: no conversion.
    texture_ =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!texture_) return nullptr;
    texture_epoch_ = g_epoch;
    // Forces the upload below, since a new texture has no defined contents.
    texture_version_ = 0;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  }
  if (texture_version_ != version_) {
    cairo_surface_flush(surface_);
    SDL_UpdateTexture(texture_, nullptr, data(), stride_);
    texture_version_ = version_;
    if (uploaded) *uploaded = true;
  }
  return texture_;
}

}  // namespace qv

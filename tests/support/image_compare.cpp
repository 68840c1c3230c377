/*
 * Renders nodes to PNG and compares two images with a tolerance, so that small rasterisation
 * differences do not fail a test. The comparison flattens both images over an opaque paper colour,
 * averages them in 4x4 blocks and judges the block differences by their mean and their maximum.
 * Pictures go to one output directory, which is created on demand each time a path is built.
 */
#include "image_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene_tree.h"
#include "platform/window.h"

namespace qv::test {

namespace {

// Red, green, blue on the 0..255 scale, matching the order and scale of the unpacked pixel
// channels.
constexpr float kPaper[3] = {0xf3, 0xf0, 0xe7};

// Flattened over paper and box-downscaled by 4: three floats per output pixel.
std::vector<float> flatten_down(const Image& img, int& w, int& h) {
  // Rounds up so that leftover edge pixels get their own cell: a width of 10 gives 3 cells, the
  // last averaging 2 columns. Hence the per-cell counts instead of a fixed 16.
  w = (img.width() + 3) / 4;
  h = (img.height() + 3) / 4;
  std::vector<float> out(static_cast<size_t>(w) * h * 3, 0.0f);
  std::vector<int> counts(static_cast<size_t>(w) * h, 0);
  const uint8_t* data = img.data();
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      uint32_t px;
      std::memcpy(&px, data + static_cast<size_t>(y) * img.stride() + static_cast<size_t>(x) * 4, 4);
      const float a = static_cast<float>(px >> 24) / 255.0f;
      const float c[3] = {static_cast<float>((px >> 16) & 0xff), static_cast<float>((px >> 8) & 0xff),
                          static_cast<float>(px & 0xff)};
      const size_t o = static_cast<size_t>(y / 4) * w + x / 4;
      // The colour already carries its alpha, so only the paper is scaled: alpha 128 with red 128
      // gives 128 + 243 * 127/255, about 249.
      for (int k = 0; k < 3; ++k)
        out[o * 3 + k] += c[k] + kPaper[k] * (1.0f - a);  // premultiplied over paper
      counts[o]++;
    }
  }
  for (size_t i = 0; i < counts.size(); ++i) {
    for (int k = 0; k < 3; ++k) out[i * 3 + k] /= static_cast<float>(std::max(1, counts[i]));
  }
  return out;
}

std::string out_path(const std::string& name) {
  return (std::filesystem::path(render_out_dir()) / (name + ".png")).string();
}

}  // namespace

// An unset or empty variable falls back to a directory relative to the working directory. A
// creation failure does not throw; the path is returned regardless.
std::string render_out_dir() {
  const char* env = std::getenv("QV_RENDER_OUT");
  std::filesystem::path dir = env && *env ? std::filesystem::path(env) : std::filesystem::path("render_out");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

ImageComparison compare_images(const Image& actual, const Image& expected, const std::string& name) {
  ImageComparison r;
  // Must come before the block loop, which indexes both results by one shared grid.
  if (actual.empty() || expected.empty() || actual.width() != expected.width() ||
      actual.height() != expected.height()) {
    r.message = "sizes differ: " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) +
                " vs " + std::to_string(expected.width()) + "x" + std::to_string(expected.height());
    if (!actual.empty()) actual.save_png(out_path(name + "_actual"));
    if (!expected.empty()) expected.save_png(out_path(name + "_expected"));
    return r;
  }
  int w = 0, h = 0;
  const std::vector<float> a = flatten_down(actual, w, h);
  const std::vector<float> e = flatten_down(expected, w, h);
  std::vector<float> diff(static_cast<size_t>(w) * h);
  double sum = 0;
  for (size_t i = 0; i < diff.size(); ++i) {
    float d = 0;
    // The worst channel counts, not the sum: differences of 3, 10 and 0 give 10.
    for (int k = 0; k < 3; ++k) d = std::max(d, std::fabs(a[i * 3 + k] - e[i * 3 + k]));
    diff[i] = d;
    sum += d;
    r.max = std::max(r.max, static_cast<double>(d));
  }
  r.mean = diff.empty() ? 0 : sum / static_cast<double>(diff.size());
  // The mean catches a faint shift everywhere, the maximum a small local error: one block off by
  // 41 fails however low the mean.
  r.pass = r.mean <= 1.5 && r.max <= 40.0;
  char buf[160];
  std::snprintf(buf, sizeof buf, "mean %.3f/255 (limit 1.5), max %.1f/255 (limit 40)", r.mean, r.max);
  r.message = buf;
  if (!r.pass) {
    actual.save_png(out_path(name + "_actual"));
    expected.save_png(out_path(name + "_expected"));
    // The difference, amplified 4x, on the downscaled grid.
    Image d(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Full red is reached at a difference of 63.75.
        const float v = std::min(1.0f, diff[static_cast<size_t>(y) * w + x] * 4.0f / 255.0f);
        d.set_pixel(x, y, Color(v, 0, 0, 1));
      }
    }
    d.save_png(out_path(name + "_diff"));
    r.message += "; pictures written to " + render_out_dir();
  }
  return r;
}

Image render_png(Node* node, Vec2i size, const std::string& name) {
  Image img = render_to_image(node, size);
  img.save_png(out_path(name));
  return img;
}

void set_virtual_window(Vec2i size) {
  Window& w = Window::get();
  w.set_virtual_size(size);
  // Runs after the resize, since the mapping is read back from the window.
  if (Input* input = Input::current()) {
    PointerMapping m;
    m.canvas_transform = w.get_canvas_transform();
    m.pixels_per_point = w.pixels_per_point();
    input->set_mapping(m);
  }
}

}  // namespace qv::test

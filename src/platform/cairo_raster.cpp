// Cairo rasterisation of draw lists and the cairo halves of compositing (images, textured triangles).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/cairo_draw.h"
#include "platform/canvas.h"

namespace qv {

namespace {

// One full turn in radians, which cairo_arc takes as the end angle when a whole circle is wanted.
constexpr double kTau = 2.0 * std::numbers::pi;

void set_color(cairo_t* cr, const Color& c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// These settings stay on the context after the stroke, so callers rely on the cairo_save and
// cairo_restore around each command to undo them. The width is in user units and is therefore
// scaled by the current transform.
void set_stroke(cairo_t* cr, float width, bool antialiased) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_antialias(cr, antialiased ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
}

// Replaces the current path, and an empty list leaves it empty. Closing matters for strokes: the
// ends then meet in a mitred join instead of two butt caps.
void path_points(cairo_t* cr, const std::vector<Vec2>& pts, bool closed) {
  cairo_new_path(cr);
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i == 0) {
      cairo_move_to(cr, pts[i].x, pts[i].y);
    } else {
      cairo_line_to(cr, pts[i].x, pts[i].y);
    }
  }
  if (closed) cairo_close_path(cr);
}

// Rounded rect with per-corner radii (top-left, top-right, bottom-right, bottom-left), shrunk
// together so neighbouring corners never overlap.
void rounded_rect(cairo_t* cr, const Rect2& r, std::array<float, 4> rad) {
  const double x = r.position.x, y = r.position.y, w = r.size.x, h = r.size.y;
  for (float& v : rad) v = std::max(0.0f, v);
  // One shared factor for all four corners keeps their proportions. With a width of 100 and top
  // radii of 80 and 40, the sum of 120 gives f = 100 / 120, so the arcs become about 66.7 and 33.3
  // and just touch.
  double f = 1.0;
  auto fit = [&](double a, double b, double side) {
    if (a + b > side && a + b > 0) f = std::min(f, side / (a + b));
  };
  fit(rad[0], rad[1], w);
  fit(rad[3], rad[2], w);
  fit(rad[0], rad[3], h);
  fit(rad[1], rad[2], h);
  const double tl = rad[0] * f, tr = rad[1] * f, br = rad[2] * f, bl = rad[3] * f;
  // Starts a new piece without a line from the previous point. It also keeps what is already in
  // the path, which lets draw_style_flat put two outlines in one path; callers that want just one
  // must call cairo_new_path first.
  cairo_new_sub_path(cr);
  if (tl + tr + br + bl <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  const double pi = std::numbers::pi;
  // The arcs run clockwise on screen from the top right corner, and cairo_arc adds the straight
  // side from the end of the one before. A zero radius leaves a plain corner point, so sharp and
  // round corners can be mixed.
  cairo_arc(cr, x + w - tr, y + tr, tr, -pi / 2, 0);
  cairo_arc(cr, x + w - br, y + h - br, br, 0, pi / 2);
  cairo_arc(cr, x + bl, y + h - bl, bl, pi / 2, pi);
  cairo_arc(cr, x + tl, y + tl, tl, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

// Reads one pixel as a native-endian 32-bit word with alpha in the top byte, which is cairo's
// ARGB32 layout. Coordinates are not checked here: sample clamps them and modulated_region tests
// them first. The memcpy avoids reading bytes through a pointer of another type.
uint32_t load_px(const uint8_t* data, int stride, int x, int y) {
  uint32_t v;
  std::memcpy(&v, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
  return v;
}

// Bilinear sample of premultiplied pixels at pixel-centre coordinates, clamped to the edges.
void sample(const Image& img, float fx, float fy, float out[4]) {
  const int w = img.width(), h = img.height();
  // Pixel centres lie at half coordinates, so 0.5 is taken off to get an index. For fx = 2.0 the
  // result is 1.5: columns 1 and 2 are mixed half and half. The image must not be empty, or the
  // upper clamp limit would fall below zero; the painters check that before they call.
  fx = std::clamp(fx - 0.5f, 0.0f, static_cast<float>(w - 1));
  fy = std::clamp(fy - 0.5f, 0.0f, static_cast<float>(h - 1));
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const float tx = fx - x0, ty = fy - y0;
  const uint32_t p[4] = {load_px(img.data(), img.stride(), x0, y0), load_px(img.data(), img.stride(), x1, y0),
                         load_px(img.data(), img.stride(), x0, y1),
                         load_px(img.data(), img.stride(), x1, y1)};
  const float wgt[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
  // The output order is a, r, g, b, still premultiplied and in the range 0 to 255. The callers'
  // factor arrays use the same order.
  for (int c = 0; c < 4; ++c) {
    const int shift = 24 - 8 * c;  // a, r, g, b
    float v = 0;
    for (int k = 0; k < 4; ++k) v += wgt[k] * static_cast<float>((p[k] >> shift) & 0xff);
    out[c] = v;
  }
}

// Rounds before clamping, so 127.5 becomes 128 and 255.4 stays at 255 instead of wrapping.
uint8_t clamp_byte(float v) {
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// A copy of a pixel region multiplied by the premultiplied modulate (r*a, g*a, b*a, a). Owned by
// the caller (cairo_surface_destroy).
cairo_surface_t* modulated_region(const Image& img, int x0, int y0, int w, int h, const Color& m) {
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // The failed surface is handed back as it is, since its data pointer can't be written to. The
  // caller still has to destroy it.
  if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) return out;
  uint8_t* dst = cairo_image_surface_get_data(out);
  const int dstride = cairo_image_surface_get_stride(out);
  const float ma = std::clamp(m.a, 0.0f, 1.0f);
  // Factors are 16.16 fixed point, so the pixel loop needs integer arithmetic only. For an alpha
  // of 0.5 the factor is 32768, and a pixel alpha of 255 gives (255 * 32768 + 32768) >> 16 = 128.
  // The largest product, 255 * 65536 + 32768, still fits in 32 bits.
  const uint32_t fa = static_cast<uint32_t>(std::lround(ma * 65536.0f));
  // The colour factors include the alpha because the pixels are premultiplied: fading a pixel must
  // scale its colour along with its alpha.
  const uint32_t fr = static_cast<uint32_t>(std::lround(std::clamp(m.r, 0.0f, 1.0f) * ma * 65536.0f));
  const uint32_t fg = static_cast<uint32_t>(std::lround(std::clamp(m.g, 0.0f, 1.0f) * ma * 65536.0f));
  const uint32_t fb = static_cast<uint32_t>(std::lround(std::clamp(m.b, 0.0f, 1.0f) * ma * 65536.0f));
  for (int y = 0; y < h; ++y) {
    const int sy = y0 + y;
    for (int x = 0; x < w; ++x) {
      const int sx = x0 + x;
      uint32_t v = 0;
      // Positions outside the image become transparent pixels instead of reads past its buffer.
      if (sx >= 0 && sy >= 0 && sx < img.width() && sy < img.height()) {
        const uint32_t p = load_px(img.data(), img.stride(), sx, sy);
        const uint32_t a = ((p >> 24) * fa + 32768) >> 16;
        const uint32_t r = (((p >> 16) & 0xff) * fr + 32768) >> 16;
        const uint32_t g = (((p >> 8) & 0xff) * fg + 32768) >> 16;
        const uint32_t b = ((p & 0xff) * fb + 32768) >> 16;
        // Premultiplied colour may not exceed alpha, so each channel is capped at the new alpha.
        v = a << 24 | std::min(r, a) << 16 | std::min(g, a) << 8 | std::min(b, a);
      }
      std::memcpy(dst + static_cast<size_t>(y) * dstride + static_cast<size_t>(x) * 4, &v, 4);
    }
  }
  // Cairo has to be told that the pixels were written directly, or it may go on using older
  // content.
  cairo_surface_mark_dirty(out);
  return out;
}

bool is_white(const Color& m) {
  return m.r >= 1.0f && m.g >= 1.0f && m.b >= 1.0f;
}

// Sets the image (or a modulated copy of the part of it that `region` needs) as the source, placed
// so image pixel (0, 0) lands on the current user origin. Returns the alpha still to apply with
// paint_with_alpha. `temp` receives a surface to destroy afterwards.
double set_image_source(cairo_t* cr, const Image& img, const Rect2& region, const Color& m,
                        cairo_surface_t** temp) {
  *temp = nullptr;
  // White changes no colour, so the image itself can be the source and the alpha is left to the
  // final paint. This saves a pixel copy for images that are merely faded.
  if (is_white(m)) {
    cairo_set_source_surface(cr, img.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    return std::clamp(m.a, 0.0f, 1.0f);
  }
  // One pixel of margin keeps bilinear filtering at the region's edge right.
  const int x0 = std::max(0, static_cast<int>(std::floor(region.position.x)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(region.position.y)) - 1);
  const int x1 = std::min(img.width(), static_cast<int>(std::ceil(region.end().x)) + 1);
  const int y1 = std::min(img.height(), static_cast<int>(std::ceil(region.end().y)) + 1);
  // The region misses the image. No source has been set at this point, so the caller must take 0
  // as a sign to skip the paint.
  if (x1 <= x0 || y1 <= y0) return 0;
  // Pending cairo drawing must reach the pixel buffer before modulated_region reads it directly.
  cairo_surface_flush(img.surface());
  *temp = modulated_region(img, x0, y0, x1 - x0, y1 - y0, m);
  // The copy begins at image pixel (x0, y0), so it is offset by that much to keep image
  // coordinates valid for the caller.
  cairo_set_source_surface(cr, *temp, x0, y0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  // The alpha is already multiplied into the copy, and applying it again would fade the image
  // twice.
  return 1.0;
}

void draw_image_cmd(cairo_t* cr, const draw::ImageRect& c) {
  const Image& img = *c.image;
  Rect2 src = c.source;
  // A source without area stands for the whole image.
  if (src.size.x <= 0 || src.size.y <= 0) src = Rect2({0, 0}, img.size());
  if (src.size.x <= 0 || src.size.y <= 0) return;
  // Read from right to left: move the source corner to the origin, scale, then move to the target.
  // For a 20x20 source at (10, 0) and a 40x40 target at (100, 50), the scale is 2, pixel (10, 0)
  // lands on (100, 50) and pixel (30, 20) on (140, 90).
  const Transform2D xf = Transform2D::translation(c.rect.position) *
                         Transform2D::scaling({c.rect.size.x / src.size.x, c.rect.size.y / src.size.y}) *
                         Transform2D::translation(-src.position);
  // A target with no width or height gives a matrix that can't be inverted. Cairo would put the
  // context into an error state, and later drawing on it would be lost too. Negative sizes pass
  // and mirror the image.
  if (std::fabs(xf.determinant()) <= 1e-12f) return;
  paint_image(cr, img, src, xf, c.modulate);
}

void draw_textured_polygon_cmd(cairo_t* cr, const draw::TexturedPolygon& c) {
  const Image& img = *c.image;
  const Vec2 size = img.size();
  // Splits the polygon into a fan around point 0: five points give (0,1,2), (0,2,3) and (0,3,4).
  // This fits convex outlines. The test is written as i + 1 < size so that an empty list doesn't
  // wrap around.
  for (size_t i = 1; i + 1 < c.points.size(); ++i) {
    const Vec2 p[3] = {c.points[0], c.points[i], c.points[i + 1]};
    // The recorded UVs are fractions of the image, while the triangle painter wants pixels: (0.5,
    // 1) in a 200x100 image becomes (100, 100).
    const Vec2 uv[3] = {c.uvs[0] * size, c.uvs[i] * size, c.uvs[i + 1] * size};
    const Color& a = c.colors[0];
    const Color& b = c.colors[i];
    const Color& d = c.colors[i + 1];
    // One colour per triangle: cairo has no per-vertex colour for image sources.
    const Color avg((a.r + b.r + d.r) / 3, (a.g + b.g + d.g) / 3, (a.b + b.b + d.b) / 3,
                    (a.a + b.a + d.a) / 3);
    paint_textured_triangle(cr, img, p, uv, avg);
  }
}

}  // namespace

// The columns of the transform go in as they are: t.x is where the x axis lands, t.y where the y
// axis lands, and origin is the offset.
cairo_matrix_t to_cairo(const Transform2D& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.x.x, t.x.y, t.y.x, t.y.y, t.origin.x, t.origin.y);
  return m;
}

// Paints from back to front: shadow, then centre, then border. Antialiasing and fill rule are
// changed on the way, and the save and restore pair keeps them from reaching the caller.
void draw_style_flat(cairo_t* cr, const StyleFlat& s, const Rect2& rect) {
  cairo_save(cr);
  cairo_set_antialias(cr, s.anti_aliased ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  if (s.has_shadow()) {
    // A soft shadow: nested rounded boxes growing out to the shadow size, fading outward.
    const int steps = std::clamp(static_cast<int>(std::ceil(s.shadow_size)), 1, 8);
    // Each layer gets an equal share of the shadow alpha, and the layers add up where they
    // overlap. With alpha 0.8 and 4 steps each has 0.2, so the outermost ring shows 0.2 and the
    // middle, under all four, 1 - 0.8^4 = about 0.59.
    const float step_alpha = s.shadow_color.a / static_cast<float>(steps);
    for (int i = steps; i >= 1; --i) {
      const float grow = s.shadow_size * static_cast<float>(i) / static_cast<float>(steps);
      Rect2 r = rect.grow(grow);
      r.position += s.shadow_offset;
      std::array<float, 4> rad = s.corner_radius;
      // The radii grow with the box, so the shadow's corners stay concentric with those of the
      // box.
      for (float& v : rad) v += grow;
      cairo_new_path(cr);
      rounded_rect(cr, r, rad);
      set_color(cr, s.shadow_color.with_alpha(step_alpha));
      cairo_fill(cr);
    }
  }
  const auto& bw = s.border_width;
  const bool has_border = (bw[0] > 0 || bw[1] > 0 || bw[2] > 0 || bw[3] > 0) && s.border_color.a > 0;
  Rect2 inner(rect.position.x + std::max(0.0f, bw[SIDE_LEFT]), rect.position.y + std::max(0.0f, bw[SIDE_TOP]),
              rect.size.x - std::max(0.0f, bw[SIDE_LEFT]) - std::max(0.0f, bw[SIDE_RIGHT]),
              rect.size.y - std::max(0.0f, bw[SIDE_TOP]) - std::max(0.0f, bw[SIDE_BOTTOM]));
  // Borders wider than the box would leave a negative size: 100 wide with 60 on the left and right
  // gives -20, which becomes 0. An empty inner box then means that the border covers everything.
  inner.size.x = std::max(0.0f, inner.size.x);
  inner.size.y = std::max(0.0f, inner.size.y);
  const auto& cr_out = s.corner_radius;
  // The inner corner is the outer radius less the thicker of the two sides that meet there: radius
  // 8 with borders 2 and 3 leaves 5. A border thicker than the radius makes the inner corner
  // square.
  const std::array<float, 4> inner_rad = {
      std::max(0.0f, cr_out[CORNER_TOP_LEFT] - std::max(bw[SIDE_LEFT], bw[SIDE_TOP])),
      std::max(0.0f, cr_out[CORNER_TOP_RIGHT] - std::max(bw[SIDE_RIGHT], bw[SIDE_TOP])),
      std::max(0.0f, cr_out[CORNER_BOTTOM_RIGHT] - std::max(bw[SIDE_RIGHT], bw[SIDE_BOTTOM])),
      std::max(0.0f, cr_out[CORNER_BOTTOM_LEFT] - std::max(bw[SIDE_LEFT], bw[SIDE_BOTTOM]))};
  if (s.draw_center && s.bg_color.a > 0 && inner.size.x > 0 && inner.size.y > 0) {
    cairo_new_path(cr);
    // With a border the background stops at the inner edge, so it doesn't show through a
    // translucent border. Without one it fills the whole box with the outer radii.
    rounded_rect(cr, has_border ? inner : rect, has_border ? inner_rad : cr_out);
    set_color(cr, s.bg_color);
    cairo_fill(cr);
  }
  if (has_border) {
    cairo_new_path(cr);
    rounded_rect(cr, rect, cr_out);
    if (inner.size.x > 0 && inner.size.y > 0) rounded_rect(cr, inner, inner_rad);
    // Both outlines run in the same direction, so the winding rule would fill the middle as well.
    // Even-odd counts two outlines there and leaves it open, which gives the ring.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    set_color(cr, s.border_color);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Works in image pixels after the transform: the source rectangle becomes the clip, and the image
// is laid with its pixel (0, 0) at the origin. The transform must be set before the source,
// because cairo fixes a pattern to the user space in force when it is set.
void paint_image(cairo_t* cr, const Image& image, const Rect2& source, const Transform2D& xform,
                 const Color& modulate) {
  if (image.empty() || modulate.a <= 0) return;
  cairo_save(cr);
  const cairo_matrix_t m = to_cairo(xform);
  cairo_transform(cr, &m);
  cairo_new_path(cr);
  cairo_rectangle(cr, source.position.x, source.position.y, source.size.x, source.size.y);
  // The source uses pad extension and so has no edge of its own. This clip is what limits the
  // paint to the source rectangle.
  cairo_clip(cr);
  cairo_surface_t* temp = nullptr;
  const double alpha = set_image_source(cr, image, source, modulate, &temp);
  if (alpha > 0) cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  if (temp) cairo_surface_destroy(temp);
}

// Takes UVs in image pixels. The triangle is the clip, and the image is painted through the affine
// map that takes the three UVs to the three points. UVs on one line have no such map and go
// through a one-row strip instead.
void paint_textured_triangle(cairo_t* cr, const Image& image, const Vec2 p[3], const Vec2 uv[3],
                             const Color& color) {
  if (image.empty() || color.a <= 0) return;
  const Vec2 e1 = uv[1] - uv[0], e2 = uv[2] - uv[0];
  // Twice the signed area of the triangle in the image. Near zero, the UVs lie on a line and the
  // division below would blow up.
  const float det = e1.x * e2.y - e1.y * e2.x;
  const Vec2 d1 = p[1] - p[0], d2 = p[2] - p[0];
  if (std::fabs(d1.x * d2.y - d1.y * d2.x) <= 1e-9f) return;  // no area on screen

  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, p[0].x, p[0].y);
  cairo_line_to(cr, p[1].x, p[1].y);
  cairo_line_to(cr, p[2].x, p[2].y);
  cairo_close_path(cr);
  // The clip is set while the points are still in the caller's space. The transform that follows
  // doesn't move it.
  cairo_clip(cr);

  if (std::fabs(det) > 1e-6f) {
    // uv pixels -> user space: M = P * U^-1.
    const float inv = 1.0f / det;
    // ux and uy say how much of the edges e1 and e2 makes up one pixel step along x and y in the
    // image. For UVs (0,0), (10,0), (0,10) and points (0,0), (20,0), (0,30), det is 100, ux is
    // (0.1, 0) and uy is (0, 0.1), so m.x becomes (2, 0) and m.y (0, 3).
    const Vec2 ux(e2.y * inv, -e1.y * inv);  // first row of U^-1
    const Vec2 uy(-e2.x * inv, e1.x * inv);  // second row of U^-1
    Transform2D m;
    m.x = d1 * ux.x + d2 * ux.y;
    m.y = d1 * uy.x + d2 * uy.y;
    // Chosen so that uv[0] lands exactly on p[0]; the other two corners follow from the axes.
    m.origin = p[0] - m.basis_xform(uv[0]);
    const cairo_matrix_t cm = to_cairo(m);
    cairo_transform(cr, &cm);
    // The box around the UVs is the part of the image that the triangle can show, which keeps a
    // tinted copy small.
    Vec2 lo = uv[0], hi = uv[0];
    for (int i = 1; i < 3; ++i) {
      lo = {std::min(lo.x, uv[i].x), std::min(lo.y, uv[i].y)};
      hi = {std::max(hi.x, uv[i].x), std::max(hi.y, uv[i].y)};
    }
    cairo_surface_t* temp = nullptr;
    const double alpha = set_image_source(cr, image, Rect2(lo, hi - lo), color, &temp);
    if (alpha > 0) cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    if (temp) cairo_surface_destroy(temp);
    return;
  }

  // Collinear UVs (the page turn's bulge repeats one column): the strip between the two UVs
  // farthest apart, sampled one pixel apart, stretched over the triangle across the strip.
  int ia = 0, ib = 1;
  // Starts below zero so that the first pair is taken even when all three UVs are equal.
  float best = -1;
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j) {
      const float d = uv[i].distance_to(uv[j]);
      if (d > best) best = d, ia = i, ib = j;
    }
  }
  cairo_surface_flush(image.surface());
  // A distance of 7.2 pixels gives 9 samples with 8 gaps of 0.9 pixels. The minimum of 2 keeps n -
  // 1 from being zero when the UVs coincide.
  const int n = std::max(2, static_cast<int>(std::ceil(best)) + 1);
  cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, 1);
  if (cairo_surface_status(strip) == CAIRO_STATUS_SUCCESS) {
    uint8_t* data = cairo_image_surface_get_data(strip);
    const float ma = std::clamp(color.a, 0.0f, 1.0f);
    // The colour is multiplied in here, alpha included, so the strip can later be painted at full
    // strength.
    const float f[4] = {ma, std::clamp(color.r, 0.0f, 1.0f) * ma, std::clamp(color.g, 0.0f, 1.0f) * ma,
                        std::clamp(color.b, 0.0f, 1.0f) * ma};
    for (int i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n - 1);
      const Vec2 q = uv[ia] + (uv[ib] - uv[ia]) * t;
      float s[4];
      sample(image, q.x, q.y, s);
      // Alpha is rounded first because it is the cap for the three colour channels, which may
      // round up past it.
      const uint8_t a = clamp_byte(s[0] * f[0]);
      const uint32_t v = static_cast<uint32_t>(a) << 24 |
                         static_cast<uint32_t>(std::min(a, clamp_byte(s[1] * f[1]))) << 16 |
                         static_cast<uint32_t>(std::min(a, clamp_byte(s[2] * f[2]))) << 8 |
                         static_cast<uint32_t>(std::min(a, clamp_byte(s[3] * f[3])));
      // The strip has one row, so the stride plays no part in the address.
      std::memcpy(data + static_cast<size_t>(i) * 4, &v, 4);
    }
    cairo_surface_mark_dirty(strip);
    // The strip runs along the line between the same two corners on screen whose UVs are farthest
    // apart.
    const Vec2 A = p[ia], D = p[ib] - p[ia];
    const double len2 = static_cast<double>(D.x) * D.x + static_cast<double>(D.y) * D.y;
    if (len2 > 1e-12) {
      const double len = std::sqrt(len2);
      const double k = (n - 1) / len2;
      cairo_matrix_t pm;  // user -> strip: along the line in samples, across it in pixels
      pm.xx = D.x * k;
      pm.xy = D.y * k;
      pm.x0 = -(A.x * D.x + A.y * D.y) * k + 0.5;
      // This row measures the distance across the line. The strip is one pixel high and padded, so
      // the distance doesn't change the colour, but without the row the matrix could not be
      // inverted.
      pm.yx = D.y / len;
      pm.yy = -D.x / len;
      pm.y0 = (-A.x * D.y + A.y * D.x) / len + 0.5;
      cairo_pattern_t* pat = cairo_pattern_create_for_surface(strip);
      // A pattern matrix maps user space to the pattern, the opposite direction to
      // cairo_transform, so pm is built that way round.
      cairo_pattern_set_matrix(pat, &pm);
      cairo_pattern_set_filter(pat, CAIRO_FILTER_BILINEAR);
      cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
      cairo_set_source(cr, pat);
      cairo_paint(cr);
      // The context holds its own reference to the pattern, so ours can go right after use.
      cairo_pattern_destroy(pat);
    }
  }
  // Runs after a failed creation too, since cairo then still returns an object to destroy.
  cairo_surface_destroy(strip);
  cairo_restore(cr);
}

// Does the pixel work itself to blend three corner colours, which a cairo image source can't do.
// It fills a temporary image the size of the visible part of the triangle and paints that. UVs are
// in image pixels, and one temporary pixel covers one user unit.
void paint_shaded_triangle(cairo_t* cr, const Image& image, const Vec2 p[3], const Vec2 uv[3],
                           const Color c[3]) {
  if (image.empty()) return;
  // Twice the signed area; the sign depends on the winding of the points.
  const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
  if (std::fabs(area) <= 1e-6f) return;
  double cx0, cy0, cx1, cy1;
  // The clip bounds the temporary image, so a huge triangle costs no more memory than its visible
  // part.
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  const float lo_x = std::max(static_cast<float>(cx0), std::floor(std::min({p[0].x, p[1].x, p[2].x})));
  const float lo_y = std::max(static_cast<float>(cy0), std::floor(std::min({p[0].y, p[1].y, p[2].y})));
  const float hi_x = std::min(static_cast<float>(cx1), std::ceil(std::max({p[0].x, p[1].x, p[2].x})));
  const float hi_y = std::min(static_cast<float>(cy1), std::ceil(std::max({p[0].y, p[1].y, p[2].y})));
  const int x0 = static_cast<int>(lo_x), y0 = static_cast<int>(lo_y);
  const int w = static_cast<int>(hi_x) - x0, h = static_cast<int>(hi_y) - y0;
  if (w <= 0 || h <= 0) return;
  cairo_surface_t* tmp = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(tmp) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(tmp);
    return;
  }
  cairo_surface_flush(image.surface());
  uint8_t* data = cairo_image_surface_get_data(tmp);
  const int stride = cairo_image_surface_get_stride(tmp);
  // Dividing by the signed area makes the weights positive inside the triangle for either winding.
  const float inv = 1.0f / area;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Vec2 q{static_cast<float>(x0 + x) + 0.5f, static_cast<float>(y0 + y) + 0.5f};
      // Barycentric weights of the pixel centre.
      const float w0 = ((p[1].x - q.x) * (p[2].y - q.y) - (p[1].y - q.y) * (p[2].x - q.x)) * inv;
      const float w1 = ((p[2].x - q.x) * (p[0].y - q.y) - (p[2].y - q.y) * (p[0].x - q.x)) * inv;
      // The weights add up to 1. For points (0,0), (10,0), (0,10) and the centre (2.5, 2.5), area
      // is 100, w0 is (56.25 - 6.25) / 100 = 0.5, w1 is (6.25 + 18.75) / 100 = 0.25, and 0.25 is
      // left for w2.
      const float w2 = 1.0f - w0 - w1;
      uint32_t v = 0;
      // A centre exactly on an edge counts as inside. Other pixels keep v = 0 and stay
      // transparent.
      if (w0 >= 0 && w1 >= 0 && w2 >= 0) {
        const Vec2 t = uv[0] * w0 + uv[1] * w1 + uv[2] * w2;
        const float a = std::clamp(c[0].a * w0 + c[1].a * w1 + c[2].a * w2, 0.0f, 1.0f);
        // The corner colours are blended unmultiplied, then scaled by the blended alpha to match
        // the premultiplied samples.
        const float f[4] = {a, std::clamp(c[0].r * w0 + c[1].r * w1 + c[2].r * w2, 0.0f, 1.0f) * a,
                            std::clamp(c[0].g * w0 + c[1].g * w1 + c[2].g * w2, 0.0f, 1.0f) * a,
                            std::clamp(c[0].b * w0 + c[1].b * w1 + c[2].b * w2, 0.0f, 1.0f) * a};
        float s[4];
        sample(image, t.x, t.y, s);
        const uint8_t pa = clamp_byte(s[0] * f[0]);
        v = static_cast<uint32_t>(pa) << 24 |
            static_cast<uint32_t>(std::min(pa, clamp_byte(s[1] * f[1]))) << 16 |
            static_cast<uint32_t>(std::min(pa, clamp_byte(s[2] * f[2]))) << 8 |
            static_cast<uint32_t>(std::min(pa, clamp_byte(s[3] * f[3])));
      }
      std::memcpy(data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, &v, 4);
    }
  }
  cairo_surface_mark_dirty(tmp);
  cairo_save(cr);
  // Outside its pixels this source is transparent, so painting it without a clip touches just its
  // own rectangle.
  cairo_set_source_surface(cr, tmp, x0, y0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(tmp);
}

// Paints the commands from first up to, but not including, last. start is the transform in force
// at first, which lets a caller begin in the middle of a list whose SetTransform came earlier.
void raster_commands(cairo_t* cr, const DrawList& list, size_t first, size_t last, const Transform2D& start) {
  Transform2D t = start;
  last = std::min(last, list.commands.size());
  for (size_t i = first; i < last; ++i) {
    const DrawCommand& cmd = list.commands[i];
    if (const auto* st = std::get_if<draw::SetTransform>(&cmd)) {
      // Replaces the transform instead of adding to it. Recorded transforms are complete, and each
      // is applied on top of the matrix the context had on entry.
      t = st->transform;
      continue;
    }
    // Gives each command a fresh state: its transform, clip, source and line settings end with the
    // restore at the bottom of the loop.
    cairo_save(cr);
    const cairo_matrix_t m = to_cairo(t);
    cairo_transform(cr, &m);
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, draw::Line>) {
            set_stroke(cr, c.width, c.antialiased);
            cairo_new_path(cr);
            cairo_move_to(cr, c.from.x, c.from.y);
            cairo_line_to(cr, c.to.x, c.to.y);
            set_color(cr, c.color);
            cairo_stroke(cr);
          } else if constexpr (std::is_same_v<T, draw::DashedLine>) {
            set_stroke(cr, c.width, c.antialiased);
            cairo_new_path(cr);
            // The dashes are gathered into one path and stroked together.
            for (const auto& [a, b] : dash_segments(c.from, c.to, c.dash)) {
              cairo_move_to(cr, a.x, a.y);
              cairo_line_to(cr, b.x, b.y);
            }
            set_color(cr, c.color);
            cairo_stroke(cr);
          } else if constexpr (std::is_same_v<T, draw::Polyline>) {
            set_stroke(cr, c.width, c.antialiased);
            path_points(cr, c.points, c.closed);
            set_color(cr, c.color);
            cairo_stroke(cr);
          } else if constexpr (std::is_same_v<T, draw::Polygon>) {
            cairo_set_antialias(cr, c.antialiased ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
            // Set explicitly because the context may arrive with another rule. Parts where the
            // outline overlaps itself in the same direction stay filled.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            path_points(cr, c.points, true);
            set_color(cr, c.color);
            cairo_fill(cr);
          } else if constexpr (std::is_same_v<T, draw::Arc>) {
            set_stroke(cr, c.width, c.antialiased);
            if (!c.points.empty()) {
              std::vector<Vec2> pts = c.points;
              // Points that go full circle end where they began, give or take rounding. Dropping
              // the repeat and closing the path turns the seam into a proper join.
              const bool closed = pts.size() > 2 && pts.front().is_equal_approx(pts.back(), 1e-4f);
              if (closed) pts.pop_back();
              path_points(cr, pts, closed);
            } else {
              cairo_new_path(cr);
              const double sweep = static_cast<double>(c.end) - c.start;
              // A sweep of a full turn or more is drawn as one closed circle, so no seam shows.
              if (std::fabs(sweep) >= kTau) {
                cairo_arc(cr, c.center.x, c.center.y, c.radius, 0, kTau);
                cairo_close_path(cr);
              } else if (sweep >= 0) {
                cairo_arc(cr, c.center.x, c.center.y, c.radius, c.start, c.end);
              } else {
                // cairo_arc raises an end angle below the start by full turns. From 1.0 to 0.5 it
                // would go 5.78 radians the long way round, while this call goes back by 0.5.
                cairo_arc_negative(cr, c.center.x, c.center.y, c.radius, c.start, c.end);
              }
            }
            set_color(cr, c.color);
            cairo_stroke(cr);
          } else if constexpr (std::is_same_v<T, draw::Circle>) {
            cairo_new_path(cr);
            cairo_arc(cr, c.center.x, c.center.y, c.radius, 0, kTau);
            cairo_close_path(cr);
            set_color(cr, c.color);
            // A width of zero or less means a filled disc; Canvas::draw_circle records -1 for
            // that.
            if (c.width > 0) {
              set_stroke(cr, c.width, c.antialiased);
              cairo_stroke(cr);
            } else {
              cairo_set_antialias(cr, c.antialiased ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
              cairo_fill(cr);
            }
          } else if constexpr (std::is_same_v<T, draw::Rect>) {
            cairo_new_path(cr);
            cairo_rectangle(cr, c.rect.position.x, c.rect.position.y, c.rect.size.x, c.rect.size.y);
            set_color(cr, c.color);
            if (c.filled) {
              cairo_set_antialias(cr, c.antialiased ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
              cairo_fill(cr);
            } else {
              set_stroke(cr, c.width, c.antialiased);
              cairo_stroke(cr);
            }
          } else if constexpr (std::is_same_v<T, draw::StyleBox>) {
            if (const StyleFlat* f = c.style.flat()) draw_style_flat(cr, *f, c.rect);
          } else if constexpr (std::is_same_v<T, draw::Text>) {
            // The text paints from its own origin, so the position goes into the transform.
            cairo_translate(cr, c.position.x, c.position.y);
            c.text->paint(cr, c.color, c.outline_size, c.outline_color);
          } else if constexpr (std::is_same_v<T, draw::ImageRect>) {
            draw_image_cmd(cr, c);
          } else if constexpr (std::is_same_v<T, draw::TexturedPolygon>) {
            draw_textured_polygon_cmd(cr, c);
          } else if constexpr (std::is_same_v<T, draw::Cached>) {
            // Inside a sub-picture a nested one is painted in place.
            DrawList sub;
            Canvas canvas(sub);
            // Records the picture into the local list first. Its canvas is new, so the recorded
            // transforms are relative to the picture, and the replay starts from the identity.
            c.paint(canvas);
            const cairo_matrix_t wm = to_cairo(c.where);
            // Comes on top of the command's own transform, so the picture is placed within the
            // space it was recorded in.
            cairo_transform(cr, &wm);
            if (is_white(c.modulate) && c.modulate.a >= 1.0f) {
              raster_commands(cr, sub, 0, sub.size(), Transform2D());
            } else {
              // Drawing into a group first makes the picture fade as a whole. Fading its commands
              // singly would let overlapping shapes show through each other.
              cairo_push_group(cr);
              raster_commands(cr, sub, 0, sub.size(), Transform2D());
              cairo_pop_group_to_source(cr);
              cairo_paint_with_alpha(cr, std::clamp(c.modulate.a, 0.0f, 1.0f));
            }
          }
        },
        cmd);
    cairo_restore(cr);
  }
}

}  // namespace qv

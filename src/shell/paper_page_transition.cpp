/*
 * Animates one page turn: the old page, as a picture or as plain paper, is drawn back across the
 * new page beneath it. page_turn_shapes is pure geometry and returns shapes for a size, progress
 * and direction; draw passes them to the canvas in that order. setup comes first and leaves the
 * layer at rest, covering the new page at progress 0, until play switches on processing. process
 * then turns frame time into progress, and at 1 finish_immediately emits transition_finished and
 * queues the node for freeing.
 */
#include "shell/paper_page_transition.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "game/palette.h"
#include "platform/canvas.h"
#include "platform/image.h"

namespace qv {

namespace {

PageTurnShape fill(std::vector<Vec2> points, Color color) {
  PageTurnShape s;
  s.kind = PageTurnShape::Kind::fill;
  s.points = std::move(points);
  s.color = color;
  return s;
}

// The uvs pair with the points by index and run from 0 to 1 across the snapshot.
PageTurnShape textured(std::vector<Vec2> points, std::vector<Vec2> uvs) {
  PageTurnShape s;
  s.kind = PageTurnShape::Kind::textured;
  s.points = std::move(points);
  s.uvs = std::move(uvs);
  s.color = Color(1, 1, 1, 1);
  return s;
}

PageTurnShape line(std::vector<Vec2> points, Color color, float width, bool closed = false) {
  PageTurnShape s;
  s.kind = PageTurnShape::Kind::line;
  s.points = std::move(points);
  s.color = color;
  s.width = width;
  s.closed = closed;
  return s;
}

}  // namespace

// Shapes come out back to front: shadow, rest of the old page, back of the sheet, fold details.
// Reordering the pushes changes what covers what. A direction of 0 counts as forward.
std::vector<PageTurnShape> page_turn_shapes(float W, float H, float progress, int direction,
                                            bool has_snapshot) {
  std::vector<PageTurnShape> out;
  // Negated comparisons, so that a NaN size is refused too; W <= 1 would let it through.
  if (!(W > 1) || !(H > 1)) return out;
  const float p = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
  const bool forward = direction >= 0;
  // Slow at both ends, fastest in the middle: p 0.25 gives 0.156, p 0.5 gives 0.5.
  const float eased = p * p * (3 - 2 * p);
  // Half a sine wave, 0 at the start and end and 1 halfway. Bow, flap and shadow all scale with
  // it, so they grow and vanish together.
  const float fold = std::sin(p * std::numbers::pi_v<float>);
  // The fold line, moving right to left when forward and left to right when backward. At W 1280
  // and p 0.25 it stands at 1080 or at 200.
  const float x = forward ? W - eased * W : eased * W;
  const float bow = 26 * fold;
  // Width of the turned flap, from 18 up to 110 at the middle of the turn.
  const float f = 18 + 92 * fold;
  const float s = forward ? 1.0f : -1.0f;
  // The float sine of pi is not exactly 0, hence a threshold. Below it there is no sheet or
  // shadow, just the flat old page or nothing.
  const bool folding = fold > 0.001f;

  // Shadow cast on the revealed page.
  if (folding) {
    // Opacity falls in eight steps, from 0.075 times fold at the fold line to 0 in the last strip.
    // Strips are placed by their left edge, so the backward case, where the shadow runs left,
    // subtracts a further eighth of the reach.
    const float reach = f + 42;
    for (int b = 0; b < 8; ++b) {
      const float ratio = static_cast<float>(b) / 7.0f;
      const float w = reach / 8 + 1;
      const float left = forward ? x + ratio * reach : x - (ratio + 1.0f / 8.0f) * reach;
      out.push_back(fill({{left, 0}, {left + w, 0}, {left + w, H}, {left, H}},
                         with_alpha(Palette::INK, (1 - ratio) * 0.075f * fold)));
    }
  }

  // The part of the old page not yet turned, cropped in place.
  const float r = std::clamp(x / W, 0.0f, 1.0f);
  // The last half unit of the old page is not drawn. r is the fold's place as a share of the width
  // and doubles as the picture's u coordinate, which crops the picture instead of squeezing it:
  // forward at x 320 of 1280, its left quarter shows.
  if (forward ? x > 0.5f : x < W - 0.5f) {
    std::vector<Vec2> outline;
    if (forward) {
      // The free edge bulges by bow at half height, held inside the page.
      const float bx = std::min(W, x + bow);
      outline = {{0, 0}, {x, 0}, {bx, H / 2}, {x, H}, {0, H}};
      if (has_snapshot) {
        out.push_back(textured({{0, 0}, {x, 0}, {x, H}, {0, H}}, {{0, 0}, {r, 0}, {r, 1}, {0, 1}}));
        // The bulge is a separate triangle with u fixed at r, so the picture's column at the fold
        // is stretched over it. A sliver with almost no area is left out.
        if (bx - x > 1e-3f)
          out.push_back(textured({{x, 0}, {bx, H / 2}, {x, H}}, {{r, 0}, {r, 0.5f}, {r, 1}}));
      }
    } else {
      const float bx = std::max(0.0f, x - bow);
      outline = {{x, 0}, {W, 0}, {W, H}, {x, H}, {bx, H / 2}};
      if (has_snapshot) {
        out.push_back(textured({{x, 0}, {W, 0}, {W, H}, {x, H}}, {{r, 0}, {1, 0}, {1, 1}, {r, 1}}));
        if (x - bx > 1e-3f)
          out.push_back(textured({{x, H}, {bx, H / 2}, {x, 0}}, {{r, 1}, {r, 0.5f}, {r, 0}}));
      }
    }
    // Copies the outline, which the next statement moves from; the two cannot swap places.
    if (!has_snapshot) out.push_back(fill(outline, Palette::PAPER_DARK));
    out.push_back(line(std::move(outline), with_alpha(Palette::INK, 0.12f), 1, true));
  }
  if (!folding) return out;

  // The back of the turning sheet, with its glow.
  const float outer = x + s * f;
  const float inset = 10 + 20 * fold;
  // The last point uses the same bow as the old page's edge, so the sheet's inner side follows
  // that curve. The outer edge is drawn in by inset at top and bottom and bulges slightly at half
  // height.
  std::vector<Vec2> sheet = {
      {x, 0}, {outer, inset},      {outer + s * bow * 0.22f, H / 2}, {outer, H - inset},
      {x, H}, {x + s * bow, H / 2}};
  out.push_back(fill(sheet, with_alpha(Palette::PAPER, 0.985f)));
  out.push_back(line(std::move(sheet), with_alpha(Palette::MUTED, 0.34f), 1.2f, true));
  const float gx = x + s * f * 0.38f;
  out.push_back(fill({{gx, inset * 0.7f}, {outer, inset}, {outer, H - inset}, {gx, H - inset * 0.7f}},
                     with_alpha(Palette::GOLD, 0.045f + 0.035f * fold)));

  // Fold details: the spine, paper fibres and the two tinted corners.
  const float spine = x + s * bow * 0.48f;
  out.push_back(line({{spine, 5}, {spine, H - 5}}, with_alpha(Palette::INK, 0.34f * fold), 2));
  out.push_back(
      line({{spine + 3 * s, 8}, {spine + 3 * s, H - 8}}, with_alpha(Palette::PAPER_DARK, 0.78f), 1));
  // Heights, slants and lengths come from the index, not from random numbers, so a fibre keeps its
  // height on each redraw and does not flicker while the fold carries it along.
  for (int i = 0; i < 9; ++i) {
    const float fi = static_cast<float>(i);
    const float y = H * (fi + 1) / 10 + std::sin(2.17f * fi) * 7;
    const float length = f * (0.34f + static_cast<float>(i % 4) * 0.11f);
    const Vec2 from(x + 7 * s, y);
    const Vec2 to = from + Vec2(s * length, std::sin(1.43f * fi) * 4);
    out.push_back(
        line({from, to}, with_alpha(Palette::MUTED, (0.08f + static_cast<float>(i % 3) * 0.025f) * fold), 1));
  }
  const float c = 18 + 24 * fold;
  out.push_back(fill({{x, 0}, {x + s * c, 0.55f * c}, {x + s * 0.38f * c, c}},
                     with_alpha(Palette::RED, 0.055f * fold)));
  out.push_back(fill({{x, H}, {x + s * c, H - 0.55f * c}, {x + s * 0.38f * c, H - c}},
                     with_alpha(Palette::GOLD, 0.07f * fold)));
  return out;
}

PaperPageTransition::PaperPageTransition() : Control("PaperPageTransition") {
  set_process_mode(ProcessMode::always);
  set_z_index(PAGE_TURN_DRAW_ORDER);
  set_mouse_filter(MouseFilter::stop);
}

PaperPageTransition* PaperPageTransition::setup(std::shared_ptr<const Image> snapshot, int direction,
                                                Vec2 canvas_size, double duration) {
  // An empty picture counts as none, which makes the page plain paper.
  snapshot_ = (snapshot && !snapshot->empty()) ? std::move(snapshot) : nullptr;
  turn_direction_ = direction >= 0 ? 1 : -1;
  // process divides by this, so it must stay above 0.
  duration_ = std::isfinite(duration) ? std::max(0.01, duration) : PAGE_TURN_DEFAULT_DURATION;
  set_custom_minimum_size(canvas_size);
  set_rect(Rect2(Vec2(0, 0), canvas_size));
  set_mouse_filter(MouseFilter::stop);
  set_process_mode(ProcessMode::always);
  set_z_index(PAGE_TURN_DRAW_ORDER);
  set_process(false);
  queue_redraw();
  return this;
}

// A repeated call during a turn is ignored, so the page does not jump back to its start.
void PaperPageTransition::play() {
  if (running_) return;
  running_ = true;
  elapsed_ = 0;
  progress_ = 0;
  set_process(true);
  queue_redraw();
}

void PaperPageTransition::set_progress(double value) {
  progress_ = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
  queue_redraw();
}

// The layer stops processing and lets the mouse through before the signal goes out, so handlers
// meet a finished turn. emitted_ limits the signal to one emission even if this is called again
// before the node is freed. Outside the tree nothing happens.
void PaperPageTransition::finish_immediately() {
  if (!is_inside_tree()) return;
  progress_ = 1;
  running_ = false;
  set_process(false);
  set_mouse_filter(MouseFilter::ignore);
  if (!emitted_) {
    emitted_ = true;
    transition_finished.emit();
  }
  queue_free();
}

void PaperPageTransition::process(double delta) {
  if (!running_) return;
  // Frame time only: a negative or broken delta counts as nothing.
  if (std::isfinite(delta) && delta > 0) elapsed_ += delta;
  // The clamp makes the last frame land exactly on 1: with a duration of 0.56, an elapsed 0.57
  // would be 1.018.
  set_progress(elapsed_ / duration_);
  if (progress_ >= 1) finish_immediately();
}

namespace {

// A white pixel, stretched and tinted for the straight edges of an outline.
const std::shared_ptr<const Image>& white_pixel() {
  // Built on first use and shared by all layers from then on.
  static const std::shared_ptr<const Image> pixel = [] {
    auto img = std::make_shared<Image>(1, 1);
    img->fill(Color(1, 1, 1, 1));
    return std::shared_ptr<const Image>(std::move(img));
  }();
  return pixel;
}

// A closed outline segment by segment. Long horizontal and vertical edges (the old page's border
// along the page's own) are placed as tinted quads: drawn as strokes they would make the control's
// vector surface as large as the old page, rasterised again on every frame of the turn.
void draw_outline(Canvas& canvas, const PageTurnShape& s) {
  const size_t n = s.points.size();
  const size_t segments = s.closed ? n : n - 1;
  const float half = s.width * 0.5f;
  for (size_t i = 0; i < segments; ++i) {
    // The modulo joins the last point of a closed outline back to the first.
    const Vec2 a = s.points[i], b = s.points[(i + 1) % n];
    // Exact comparison is enough here, since the ends of a straight border edge are built from the
    // very same value.
    const bool horizontal = a.y == b.y, vertical = a.x == b.x;
    if ((horizontal || vertical) && a.distance_to(b) > 8) {
      const Vec2 lo(std::min(a.x, b.x), std::min(a.y, b.y)), hi(std::max(a.x, b.x), std::max(a.y, b.y));
      // Centred on the edge as a stroke would be: at y 0 and width 1 the quad covers -0.5 to 0.5.
      const Rect2 r = horizontal ? Rect2(lo.x, lo.y - half, hi.x - lo.x, s.width)
                                 : Rect2(lo.x - half, lo.y, s.width, hi.y - lo.y);
      canvas.draw_image(white_pixel(), r, s.color);
    } else {
      canvas.draw_line(a, b, s.color, s.width, true);
    }
  }
}

}  // namespace

// The shapes are rebuilt from progress_ on each draw. Textured ones occur only with a snapshot,
// because has_snapshot is taken from the same pointer that is drawn.
void PaperPageTransition::draw(Canvas& canvas) {
  const Vec2 size = get_size();
  const Color white[] = {Color(1, 1, 1, 1)};
  for (const PageTurnShape& s : page_turn_shapes(size.x, size.y, static_cast<float>(progress_),
                                                 turn_direction_, snapshot_ != nullptr)) {
    switch (s.kind) {
      case PageTurnShape::Kind::fill:
        canvas.draw_polygon(s.points, s.color, true);
        break;
      case PageTurnShape::Kind::textured:
        canvas.draw_textured_polygon(snapshot_, s.points, s.uvs, white);
        break;
      case PageTurnShape::Kind::line:
        if (s.points.size() == 2 && !s.closed) {
          canvas.draw_line(s.points[0], s.points[1], s.color, s.width, true);
        } else {
          draw_outline(canvas, s);
        }
        break;
    }
  }
}

}  // namespace qv

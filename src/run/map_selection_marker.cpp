/*
 * Draws a red diamond outline over the parent control, growing from nothing as the node enters the
 * tree, and sends out one fading circle on confirmation. Tweens started in enter_tree() and
 * confirm() change progress, pulse and the scale, and draw() turns the first two into lines.
 * time_scale has to be set before the marker joins the tree, because the first tween takes its
 * length there.
 */
#include "run/map_selection_marker.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "game/palette.h"
#include "platform/canvas.h"
#include "platform/tween.h"

namespace qv {

namespace {

constexpr Color MARKER_RED = rgb_hex(0xa3342f);

}  // namespace

MapSelectionMarker::MapSelectionMarker() : Control("MapSelectionMarker") {
  set_mouse_filter(MouseFilter::ignore);
}

void MapSelectionMarker::enter_tree() {
  Control::enter_tree();
  if (Control* parent = parent_control()) {
    set_size(parent->get_size());
    set_pivot_offset(parent->get_size() * 0.5f);
  }
  auto tween = create_tween();
  tween
      ->tween_method<float>(
          [this](float v) {
            progress = v;
            queue_redraw();
          },
          0.0f, 1.0f, (time_scale * 0.28))
      .set_trans(Trans::cubic)
      .set_ease(Ease::out);
}

void MapSelectionMarker::confirm() {
  confirmed = true;
  auto tween = create_tween();
  tween->set_parallel(true);
  tween
      ->tween_method<float>(
          [this](float v) {
            pulse = v;
            queue_redraw();
          },
          0.0f, 1.0f, (time_scale * 0.48))
      .set_trans(Trans::quad)
      .set_ease(Ease::out);
  tween
      ->tween_property<Vec2>([this] { return get_scale(); }, [this](Vec2 s) { set_scale(s); },
                             Vec2(1.12f, 1.12f), (time_scale * 0.16))
      .set_trans(Trans::quad)
      .set_ease(Ease::out);
  // The swell to 1.12 runs beside the pulse; the return to 1 is chained after that parallel step.
  tween->chain();
  tween->tween_property<Vec2>([this] { return get_scale(); }, [this](Vec2 s) { set_scale(s); }, Vec2(1, 1),
                              (time_scale * 0.22));
}

void MapSelectionMarker::draw(Canvas& canvas) {
  const Vec2 pivot = get_pivot_offset();
  constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
  if (progress > 0.01f) {
    for (int s = 0; s < 2; ++s) {
      std::vector<Vec2> pts;
      pts.reserve(65);
      for (int k = 0; k <= 64; ++k) {
        const float a = -1.9f + static_cast<float>(k) / 64.0f * TWO_PI * progress;
        // Dividing by |cos| + |sin| turns the circle into a diamond: for 35 the distance is 35 at
        // angle 0 and about 24.7 at 45 degrees.
        const float d =
            (35.0f + 2.0f * static_cast<float>(s)) / (std::abs(std::cos(a)) + std::abs(std::sin(a)));
        pts.push_back(pivot + Vec2(std::cos(a), std::sin(a)) * d);
      }
      canvas.draw_polyline(pts, with_alpha(MARKER_RED, s == 0 ? 0.95f : 0.48f), s == 0 ? 2.3f : 1.2f, true,
                           false);
    }
  }
  if (confirmed) {
    std::vector<Vec2> ring;
    ring.reserve(73);
    // At pulse 0.5 the radius is 46 and the alpha 0.325; at 1 the alpha is 0, so nothing shows
    // although confirmed stays set.
    const float radius = 32.0f + 28.0f * pulse;
    for (int k = 0; k <= 72; ++k) {
      const float a = static_cast<float>(k) / 72.0f * TWO_PI;
      ring.push_back(pivot + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    canvas.draw_polyline(ring, with_alpha(MARKER_RED, 0.65f * (1.0f - pulse)), 2.0f, true, false);
  }
}

}  // namespace qv

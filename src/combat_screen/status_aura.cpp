/*
 * Turns seven status amounts into a looping drawing around a portrait. setup copies the amounts
 * out of a record, process advances a clock and asks for redraws, and draw fits a design space
 * centred on the control and calls one helper per active status. The helpers keep no state: what
 * moves is a function of the clock t, so the same amounts and clock give the same picture. Their
 * coordinates are design units with the origin at the centre and y growing downward.
 */
#include "combat_screen/status_aura.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game/game.h"
#include "game/palette.h"
#include "platform/animations.h"
#include "platform/canvas.h"

namespace qv {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Cuts the number toward zero: 2.7 gives 2 and 0.9 gives 0, which draws nothing. Negative numbers
// pass through and count as off in the > 0 tests.
int64_t amount_of(const Value& statuses, const char* key) {
  const Value* v = find_field(statuses, key);
  if (!v || !v->is_number()) return 0;
  const double d = v->get<double>();
  // clamp lets NaN through, and casting NaN or a double beyond int64_t is undefined, so this test
  // and the clamp must both come before the cast. Infinity becomes 0, not the upper bound.
  if (!std::isfinite(d)) return 0;
  return static_cast<int64_t>(std::clamp(d, -1e9, 1e9));
}

// Spread over [from, to] by fraction i / max(1, n - 1).
float spread(int i, int n, float from, float to) {
  // With n = 4 over -82 to 82 the results are -82, -27.3, 27.3 and 82. The max keeps n = 1 from
  // dividing by zero and puts the single item at `from`.
  const float f = static_cast<float>(i) / static_cast<float>(std::max(1, n - 1));
  return from + (to - from) * f;
}

void draw_vulnerable(Canvas& c, float t) {
  const float b = 1 + 0.05f * std::sin(4 * t);
  const Color ring = with_alpha(Palette::RED, 0.26f);
  // Start and end angles in half turns, scaled by kPi below. The gaps at the right and left reach
  // 0.08 * 180 = 14.4 degrees either side of the horizontal, and the four short lines drawn
  // afterwards lie inside them.
  constexpr std::array<std::array<float, 2>, 4> pieces = {
      {{0.08f, 0.44f}, {0.58f, 0.92f}, {1.08f, 1.45f}, {1.58f, 1.92f}}};
  for (const auto& p : pieces) c.draw_arc({0, 0}, 111 * b, p[0] * kPi, p[1] * kPi, 0, ring, 2, true);
  const Color stroke = with_alpha(Palette::RED, 0.32f);
  for (float s : {-1.0f, 1.0f}) {
    c.draw_line({94 * s, -18}, {116 * s, -27}, stroke, 2, true);
    c.draw_line({97 * s, 21}, {119 * s, 30}, stroke, 2, true);
  }
}

void draw_burn(Canvas& c, float t, int64_t amount) {
  // Amount 1 gives 4 flames, and 4 or more gives 7. Taking the minimum in int64_t first keeps the
  // cast to int in range.
  const int n = static_cast<int>(std::min<int64_t>(7, 3 + amount));
  for (int i = 0; i < n; ++i) {
    const float x = spread(i, n, -82, 82);
    const Vec2 base{x, 112 + 0.045f * std::fabs(x)};
    const float fi = static_cast<float>(i);
    const float f = std::sin(t * (5.2f + 0.31f * fi) + 1.7f * fi);
    const float h = 22 + 7 * static_cast<float>(i % 3) + 5 * f;
    const std::array<Vec2, 7> outline = {base + Vec2(-8, 0),         base + Vec2(-10, -0.38f * h),
                                         base + Vec2(-2, -h),        base + Vec2(2, -0.56f * h),
                                         base + Vec2(8, -0.75f * h), base + Vec2(10, -0.25f * h),
                                         base + Vec2(7, 0)};
    c.draw_polyline(outline, with_alpha(Palette::RED, i % 2 == 0 ? 0.42f : 0.54f), 2.4f, true);
    c.draw_arc(base + Vec2(0, -6), 4, kPi, 2 * kPi, 0, with_alpha(Palette::GOLD, 0.58f), 1.7f, true);
  }
}

void draw_paralyze(Canvas& c, float t) {
  const float a = 0.45f + 0.16f * std::sin(9 * t);
  for (float s : {-1.0f, 1.0f}) {
    // s mirrors the bolt; only its top point moves, with a phase that differs by side. The branch
    // below starts at the third point, so the two must change together.
    const std::array<Vec2, 5> bolt = {Vec2(104 * s, -82 + 5 * std::sin(7 * t + 0.8f * s)), Vec2(86 * s, -45),
                                      Vec2(109 * s, -20), Vec2(90 * s, 12), Vec2(108 * s, 42)};
    c.draw_polyline(bolt, with_alpha(Palette::GOLD, a), 2.5f, true);
    c.draw_line({109 * s, -20}, {126 * s, -13}, with_alpha(Palette::GOLD, 0.62f * a), 1.5f, true);
  }
  for (int i = 0; i < 3; ++i) {
    const float th = 1.8f * t + static_cast<float>(i) * 2 * kPi / 3;
    c.draw_circle({92 * std::cos(th), 74 * std::sin(th)}, 2, with_alpha(Palette::GOLD, 0.36f));
  }
}

void draw_freeze(Canvas& c, float t) {
  const float a = 0.34f + 0.08f * std::sin(2.8f * t);
  for (int i = 0; i < 7; ++i) {
    const float th = static_cast<float>(i) * 2 * kPi / 7 + 0.08f * t;
    const float r = i % 2 == 0 ? 104 : 117;
    const Vec2 centre{r * std::cos(th), 0.82f * r * std::sin(th)};
    const Vec2 dir{std::cos(th), std::sin(th)};
    const Vec2 side{-dir.y, dir.x};
    c.draw_line(centre - dir * 9, centre + dir * 10, with_alpha(Palette::BLUE_GRAY, a), 2, true);
    c.draw_line(centre - side * 6, centre + side * 6, with_alpha(Palette::BLUE_GRAY, 0.8f * a), 1.4f, true);
  }
  for (float r : {116.0f, 124.0f})
    c.draw_arc({0, 0}, r, 0.12f * kPi, 0.88f * kPi, 0, with_alpha(Palette::BLUE_GRAY, 0.3f * a), 1.2f, true);
}

void draw_poison(Canvas& c, float t, int64_t amount) {
  const int n = static_cast<int>(std::min<int64_t>(8, 3 + amount));
  for (int i = 0; i < n; ++i) {
    const float fi = static_cast<float>(i);
    const float th = t * (0.45f + 0.03f * fi) + fi * 2 * kPi / static_cast<float>(n);
    const float r = 92 + 12 * static_cast<float>(i % 3);
    const Vec2 centre{r * std::cos(th), 0.78f * r * std::sin(th)};
    const float radius = 3 + 1.5f * static_cast<float>(i % 3);
    c.draw_circle(centre, radius, with_alpha(Palette::TOXIN, 0.1f));
    c.draw_ring(centre, radius, with_alpha(Palette::TOXIN, 0.42f), 1.4f);
  }
}

void draw_stain(Canvas& c, float t, int64_t amount) {
  const int n = static_cast<int>(std::min<int64_t>(7, 3 + amount));
  for (int i = 0; i < n; ++i) {
    const float fi = static_cast<float>(i);
    const float x = spread(i, n, -74, 74);
    const float d = 10 + 6 * static_cast<float>(i % 3) + 3 * std::sin(t * (2.4f + 0.18f * fi) + fi);
    c.draw_line({x, 96}, {x, 96 + d}, with_alpha(Palette::STAIN, 0.46f), 2.2f, true);
    // The drop's centre sits 3 below the line's end and its radius is 3.4, so the two stay joined
    // at any length.
    c.draw_circle({x, 99 + d}, 3.4f, with_alpha(Palette::STAIN, 0.28f));
  }
}

void draw_virulent(Canvas& c, float t, int64_t amount) {
  const int n = static_cast<int>(std::min<int64_t>(9, 4 + amount));
  const float a = 0.38f + 0.08f * std::sin(3.4f * t);
  for (int i = 0; i < n; ++i) {
    const float fi = static_cast<float>(i);
    const float th = fi * 2 * kPi / static_cast<float>(n) - 0.12f * t;
    const Vec2 dir{std::cos(th), std::sin(th)};
    const Vec2 side{-dir.y, dir.x};
    const float from = 76 + 8 * static_cast<float>(i % 2);
    const float to = 118 + 5 * static_cast<float>(i % 3);
    const float bend_at = from + 0.52f * (to - from);
    // The ends lie on the ray dir, while the middle point, 52% of the way out, swings up to 7
    // sideways, so the tendril bends without its tip leaving the ray.
    const std::array<Vec2, 3> tendril = {dir * from, dir * bend_at + side * (7 * std::sin(2.8f * t + fi)),
                                         dir * to};
    c.draw_polyline(tendril, with_alpha(Palette::VIRULENT, a), 2.2f, true);
    c.draw_circle(dir * to, 2.8f + static_cast<float>(i % 2), with_alpha(Palette::VIRULENT, 0.82f * a));
  }
  const float start = 0.2f * t;
  c.draw_arc({0, 0}, 101, start, start + 1.45f * kPi, 0, with_alpha(Palette::VIRULENT, 0.46f * a), 1.6f,
             true);
}

}  // namespace

StatusAura::StatusAura() {
  set_name("StatusAura");
  set_mouse_filter(MouseFilter::ignore);
  set_z_index(STATUS_AURA_DRAW_ORDER);
  set_process(true);
}

StatusAura* StatusAura::setup(const Value& statuses) {
  burn = amount_of(statuses, "burn");
  paralyze = amount_of(statuses, "paralyze");
  freeze = amount_of(statuses, "freeze");
  poison = amount_of(statuses, "poison");
  stain = amount_of(statuses, "stain");
  virulent_poison = amount_of(statuses, "virulent_poison");
  vulnerable = amount_of(statuses, "vulnerable");
  set_mouse_filter(MouseFilter::ignore);
  set_z_index(STATUS_AURA_DRAW_ORDER);
  // Needed even when all amounts are 0: process stops asking for redraws then, so this call is
  // what removes the last drawing. elapsed is left alone, so new amounts don't restart the motion.
  queue_redraw();
  return this;
}

// Gates both process and draw, so a status added to draw must be added here too, or it won't show
// by itself.
bool StatusAura::draws_anything() const {
  return burn > 0 || paralyze > 0 || freeze > 0 || poison > 0 || stain > 0 || virulent_poison > 0 ||
         vulnerable > 0;
}

void StatusAura::process(double delta) {
  if (std::isfinite(delta) && delta > 0) elapsed += delta;
  // An empty aura draws the same nothing every frame; headless nobody sees the motion.
  if (draws_anything() && animations_available()) queue_redraw();
}

void StatusAura::draw(Canvas& c) {
  if (!draws_anything()) return;
  const Vec2 size = get_size();
  // The smaller ratio fits the whole design box without stretching it: a control of 155 by 330
  // gives min(0.5, 1) = 0.5.
  const float u = std::min(size.x / STATUS_AURA_DESIGN_BOX.x, size.y / STATUS_AURA_DESIGN_BOX.y);
  // Written as !(u > 0) so that NaN leaves here too; leaving before push keeps push and pop
  // paired.
  if (!(u > 0)) return;
  const float t = static_cast<float>(elapsed);
  c.push();
  c.translate(size * 0.5f);
  c.scale(u);
  if (vulnerable > 0) draw_vulnerable(c, t);
  if (burn > 0) draw_burn(c, t, burn);
  if (paralyze > 0) draw_paralyze(c, t);
  if (freeze > 0) draw_freeze(c, t);
  if (poison > 0) draw_poison(c, t, poison);
  if (stain > 0) draw_stain(c, t, stain);
  if (virulent_poison > 0) draw_virulent(c, t, virulent_poison);
  c.pop();
}

// setup copies numbers out of this record, so later changes in combat show only after another
// setup with a fresh one.
Value active_enemy_aura_statuses(const Game& g) {
  const CombatState& c = g.combat;
  return Value{{"burn", c.enemy_burn},
               {"paralyze", c.enemy_paralyze},
               {"freeze", c.enemy_freeze},
               {"poison", c.enemy_poison},
               {"stain", c.enemy_stain},
               {"virulent_poison", c.enemy_virulent_poison},
               {"vulnerable", c.enemy_vulnerable}};
}

}  // namespace qv

// The page backdrop, the drifting ink motes over it and the halo stage behind a character. All in
// control pixels, nothing scaled; the strokes are faint so the page reads on top of them.

#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "render/design_box.h"
#include "render/pictures.h"

namespace qv {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr Color INK = Palette::INK;
constexpr Color GOLD = Palette::GOLD;
constexpr Color BLUE_GRAY = Palette::BLUE_GRAY;
constexpr Color RED = Palette::RED;

void line(Canvas& c, Vec2 a, Vec2 b, const Color& color, float width) {
  c.draw_line(a, b, color, width, true);
}
void arc(Canvas& c, Vec2 centre, float r, float from, float to, const Color& color, float width) {
  c.draw_arc(centre, r, from, to, 0, color, width, true);
}
// Angles are in radians from the positive x axis and y grows downward here, so PI / 2 points down
// and the range PI to 2 * PI covers the upper half of a circle.
Vec2 polar(Vec2 centre, float angle, float r) {
  return centre + Vec2(std::cos(angle), std::sin(angle)) * r;
}

// Takes no size: the waves and both arcs sit at fixed pixels, with x running from 24 to 24 + 84 *
// 8 = 696. The phase k + 2 * i shifts each wave against its neighbour, and the alpha falls from
// 0.09 to 0.042 down the stack.
void menu_mist(Canvas& c) {
  for (int i = 0; i < 5; ++i) {
    std::vector<Vec2> pts;
    for (int k = 0; k <= 8; ++k)
      pts.emplace_back(24.0f + 84.0f * k,
                       470.0f + 26.0f * i + 8.0f * std::sin(static_cast<float>(k + 2 * i)));
    c.draw_polyline(pts, with_alpha(BLUE_GRAY, 0.09f - 0.012f * i), 2.0f, true);
  }
  arc(c, {125, 510}, 82, 1.08f * PI, 1.92f * PI, with_alpha(INK, 0.055f), 2);
  arc(c, {545, 545}, 82, 1.08f * PI, 1.92f * PI, with_alpha(INK, 0.055f), 2);
}

void hub_mist(Canvas& c, float w) {
  const Vec2 centre(w / 2, 500);
  for (float r : {116.0f, 154.0f, 194.0f})
    arc(c, centre, r, 0.08f * PI, 0.92f * PI, with_alpha(GOLD, 0.06f), 1.4f);
  // Angles measured from straight up, positive to the right: the rays fan upward.
  for (float a : {-0.62f, -0.28f, 0.28f, 0.62f}) {
    const Vec2 dir(std::sin(a), -std::cos(a));
    line(c, centre + dir * 72.0f, centre + dir * 350.0f, with_alpha(INK, 0.055f), 1.4f);
  }
  for (float y : {128.0f, 604.0f}) {
    std::vector<Vec2> pts;
    for (int k = 0; k <= 10; ++k)
      pts.emplace_back(32.0f + k * (w - 64.0f) / 10.0f, y + 4.0f * std::sin(1.7f * k));
    c.draw_polyline(pts, with_alpha(INK, 0.06f), 1.0f, true);
  }
}

void character_halos(Canvas& c) {
  for (float r : {176.0f, 196.0f, 218.0f})
    arc(c, {332, 305}, r, 0.08f * PI, 1.92f * PI, with_alpha(BLUE_GRAY, 0.038f), 1.2f);
  for (float y : {510.0f, 518.0f, 526.0f})
    line(c, {48, y}, {620, y + 2.0f * std::sin(y)}, with_alpha(INK, 0.045f), 1);
}

// The floor line follows the height and the arch follows the width, but the pillars and the floor
// seams keep fixed x positions. The pillars at 286 and 994 are symmetric about 640, so they frame
// the arch evenly at a width of 1280.
void combat_room(Canvas& c, float w, float h) {
  const float f = 0.61f * h;
  line(c, {22, f}, {w - 22, f - 5}, with_alpha(INK, 0.13f), 2);
  for (int i = 0; i <= 6; ++i) {
    const float x = 80.0f + 190.0f * i;
    line(c, {x, f}, {x - 74, h - 28}, with_alpha(INK, 0.045f), 1);
  }
  for (float x : {286.0f, 994.0f}) {
    const Color pillar = with_alpha(INK, 0.08f);
    line(c, {x, 112}, {x, f}, pillar, 2);
    line(c, {x - 13, 132}, {x + 13, 132}, pillar, 2);
    line(c, {x - 18, f}, {x + 18, f}, pillar, 2);
  }
  const Vec2 arch(w / 2, 258);
  arc(c, arch, 108, PI, 2 * PI, with_alpha(BLUE_GRAY, 0.075f), 2);
  arc(c, arch, 123, PI, 2 * PI, with_alpha(BLUE_GRAY, 0.075f), 2);
  for (int j = 0; j <= 6; ++j) {
    const float a = PI + j * PI / 6;
    line(c, polar(arch, a, 74), polar(arch, a, 106), with_alpha(BLUE_GRAY, 0.045f), 1);
  }
}

void tower_margins(Canvas& c, float w) {
  // The sign s mirrors one outline onto both sides: 42 * s moves the top point to x = 76 on the
  // left and to w - 76 on the right. It also tilts the ticks so that the outer end is the lower
  // one on both sides.
  for (float s : {-1.0f, 1.0f}) {
    const float e = s < 0 ? 118.0f : w - 118.0f;
    const std::vector<Vec2> wall = {
        {e + 42 * s, 112}, {e, 194}, {e + 22 * s, 306}, {e - 5 * s, 430}, {e + 28 * s, 585}};
    c.draw_polyline(wall, with_alpha(INK, 0.055f), 2.0f, true);
    for (float y : {175.0f, 330.0f, 515.0f})
      line(c, {e - 24, y}, {e + 24, y + 2 * s}, with_alpha(INK, 0.05f), 1);
  }
}

void rest_glow(Canvas& c, float w) {
  const Vec2 centre(w / 2, 370);
  for (float r : {72.0f, 108.0f, 152.0f}) c.draw_ring(centre, r, with_alpha(GOLD, 0.018f), 18.0f, true);
  for (int i = 0; i <= 4; ++i)
    arc(c, {w / 2 - 18 + 9.0f * i, 290.0f - 10.0f * i}, 24.0f + 4.0f * i, 0.2f * PI, 1.35f * PI,
        with_alpha(INK, 0.04f), 1.3f);
  for (float x : {310.0f, 970.0f}) {
    line(c, {x - 64, 555}, {x + 64, 555}, with_alpha(INK, 0.075f), 2);
    line(c, {x - 45, 561}, {x + 35, 570}, with_alpha(INK, 0.045f), 1);
  }
}

void shop_bunting(Canvas& c, float w) {
  line(c, {82, 116}, {w - 82, 116}, with_alpha(GOLD, 0.12f), 2);
  for (int i = 0; i <= 8; ++i) {
    // One pennant is 118 wide on a pitch of 132, which leaves 14 pixels of bare line between
    // neighbours; even ones hang 18 deep and odd ones 8.
    const float x = 112.0f + 132.0f * i;
    const float d = i % 2 == 0 ? 18.0f : 8.0f;
    line(c, {x, 116}, {x + 62, 116 + d}, with_alpha(GOLD, 0.085f), 1.5f);
    line(c, {x + 62, 116 + d}, {x + 118, 116}, with_alpha(GOLD, 0.085f), 1.5f);
  }
  for (float x : {72.0f, w - 72.0f}) {
    const Vec2 centre(x, 540);
    for (float r : {24.0f, 31.0f, 38.0f}) c.draw_ring(centre, r, with_alpha(GOLD, 0.075f), 1.3f, true);
    line(c, centre - Vec2(13, 0), centre + Vec2(13, 0), with_alpha(GOLD, 0.08f), 1);
  }
}

void event_wash(Canvas& c, float w) {
  const Vec2 centre(w / 2, 338);
  c.draw_circle(centre, 222, with_alpha(BLUE_GRAY, 0.018f), true);
  for (float r : {180.0f, 202.0f, 222.0f})
    arc(c, centre, r, 0.1f * PI, 1.82f * PI, with_alpha(BLUE_GRAY, 0.055f), 1.2f);
  // Red falls on i = 0, 4 and 8, a third of a turn apart, and since the length cycles by 3 those
  // ticks end at 237, 244 and 251.
  for (int i = 0; i < 12; ++i) {
    const float a = 2 * PI * i / 12 + 0.14f;
    const Color tick = with_alpha(i % 4 == 0 ? RED : INK, 0.055f);
    line(c, polar(centre, a, 229), polar(centre, a, 237.0f + 7.0f * (i % 3)), tick, 1.2f);
  }
}

void reward_rays(Canvas& c, float w) {
  const Vec2 centre(w / 2, 408);
  // Inner and outer ends cycle by 3 and 4, so the pattern repeats after 12 rays, which is half a
  // turn, and opposite rays match.
  for (int i = 0; i < 24; ++i) {
    const float a = 2 * PI * i / 24;
    line(c, polar(centre, a, 190.0f + 8.0f * (i % 3)), polar(centre, a, 270.0f + 10.0f * (i % 4)),
         with_alpha(GOLD, 0.055f), 1.2f);
  }
  for (float r : {176.0f, 184.0f}) c.draw_ring(centre, r, with_alpha(GOLD, 0.07f), 1.0f, true);
}

}  // namespace

// Paper must go down first, since it fills the whole control and would cover the translucent
// strokes. A variant without a motif below still gets the paper, the rows and the edge strokes.
void paint_background(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const float w = in.size.x, h = in.size.y;
  c.draw_rect(Rect2({0, 0}, in.size), Palette::PAPER, true, 1.0f, true);
  // Rows do not follow the height: a taller visible area shows more of them.
  const Color rule(0.2f, 0.19f, 0.16f, 0.035f);
  for (int i = 0; i <= 33; ++i) {
    std::vector<Vec2> pts;
    for (int k = 0; k <= 8; ++k)
      pts.emplace_back(k * w / 8.0f, 10.0f + 23.0f * i + 0.8f * std::sin(static_cast<float>(3 * i + k)));
    c.draw_polyline(pts, rule, 1.0f, true);
  }
  for (float o : {8.0f, 11.0f}) {
    line(c, {o, 9}, {w - 12, 11 + 0.1f * o}, with_alpha(INK, 0.36f), 1);
    line(c, {w - o, 10}, {w - 10, h - 12}, with_alpha(INK, 0.28f), 1);
  }
  const std::string_view v = in.variant;
  if (v == "main_menu")
    menu_mist(c);
  else if (v == "game_hub")
    hub_mist(c, w);
  else if (v == "character_select")
    character_halos(c);
  else if (v == "combat")
    combat_room(c, w, h);
  else if (v == "map" || v == "deck" || v == "upgrade")
    tower_margins(c, w);
  else if (v == "rest")
    rest_glow(c, w);
  else if (v == "shop" || v == "remove")
    shop_bunting(c, w);
  else if (v == "event" || v == "event_remove")
    event_wash(c, w);
  else if (v == "reward")
    reward_rays(c, w);
}

// Computes a mote from its index, the time and the size alone, with no state kept between frames,
// so any t can be asked for directly. The size must be positive, because both sides feed the fmod
// divisors.
InkMote ink_mote(int m, double t, Vec2 size) {
  InkMote mote;
  const double w = size.x, h = size.y;
  const double seed = 1.73 * m;
  const double period = h + 80.0;
  // With h = 720, m = 1 and t = 10 the speed is 10.4 and the offset 64.01, so travel is 168.01 and
  // y is 744 - 168.01 = 575.99. A mote starts 24 below the bottom edge and wraps 56 above the top,
  // out of sight both times.
  double travel = std::fmod(t * (8.0 + 2.4 * (m % 5)) + 37.0 * seed, period);
  // fmod keeps the sign of its first argument, so a negative result needs one period added; x
  // below gets the same treatment.
  if (travel < 0) travel += period;
  double x = std::fmod(28.0 + 91.0 * seed + 18.0 * std::sin(0.55 * t + seed), w);
  if (x < 0) x += w;
  mote.position = Vec2(static_cast<float>(x), static_cast<float>(h + 24.0 - travel));
  mote.radius = 1.4f + 0.7f * static_cast<float>(m % 4);
  mote.alpha = 0.045f + 0.018f * static_cast<float>(m % 3);
  mote.trail = m % 3 == 0;
  mote.trail_from = Vec2(0, 4);
  mote.trail_to = Vec2(static_cast<float>(6.0 * std::sin(seed)), -10);
  return mote;
}

void paint_ink_mote(Canvas& c, int m) {
  // Only the radius, alpha and trail are used here, and they depend on m alone; the time and the
  // size of 1 by 1 just satisfy ink_mote.
  const InkMote mote = ink_mote(m, 0.0, {1, 1});
  c.draw_circle({0, 0}, mote.radius, with_alpha(INK, mote.alpha), true);
  if (mote.trail) c.draw_line(mote.trail_from, mote.trail_to, with_alpha(INK, 0.7f * mote.alpha), 1.0f, true);
}

void paint_ink_drift(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  for (int m = 0; m < INK_MOTE_COUNT; ++m) {
    const InkMote mote = ink_mote(m, in.t, in.size);
    // The trail ends are offsets from the mote, so the transform moves to its position first; the
    // pop keeps one mote's shift from adding to the next.
    c.push();
    c.translate(mote.position);
    paint_ink_mote(c, m);
    c.pop();
  }
}

// Swings between 0.982 and 1.018 and repeats after about 4.5 units of t.
float character_stage_breath(double t) {
  return static_cast<float>(1.0 + 0.018 * std::sin(1.4 * t));
}

Vec2 character_stage_centre(Vec2 size) {
  return {size.x / 2, 0.47f * size.y};
}

// The same disc as in paint_character_stage but at a constant radius; in.t plays no part.
void paint_character_stage_disc(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  c.draw_circle(character_stage_centre(in.size), 150, with_alpha(stage_accent(in.variant), 0.022f), true);
}

void paint_character_stage(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const Vec2 centre = character_stage_centre(in.size);
  const float p = character_stage_breath(in.t);
  c.draw_circle(centre, 150 * p, with_alpha(stage_accent(in.variant), 0.022f), true);
  paint_character_stage_rings(c, in);
}

void paint_character_stage_rings(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const float w = in.size.x, h = in.size.y;
  const Vec2 centre(w / 2, 0.47f * h);
  const Color accent = stage_accent(in.variant);
  const float p = character_stage_breath(in.t);
  const float radii[] = {126, 146, 166};
  const float alphas[] = {0.1f, 0.076f, 0.052f};
  for (int i = 0; i < 3; ++i)
    arc(c, centre, radii[i] * p, 0.08f * PI, 1.92f * PI, with_alpha(accent, alphas[i]), 1.5f);
  // Reducing the turn in double keeps it within one full circle, so the later cast to float loses
  // no visible precision when t is large.
  const double turn = std::fmod(0.08 * in.t, 2.0 * std::numbers::pi);
  for (int k = 0; k < 12; ++k) {
    const float a = static_cast<float>(2.0 * std::numbers::pi * k / 12.0 + turn);
    line(c, polar(centre, a, 173 * p), polar(centre, a, (188.0f + 7.0f * (k % 3)) * p),
         with_alpha(accent, 0.075f), 1.2f);
  }
  for (int i = 0; i <= 4; ++i) {
    const float q = 155.0f - 13.0f * i;
    const float y = h - 31.0f + 3.0f * i;
    line(c, {centre.x - q, y}, {centre.x + q, y - static_cast<float>(i % 2)},
         with_alpha(INK, 0.12f - 0.016f * i), 1.5f);
  }
}

}  // namespace qv

/*
 * Draws one combat effect as strokes that depend on its progress, with an optional floating
 * number. play stores the parameters, sizes the control, adds the label and starts a tween; each
 * step sets the progress and asks for a redraw, and draw passes the stored values to draw_kind. At
 * the end effect_finished is emitted and the node queues its own freeing. label_keep_clear must be
 * filled before play, as the label is placed there once.
 */
#include "combat_screen/combat_fx.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/palette.h"
#include "platform/canvas.h"
#include "platform/controls/label.h"
#include "platform/tween.h"

namespace qv {

namespace {

constexpr float kPi = 3.14159265358979f;
// How far any kind's strokes reach from its target point (the shield's outer arc, the paralyze
// bolts), and the label's rise above it.
constexpr float kReach = 112;
// Used both for the label's movement and for testing the area it sweeps, so the two stay in step.
constexpr float kLabelRise = 38;
constexpr float kPageWidth = 1280;

// Stays 1 until p reaches f, then falls in a straight line to 0 at p = 1. With f = 0.72 and p =
// 0.86 it gives 1 - 0.14 / 0.28 = 0.5. f must be below 1.
float fade_from(float p, float f) {
  return 1 - std::max(0.0f, (p - f) / (1 - f));
}

// The clamp lets the drawing functions multiply opacities freely without leaving 0 to 1.
Color a_of(Color c, float a) {
  return with_alpha(c, std::clamp(a, 0.0f, 1.0f));
}

// Angles are in radians; as page y grows downward, 0 points right and pi / 2 points down.
Vec2 dir_of(float angle) {
  return {std::cos(angle), std::sin(angle)};
}

void draw_attack(Canvas& c, Vec2 from, Vec2 to, float p, float k) {
  // Slow at both ends and fastest in the middle: 0.25 gives about 0.14, and the two halves meet at
  // 0.5.
  const float e = p < 0.5f ? 0.5f * std::pow(2 * p, 1.8f) : 1 - 0.5f * std::pow(2 - 2 * p, 1.8f);
  const Vec2 d = to - from;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // With both points in the same place there is no direction to divide out, so the flight is left
  // out and the slash alone remains.
  if (len > 0.001f) {
    const Vec2 u = d * (1 / len);
    const Vec2 n{-u.y, u.x};
    const Vec2 tip = from + d * e;
    // The tail follows 34% of the path behind the tip and waits at the start until the tip has
    // come that far.
    const Vec2 tail = from + d * std::max(0.0f, e - 0.34f);
    const float offsets[] = {-7, 0, 6};
    for (float o : offsets) {
      const bool middle = o == 0;
      // The side strokes start 7 and 6 units off the path and close in to a quarter of that at the
      // tip, giving a pointed trail.
      c.draw_line(tail + n * o, tip + n * (o / 4), a_of(Palette::RED, (middle ? 0.92f : 0.42f) * k),
                  middle ? 5.0f : 2.0f, true);
    }
  }
  // The slash across the target begins just before the flight reaches its midpoint and fades
  // towards the end.
  if (p > 0.48f) {
    const float a = 1.8f * (1 - p) * k;
    c.draw_line(to + Vec2(-48, 43), to + Vec2(43, -49), a_of(Palette::RED, a), 6, true);
    c.draw_line(to + Vec2(-30, 49), to + Vec2(54, -34), a_of(Palette::INK, 0.62f * a), 2, true);
  }
}

void draw_hurt(Canvas& c, Vec2 t, int64_t value, float p, float k) {
  const float r = 22 + 62 * p;
  // A fully blocked hit shows a plain blue-gray ring and no claw strokes.
  if (value <= 0) {
    c.draw_ring(t, r, a_of(Palette::BLUE_GRAY, 0.8f * k), 3);
    return;
  }
  c.draw_ring(t, r, a_of(Palette::RED, 0.055f * k), 5);
  for (int i = 0; i < 4; ++i) {
    const float fi = static_cast<float>(i);
    c.draw_line(t + Vec2(-32 + 19 * fi, -38 + 7 * fi), t + Vec2(-9 + 19 * fi, 40 - 5 * fi),
                a_of(Palette::RED, (0.9f - 0.12f * fi) * k), 4 - 0.5f * fi, true);
  }
}

void draw_shield(Canvas& c, Vec2 t, float p, float k) {
  // Swells from 57 to 70 at half progress and back again; the outermost arc adds 15, which makes
  // 85 at most.
  const float R = 57 + 13 * std::sin(kPi * p);
  const float offsets[] = {0, 8, 15};
  for (int i = 0; i < 3; ++i) {
    const float o = offsets[i];
    // From 1.08 pi to 1.92 pi the arc passes over the top of the target, as y grows downward.
    c.draw_arc(t, R + o, 1.08f * kPi, 1.92f * kPi, 0, a_of(Palette::BLUE_GRAY, (0.92f - 0.035f * o) * k),
               i == 0 ? 4.0f : 1.5f, true);
  }
  const Vec2 outline[] = {t + Vec2(-42, -23), t + Vec2(-35, 31), t + Vec2(0, 61), t + Vec2(35, 31),
                          t + Vec2(42, -23)};
  c.draw_polyline(outline, a_of(Palette::BLUE_GRAY, 0.72f * k), 2, true);
}

void draw_buff(Canvas& c, Vec2 t, float p, float k) {
  for (int i = 0; i < 5; ++i) {
    // Five rays, a fifth of a turn apart, that rotate together by 1.4 radians while moving
    // outward.
    const Vec2 d = dir_of(static_cast<float>(i) * 2 * kPi / 5 + 1.4f * p);
    c.draw_line(t + d * (25 + 10 * p), t + d * (49 + 22 * p), a_of(Palette::GOLD, 0.85f * k), 3, true);
  }
}

void draw_burn(Canvas& c, Vec2 t, float p, float k) {
  for (int i = 0; i < 7; ++i) {
    const float x = -58 + 116 * static_cast<float>(i) / 6;
    // Flames spread from -58 to 58 around the target and rise at three speeds: by the end they
    // have climbed 34, 46 or 58 units.
    const Vec2 base = t + Vec2(x, 48 - p * (34 + 12 * static_cast<float>(i % 3)));
    const float h = i % 2 == 0 ? 22 : 32;
    const Vec2 flame[] = {base + Vec2(-7, 8),         base + Vec2(-8, -2), base + Vec2(-2, -h),
                          base + Vec2(3, -0.48f * h), base + Vec2(8, -5),  base + Vec2(7, 8)};
    c.draw_polyline(flame, a_of(Palette::RED, (i % 2 == 0 ? 0.72f : 0.92f) * k), 3, true);
    c.draw_arc(base + Vec2(0, 2), 4, kPi, 2 * kPi, 0, a_of(Palette::GOLD, 0.8f * k), 1.7f, true);
  }
  c.draw_ring(t, 34 + 55 * p, a_of(Palette::RED, 0.055f * k), 5);
}

void draw_paralyze(Canvas& c, Vec2 t, float p, float k) {
  // Each bolt runs inward from 80 to 25 units. The sideways pushes bend the middle points, while
  // the zeros at both ends keep those on the ray.
  const float dist[] = {80, 61, 47, 33, 25};
  const float push[] = {0, 9, -7, 5, 0};
  for (int i = 0; i < 4; ++i) {
    const float angle = static_cast<float>(i) * kPi / 2 + 0.8f * p;
    const Vec2 d = dir_of(angle);
    const Vec2 n{-d.y, d.x};
    Vec2 bolt[5];
    for (int j = 0; j < 5; ++j) bolt[j] = t + d * dist[j] + n * push[j];
    c.draw_polyline(bolt, a_of(Palette::GOLD, 0.9f * k), 3, true);
  }
  for (float r : {29 + 18 * p, 38 + 18 * p})
    c.draw_arc(t, r, 3 * p, 3 * p + 1.35f * kPi, 0, a_of(Palette::GOLD, 0.35f * k), 1.5f, true);
}

void draw_freeze(Canvas& c, Vec2 t, float p, float k) {
  const float r = 24 + 64 * p;
  for (int i = 0; i < 8; ++i) {
    const Vec2 d = dir_of(static_cast<float>(i) * kPi / 4);
    const Vec2 n{-d.y, d.x};
    const Vec2 tip = t + d * r;
    c.draw_line(t + d * (0.35f * r), tip, a_of(Palette::BLUE_GRAY, 0.76f * k), 2.2f, true);
    // Two barbs at every tip, each going back 12 units along the spoke and 6 to one side.
    for (float s : {-1.0f, 1.0f})
      c.draw_line(tip, tip - d * 12 + n * (6 * s), a_of(Palette::BLUE_GRAY, 0.58f * k), 1.5f, true);
  }
  c.draw_ring(t, 0.72f * r, a_of(Palette::BLUE_GRAY, 0.035f * k), 8);
}

void draw_poison(Canvas& c, Vec2 t, float p, float k) {
  for (int i = 0; i < 7; ++i) {
    // Three groups by index: larger bubbles, with radius 3, 5 or 7, also drift further out.
    const float m = static_cast<float>(i % 3);
    const Vec2 centre = t + dir_of(static_cast<float>(i) * 2 * kPi / 7 + 1.6f * p) * (18 + p * (35 + 8 * m));
    const float radius = 3 + 2 * m;
    c.draw_circle(centre, radius, a_of(Palette::TOXIN, 0.12f * k));
    c.draw_ring(centre, radius, a_of(Palette::TOXIN, 0.82f * k), 1.8f);
  }
}

void draw_stain(Canvas& c, Vec2 t, float p, float k) {
  for (int i = 0; i < 6; ++i) {
    const float m = static_cast<float>(i % 3);
    const Vec2 centre =
        t + dir_of(static_cast<float>(i) * kPi / 3 + 0.7f * p) * (0.35f * (16 + p * (28 + 10 * m)));
    const float s = 7 + 3 * m + 6 * p;
    // The seventh point repeats the first so that the outline closes; the fill below takes the
    // first six, since a polygon closes itself.
    const Vec2 splat[] = {centre + Vec2(-s, -0.4f * s),        centre + Vec2(-0.2f * s, -s),
                          centre + Vec2(0.7f * s, -0.55f * s), centre + Vec2(s, 0.15f * s),
                          centre + Vec2(0.2f * s, s),          centre + Vec2(-0.55f * s, 0.7f * s),
                          centre + Vec2(-s, -0.4f * s)};
    c.draw_polygon(std::span<const Vec2>(splat, 6), a_of(Palette::STAIN, 0.1f * k));
    c.draw_polyline(splat, a_of(Palette::STAIN, 0.86f * k), 2.2f, true);
    c.draw_circle(centre + Vec2(0.35f * s, 0.55f * s), 2.4f, a_of(Palette::STAIN, 0.7f * k));
  }
  c.draw_ring(t, 26 + 48 * p, a_of(Palette::STAIN, 0.28f * k), 2.4f);
}

void draw_virulent(Canvas& c, Vec2 t, float p, float k) {
  for (int i = 0; i < 8; ++i) {
    const float fi = static_cast<float>(i);
    const Vec2 d = dir_of(fi * kPi / 4 - 1.9f * p);
    const Vec2 n{-d.y, d.x};
    const float r0 = 16 + 10 * p;
    const float r1 = 45 + 44 * p;
    // The bend lies 55% of the way out and sways up to 8 units sideways, with a phase that differs
    // for each tendril.
    const Vec2 bend = t + d * (r0 + 0.55f * (r1 - r0)) + n * (8 * std::sin(8 * p + fi));
    const Vec2 tendril[] = {t + d * r0, bend, t + d * r1};
    c.draw_polyline(tendril, a_of(Palette::VIRULENT, 0.88f * k), 2.6f, true);
    const float bulb = 3 + static_cast<float>(i % 3);
    c.draw_circle(t + d * r1, bulb, a_of(Palette::VIRULENT, 0.16f * k));
    c.draw_ring(t + d * r1, bulb, a_of(Palette::VIRULENT, 0.72f * k), 1.4f);
  }
  c.draw_arc(t, 30 + 46 * p, 2 * p, 2 * p + 1.6f * kPi, 0, a_of(Palette::VIRULENT, 0.48f * k), 2, true);
}

void draw_vulnerable(Canvas& c, Vec2 t, float p, float k) {
  const float r = 30 + 52 * p;
  // Start and end of each arc in multiples of pi; the gaps between them make the ring look broken.
  const float pieces[][2] = {{0.06f, 0.43f}, {0.58f, 0.93f}, {1.08f, 1.44f}, {1.6f, 1.94f}};
  for (const auto& piece : pieces)
    c.draw_arc(t, r, piece[0] * kPi, piece[1] * kPi, 0, a_of(Palette::RED, 0.78f * k), 3, true);
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      c.draw_line(t + Vec2(18 * sx, 18 * sy), t + Vec2(48 * sx, 48 * sy), a_of(Palette::RED, 0.62f * k), 2.4f,
                  true);
}

void draw_heal(Canvas& c, Vec2 t, float p, float k) {
  c.draw_ring(t, 22 + 48 * p, a_of(Palette::GOLD, 0.72f * k), 3);
  // The cross keeps its size through the whole effect; the ring and the four dots move outward
  // around it.
  c.draw_line(t + Vec2(0, -28), t + Vec2(0, 28), a_of(Palette::GOLD, k), 4, true);
  c.draw_line(t + Vec2(-22, 0), t + Vec2(22, 0), a_of(Palette::GOLD, k), 4, true);
  for (int i = 0; i < 4; ++i)
    c.draw_circle(t + dir_of(static_cast<float>(i) * kPi / 2 + 1.2f * p) * (18 + 24 * p), 2.4f,
                  a_of(Palette::GOLD, 0.85f * k));
}

void draw_impact(Canvas& c, Vec2 t, float p, float k) {
  // Far fainter than the spokes, at 5% opacity against their 82%, so the short strokes carry the
  // effect.
  c.draw_ring(t, 10 + 42 * p, a_of(Palette::INK, 0.05f * k), 5);
  for (int i = 0; i < 5; ++i) {
    const Vec2 d = dir_of(static_cast<float>(i) * 2 * kPi / 5 - 0.8f * p);
    c.draw_line(t + d * 6, t + d * (18 + 26 * p), a_of(Palette::INK, 0.82f * k), 2.4f, true);
  }
  c.draw_line(t + Vec2(-22, 16), t + Vec2(24, -18), a_of(Palette::RED, 0.55f * k), 3, true);
}

}  // namespace

// The order of the tests matters: damage styles with a value of 0 or less take the blocked colour
// before their own is looked up. "poison" gives blue-gray at 0 and POISON_DAMAGE at 5, while
// "stain" keeps its colour at 0.
Color floating_label_color(std::string_view style, int64_t value) {
  auto any = [style](std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), style) != names.end();
  };
  if (value <= 0 && any({"hurt", "physical", "direct", "burn", "poison", "virulent_poison"}))
    return Palette::BLUE_GRAY;
  if (style == "burn") return BURN_DAMAGE;
  if (style == "poison") return POISON_DAMAGE;
  if (style == "stain") return Palette::STAIN;
  if (style == "virulent_poison") return VIRULENT_DAMAGE;
  if (any({"shield", "freeze"})) return Palette::BLUE_GRAY;
  if (any({"buff", "paralyze"})) return Palette::GOLD;
  // "vulnerable" is not in the first list, so its blue-gray for 0 comes from here.
  if (any({"hurt", "physical", "direct", "vulnerable"})) return value > 0 ? Palette::RED : Palette::BLUE_GRAY;
  if (style == "heal") return Palette::GOLD;
  // An unknown or empty style falls back to red.
  return Palette::RED;
}

CombatFx::CombatFx() {
  // Effects let the pointer through, so the cards and buttons under them stay usable while one
  // plays.
  set_name("CombatFx");
  set_mouse_filter(MouseFilter::ignore);
  set_z_index(COMBAT_FX_DRAW_ORDER);
}

// Chooses the drawing for the kind and its opacity k; an unknown kind draws nothing. Some kinds
// fade evenly from the start with 1 - p. Others rise quickly, hold and then fade: the shield
// reaches full opacity at p = 0.25, holds it to 0.68 and is at half by 0.84.
void CombatFx::draw_kind(Canvas& c, std::string_view kind, Vec2 from, Vec2 target, int64_t value, float p) {
  p = std::clamp(p, 0.0f, 1.0f);
  if (kind == "attack") return draw_attack(c, from, target, p, fade_from(p, 0.72f));
  if (kind == "hurt") return draw_hurt(c, target, value, p, 1 - p);
  if (kind == "shield") return draw_shield(c, target, p, std::min(1.0f, 4 * p) * fade_from(p, 0.68f));
  if (kind == "buff") return draw_buff(c, target, p, 1 - p);
  if (kind == "burn") return draw_burn(c, target, p, std::min(1.0f, 5 * p) * fade_from(p, 0.62f));
  if (kind == "paralyze") return draw_paralyze(c, target, p, std::min(1.0f, 6 * p) * fade_from(p, 0.66f));
  if (kind == "freeze") return draw_freeze(c, target, p, std::min(1.0f, 5 * p) * fade_from(p, 0.7f));
  if (kind == "poison") return draw_poison(c, target, p, 1 - p);
  if (kind == "stain") return draw_stain(c, target, p, std::min(1.0f, 5 * p) * fade_from(p, 0.58f));
  if (kind == "virulent_poison") return draw_virulent(c, target, p, 1 - p);
  if (kind == "vulnerable") return draw_vulnerable(c, target, p, 1 - p);
  if (kind == "heal") return draw_heal(c, target, p, std::min(1.0f, 5 * p) * fade_from(p, 0.62f));
  if (kind == "impact") return draw_impact(c, target, p, std::min(1.0f, 8 * p) * fade_from(p, 0.45f));
}

void CombatFx::play(std::string_view kind, Vec2 from, Vec2 target, int64_t value, double duration,
                    std::string_view text, std::string_view style) {
  // These fields come first because the label and the drawing read them, not the arguments.
  fx_type = std::string(kind);
  from_point = from;
  target_point = target;
  amount = value;
  display_text = std::string(text);
  label_style = std::string(style);
  progress = 0;
  // The control covers what the strokes can reach, so its surface is never page-sized.
  Vec2 lo{std::min(from.x, target.x), std::min(from.y, target.y)};
  Vec2 hi{std::max(from.x, target.x), std::max(from.y, target.y)};
  // Attacks alone travel, so the other kinds ignore `from` and need a box around the target.
  if (fx_type != "attack") lo = hi = target;
  // An infinite or NaN coordinate would spoil the control's rect, so the box falls back to the
  // page's origin.
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y))
    lo = hi = {};
  // A target at (900, 300) gives a box of 224x224 at (788, 188). A kind drawn further out than
  // kReach would leave this box.
  set_rect(Rect2(lo - Vec2(kReach, kReach), hi - lo + Vec2(2 * kReach, 2 * kReach)));
  // Must follow set_rect, since the label's place is worked out relative to this control's
  // position.
  if (!display_text.empty()) add_floating_label(duration);
  tween_ = create_tween();
  // Progress eases out, so the shapes spread fast and settle slowly, on top of any easing they do
  // themselves. A negative duration counts as 0.
  tween_->tween_method<float>([this](float v) { set_progress(v); }, 0.0f, 1.0f, std::max(0.0, duration))
      .set_trans(Trans::quad)
      .set_ease(Ease::out);
  tween_->tween_callback([this] {
    if (finished) return;
    // Set before emitting, so whatever the signal sets off cannot make the effect finish twice.
    // Emitting before the free lets a waiting play_combat_fx_on_page see the end rather than a
    // cancelled wait.
    finished = true;
    effect_finished.emit();
    queue_free();
  });
}

void CombatFx::set_progress(float value) {
  progress = value;
  queue_redraw();
}

void CombatFx::add_floating_label(double duration) {
  auto* l = make_child<Label>(display_text);
  label = l;
  l->set_name("CombatFxLabel");
  // The label is positioned in page units; the effect's own box starts elsewhere. A rise that
  // would cross a kept-clear rect moves beside it (right, or left at the page's edge): below it
  // the played card, which waits at the target above the effects, would hide the number.
  Vec2 start_at = target_point + Vec2(-80, -132);
  for (const Rect2& r : label_keep_clear) {
    // The area covers the label's 160x42 box and its rise: a start at (820, 168) sweeps from y 130
    // to 210.
    const Rect2 sweep(start_at - Vec2(0, kLabelRise), Vec2(160, 42 + kLabelRise));
    if (!sweep.intersects(r)) continue;
    // Beside a rect ending at x 970 the label starts at 974; one ending at 1150 would need 1314,
    // past the page, so the label goes left of it. Later rects are tested against the moved place.
    start_at.x = r.end().x + 160 + 4 <= kPageWidth ? r.end().x + 4 : r.position.x - 160 - 4;
  }
  l->set_rect(Rect2(start_at - get_position(), Vec2(160, 42)));
  // The middle of the 160x42 label, so that the growth below spreads evenly to both sides.
  l->set_pivot_offset({80, 21});
  l->set_horizontal_alignment(HAlign::center);
  l->set_vertical_alignment(VAlign::center);
  l->set_mouse_filter(MouseFilter::ignore);
  l->set_z_index(10);
  const bool big = fx_type == "hurt" || fx_type == "heal";
  l->add_theme_font_size_override("font_size", big ? 28 : 22);
  // Without a style the kind itself picks the colour, so "freeze" gives a blue-gray label.
  const std::string style = label_style.empty() ? fx_type : label_style;
  l->add_theme_color_override("font_color", floating_label_color(style, amount));
  l->add_theme_color_override("font_outline_color", Palette::PAPER);
  l->add_theme_constant_override("outline_size", 5);
  // Keeps the label's tween from becoming too short to follow when the effect's duration is close
  // to 0.
  const double L = std::max(0.12, duration);
  auto t = l->create_tween();
  // Rise, growth and fade run side by side; in sequence they would outlast the effect.
  t->set_parallel(true);
  // Read after set_rect, so the rise is measured from the label's final place.
  const Vec2 start = l->get_position();
  t->tween_property<Vec2>([l] { return l->get_position(); }, [l](Vec2 v) { l->set_position(v); },
                          start - Vec2(0, kLabelRise), L)
      .set_trans(Trans::quad)
      .set_ease(Ease::out);
  l->set_scale({0.78f, 0.78f});
  // Grows from 78% to full size in the first 28% of the time, with a slight overshoot from the
  // back easing.
  t->tween_property<Vec2>([l] { return l->get_scale(); }, [l](Vec2 v) { l->set_scale(v); }, Vec2(1, 1),
                          0.28 * L)
      .set_trans(Trans::back)
      .set_ease(Ease::out);
  t->tween_property<float>([l] { return l->get_modulate().a; },
                           [l](float a) {
                             // Changes the alpha alone and keeps the rest of the label's tint.
                             Color m = l->get_modulate();
                             m.a = a;
                             l->set_modulate(m);
                           },
                           0.0f, 0.42 * L)
      .set_delay(0.58 * L);
}

void CombatFx::draw(Canvas& c) {
  c.push();
  // The strokes are given in page units, so the control's own offset is taken off: with the box at
  // (788, 188), a target at (900, 300) is drawn at (112, 112), its centre. push and pop keep this
  // shift from later drawing.
  c.translate(-get_position());
  draw_kind(c, fx_type, from_point, target_point, amount, progress);
  c.pop();
}

}  // namespace qv

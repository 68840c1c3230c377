/*
 * Paints one picture chosen by kind and variant, with a table row supplying its painter and the
 * way it moves. In a live tree, process advances the shared clock and asks for a redraw; draw then
 * copies the clock and picks a route by kind and movement. Still pictures and those that only
 * shift or scale come from cached sub-pictures, while changing shapes are painted directly or
 * picked from a ring of steps. Shared entries serve every canvas that builds the same key, so
 * whatever changes the ink has to be part of the key.
 */
#include "render/ink_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/animations.h"
#include "platform/canvas.h"
#include "platform/scene_tree.h"
#include "render/design_box.h"
#include "render/idle_clock.h"
#include "render/kinds.h"
#include "render/portraits.h"

namespace qv {

namespace {

// How far a cached picture may reach past the control: strokes on the edges, the backdrop's ruled
// rows (which run to y 769 whatever the height), and each family's stated overflow from the table.
Rect2 still_bounds(const KindInfo& kind, Vec2 size) {
  // At a height of 720 the surface runs from y -2 to 774, which clears the last ruled row at 769.
  if (kind.name == "background") return Rect2(-2, -2, size.x + 4, std::max(size.y, 772.0f) + 4);
  return kind_bounds(kind, size);
}

// Sizes that agree to three decimals give the same text, so 34 by 34 becomes "34.000x34.000"
// wherever it is used.
std::string size_key(Vec2 size) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3fx%.3f", static_cast<double>(size.x), static_cast<double>(size.y));
  return buf;
}

// The energy icon's flicker (a 7.5 rad/s sine on the flame's tip) repeats, so it is drawn from a
// ring of cached steps: after one cycle an idle frame places a picture and paints nothing new.
constexpr int ENERGY_FLICKER_STEPS = 24;
// One cycle lasts 2 pi / 7.5, about 0.84 s, so each of the 24 steps stays up for about 35 ms.
constexpr double ENERGY_FLICKER_RATE = 7.5;

// Maps a clock time to a step from 0 to 23. At t = 0.5 the phase is 3.75 rad, and 3.75 / 6.283 *
// 24 = 14.3 gives step 14.
int energy_flicker_step(double t) {
  constexpr double two_pi = 6.283185307179586;
  double phase = std::fmod(ENERGY_FLICKER_RATE * t, two_pi);
  // An infinite time makes fmod return NaN, which must not reach the cast to int below.
  if (!std::isfinite(phase)) return 0;
  if (phase < 0) phase += two_pi;
  // Adding two_pi to a tiny negative phase can round to exactly two_pi, which would give step 24;
  // the modulo brings it back to 0.
  return static_cast<int>(phase / two_pi * ENERGY_FLICKER_STEPS) % ENERGY_FLICKER_STEPS;
}

// The clock time at which a step begins, so a step paints the same flame in every cycle. Step 6
// gives about 0.209 s, where the sine is at its peak.
double energy_flicker_time(int step) {
  return step * (6.283185307179586 / ENERGY_FLICKER_STEPS) / ENERGY_FLICKER_RATE;
}

}  // namespace

// Both rates are multiples of 0.05, so the path repeats only after 2 pi / 0.05, about 126 s. An
// amount of 2.4 sways at most 1.08 sideways and 2.4 up and down.
Vec2 idle_offset_at(double t, float amount) {
  return Vec2(static_cast<float>(std::sin(1.35 * t) * 0.45 * amount),
              static_cast<float>(std::sin(2.05 * t) * amount));
}

InkCanvas::InkCanvas() : Control("InkCanvas") {}

InkCanvas* InkCanvas::setup(std::string_view kind, std::string_view variant) {
  const bool changed = kind != kind_ || variant != variant_;
  kind_ = std::string(kind);
  variant_ = std::string(variant);
  set_mouse_filter(MouseFilter::ignore);
  sync_idle_time(0.0);
  // Reads kind_, so it has to come after the new kind is stored; a switch from a moving to a still
  // kind turns per-frame processing off here.
  update_processing();
  // Drawing is on demand here: a live canvas switched to another picture must ask once.
  if (changed) queue_redraw();
  return this;
}

// The version goes up even when the new state equals the old one. It is part of the map's cache
// key, so without the step draw would ask for the picture of the earlier state.
void InkCanvas::set_map_state(Value rows, int row, int col, Value path) {
  map_rows_ = std::move(rows);
  active_row_ = row;
  active_col_ = col;
  reached_ = std::move(path);
  ++map_version_;
  queue_redraw();
}

void InkCanvas::set_map_position(int row, int col, Value path) {
  active_row_ = row;
  active_col_ = col;
  reached_ = std::move(path);
  ++map_version_;
  queue_redraw();
}

void InkCanvas::set_energy_icon_color(const Color& color) {
  energy_icon_color_ = color;
  queue_redraw();
}

// Movement depends on kind and size, not on the variant, so processing needs no new decision here.
void InkCanvas::set_variant(std::string_view variant) {
  variant_ = std::string(variant);
  queue_redraw();
}

bool InkCanvas::uses_idle_motion() const {
  return kind_moves(kind_, get_size());
}

// A canvas outside any tree falls back to the current tree's clock. Calls with a delta of 0 only
// copy the time, which lets draw and setup use them freely.
void InkCanvas::sync_idle_time(double delta) {
  SceneTree* tree = get_tree() ? get_tree() : SceneTree::current();
  IdleClock& clock = idle_clock_for(tree);
  const int64_t frame = tree ? static_cast<int64_t>(tree->get_frame()) : 0;
  idle_time_ = clock.step(delta, frame);
  familiar_idle_time_ = idle_time_;
}

Vec2 InkCanvas::idle_offset(float amount) {
  sync_idle_time(0.0);
  return idle_offset_at(idle_time_, amount);
}

void InkCanvas::update_processing() {
  set_process(uses_idle_motion() && animations_available());
}

// Kinds with a minimum size can cross it here: an enemy whose shorter side drops from 80 to 79
// stops being processed.
void InkCanvas::on_resized() {
  update_processing();
}

void InkCanvas::process(double delta) {
  if (!uses_idle_motion()) return;
  // Taken from this canvas's own copy of the time before the sync replaces it. After the sync it
  // would compare the new step with itself, and the flame would never ask for a redraw.
  const int flicker = energy_flicker_step(idle_time_);
  sync_idle_time(delta);
  if (kind_ == "energy_icon" && energy_flicker_step(idle_time_) == flicker) return;  // same picture
  queue_redraw();
}

// The map state is copied into an object of its own, so a painter held by a cache does not depend
// on this canvas's later changes. For other kinds the map stays null.
PictureInput InkCanvas::picture_input() const {
  PictureInput in;
  in.kind = kind_;
  in.variant = variant_;
  in.size = get_size();
  in.t = idle_time_;
  in.energy = energy_icon_color_;
  if (kind_ == "map") {
    auto map = std::make_shared<MapState>();
    map->rows = map_rows_;
    map->active_row = active_row_;
    map->active_col = active_col_;
    map->path = reached_;
    const MetaValue tag = get_meta("row_offsets");
    if (const Value* v = std::get_if<Value>(&tag)) map->row_offsets = *v;
    in.map = std::move(map);
  }
  return in;
}

// For example "map_node|34.000x34.000|shop|available". A painter that starts to read another input
// needs it added here, as the energy colour is.
std::string InkCanvas::cache_key() const {
  std::string key = kind_ + "|" + size_key(get_size()) + "|" + variant_;
  if (kind_ == "energy_icon") key += "|" + energy_icon_color_.to_hex();
  return key;
}

void InkCanvas::paint_uncached(Canvas& c) {
  const KindInfo* info = find_kind(kind_);
  if (!info || !usable_size(get_size())) return;
  if (uses_idle_motion()) sync_idle_time(0.0);
  const PictureInput in = picture_input();
  if (uses_idle_motion() && info->moving == MovingRender::placed) {
    c.push();
    c.translate(idle_offset(info->idle_amount));
    info->paint(c, in);
    c.pop();
    return;
  }
  info->paint(c, in);
}

void InkCanvas::draw(Canvas& c) {
  const KindInfo* info = find_kind(kind_);
  const Vec2 size = get_size();
  if (!info || !usable_size(size)) return;
  const Painter paint = info->paint;
  if (uses_idle_motion()) {
    sync_idle_time(0.0);
    // The table lists this kind as direct, so it must be caught before the switch or every frame
    // would paint it afresh.
    if (kind_ == "energy_icon") {
      const int step = energy_flicker_step(idle_time_);
      PictureInput in = picture_input();
      in.t = energy_flicker_time(step);
      c.draw_cached(
          cache_key() + "|flicker|" + std::to_string(step), still_bounds(*info, size),
          [paint, in](Canvas& cc) { paint(cc, in); }, Transform2D(), Color(1, 1, 1, 1),
          draw::CacheScope::shared);
      return;
    }
    switch (info->moving) {
      case MovingRender::placed: {
        PictureInput in = picture_input();
        in.t = 0.0;  // only the placement moves
        c.draw_cached(
            cache_key(), still_bounds(*info, size), [paint, in](Canvas& cc) { paint(cc, in); },
            Transform2D::translation(idle_offset(info->idle_amount)), Color(1, 1, 1, 1),
            draw::CacheScope::shared, true);
        return;
      }
      case MovingRender::familiar: {
        // The animal bobs; its shadow line moves by bob * (1 - scale), so at scale 1 it keeps still.
        PictureInput in = picture_input();
        in.t = 0.0;
        const float bob = familiar_bob(familiar_idle_time_);
        const float scale = familiar_box(size).scale;
        const Rect2 bounds = still_bounds(*info, size);
        // The two pieces need different key suffixes, since kind, size and variant are the same
        // for both. With a bob of 4 at scale 0.5, the animal moves 4 and the shadow 2.
        c.draw_cached(
            cache_key() + "|shadow", bounds, [in](Canvas& cc) { paint_familiar_shadow(cc, in); },
            Transform2D::translation({0, bob * (1 - scale)}), Color(1, 1, 1, 1), draw::CacheScope::shared,
            true);
        c.draw_cached(
            cache_key() + "|animal", bounds, [in](Canvas& cc) { paint_familiar_animal(cc, in); },
            Transform2D::translation({0, bob}), Color(1, 1, 1, 1), draw::CacheScope::shared, true);
        return;
      }
      case MovingRender::motes:
        for (int m = 0; m < INK_MOTE_COUNT; ++m) {
          const InkMote mote = ink_mote(m, idle_time_, size);
          // The key has no size because the painter is given only the mote's number; size affects
          // just the position it is placed at.
          c.draw_cached(
              "ink_drift|mote|" + std::to_string(m), Rect2(-9, -13, 18, 22),
              [m](Canvas& cc) { paint_ink_mote(cc, m); }, Transform2D::translation(mote.position),
              Color(1, 1, 1, 1), draw::CacheScope::shared);
        }
        return;
      case MovingRender::direct:
      case MovingRender::none:
        if (kind_ == "character_stage") {
          // The breathing disc is most of the stage's pixels: cached once, scaled about the centre.
          PictureInput in = picture_input();
          const Vec2 centre = character_stage_centre(size);
          const float p = character_stage_breath(idle_time_);
          in.t = 0.0;
          // Keyed by accent instead of variant, so variants with the same accent share a disc. The
          // transform leaves the centre where it is: at p = 1.02 a point 100 to the right lands at
          // 102.
          c.draw_cached(
              "character_stage|disc|" + stage_accent(variant_).to_hex() + "|" + size_key(size),
              Rect2(centre - Vec2(154, 154), Vec2(308, 308)),
              [in](Canvas& cc) { paint_character_stage_disc(cc, in); },
              Transform2D::translation(centre) * Transform2D::scaling({p, p}) *
                  Transform2D::translation(-centre),
              Color(1, 1, 1, 1), draw::CacheScope::shared, true);
          // Painted after the disc so the rings lie over it, with a fresh input because the disc's
          // copy has its time set to 0.
          paint_character_stage_rings(c, picture_input());
          return;
        }
        paint(c, picture_input());
        return;
    }
    return;
  }
  const PictureInput in = picture_input();
  // Each canvas counts versions from 0, so two maps can build the same key; that is why this entry
  // asks for control scope and not shared.
  if (kind_ == "map") {
    // The overlay is this canvas's own: a new state paints it again.
    c.draw_cached(
        "map|" + std::to_string(map_version_) + "|" + size_key(size), still_bounds(*info, size),
        [paint, in](Canvas& cc) { paint(cc, in); }, Transform2D(), Color(1, 1, 1, 1),
        draw::CacheScope::control);
    return;
  }
  c.draw_cached(
      cache_key(), still_bounds(*info, size), [paint, in](Canvas& cc) { paint(cc, in); }, Transform2D(),
      Color(1, 1, 1, 1), draw::CacheScope::shared);
}

}  // namespace qv

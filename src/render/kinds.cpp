/*
 * Holds one row per picture kind, giving its layout, its movement, its painter and the surface its
 * cached picture needs. The rows are built on first use and then stay unchanged, so the pointers
 * and spans handed out remain valid while the program runs. The bounds functions start from the
 * control plus a margin of 4 and widen it where a family's ink reaches further; they see only the
 * control's size, so each must cover every variant of its kind. The lookups treat an unknown kind
 * as absent and still.
 */
#include "render/kinds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/canvas.h"
#include "platform/draw_list.h"
#include "render/scenes.h"
#include "render/shapes.h"
#include "render/talent_compositions.h"

namespace qv {

namespace {

// Grows the control's rectangle on all four sides: 100 by 50 with a margin of 4 becomes 108 by 58,
// starting at (-4, -4).
Rect2 control_plus(Vec2 size, float by) {
  return Rect2(-by, -by, size.x + 2 * by, size.y + 2 * by);
}
// The smallest rectangle that covers both. An empty one gets no special treatment and still
// stretches the result to its position.
Rect2 unite(const Rect2& a, const Rect2& b) {
  const Vec2 lo(std::min(a.position.x, b.position.x), std::min(a.position.y, b.position.y));
  const Vec2 hi(std::max(a.end().x, b.end().x), std::max(a.end().y, b.end().y));
  return Rect2(lo, hi - lo);
}

// Two emblems reach below their box: the inkpot's bottom (34 below the centre) and the stamp's
// outer echo (41 below, with its stroke), 12 units past the box at most.
Rect2 relic_bounds(Vec2 size) {
  // Only the bottom is extended, and by the emblem's own scale. In a 128 by 128 control s is 2, so
  // the surface ends at 128 + 4 + 24 = 156.
  const float s = std::min(size.x, size.y) / 64.0f;
  Rect2 r = control_plus(size, 4);
  r.size.y += 12.0f * s;
  return r;
}
// A figure is never scaled: about 110 px to each side of its anchor, 155 above, 135 below.
Rect2 portrait_bounds(Vec2 size) {
  // The same anchor stands in the portrait rows of the table, and the two must change together. In
  // a 200 by 300 control it is (100, 162), so the surface runs from x -16 to 216 and y -4 to 304.
  const Vec2 c(0.5f * size.x, 0.54f * size.y);
  return unite(control_plus(size, 4), Rect2(c.x - 116, c.y - 160, 232, 300));
}
// The lowest ground stroke sits about at the bottom edge; the sway carries it a little lower.
Rect2 enemy_bounds(Vec2 size) {
  Rect2 r = control_plus(size, 4);
  r.size.y += 6;
  return r;
}
// The cross keeps its 32 px arms in a small control.
Rect2 seal_bounds(Vec2 size) {
  // The arms' 32 plus 4 to spare gives 36 each way. In a 40 by 40 control that is -16 to 56 on
  // both axes.
  const Vec2 c = size * 0.5f;
  return unite(control_plus(size, 4), Rect2(c.x - 36, c.y - 36, 72, 72));
}

// The talent icons' ray fans, scrolls, shields and crowns reach past the 32-unit box: the reach
// measured from the compositions, times the unit.
Rect2 talent_icon_bounds(Vec2 size) {
  const float unit = std::min(size.x, size.y) / 32.0f;
  // The reach is in design units and is scaled; the 2 is added afterwards, in control units, so
  // small icons keep the same spare edge.
  const float half = talent_icon_reach() * unit + 2;
  const Vec2 c = size * 0.5f;
  return unite(control_plus(size, 4), Rect2(c.x - half, c.y - half, 2 * half, 2 * half));
}

// The forge's smoke and sparks rise above its canvas, the library's wings and the guild's flagpole
// pass its edges a little: each building's ink at its own scale about its anchor, and the
// fallback disc.
Rect2 hub_building_bounds(Vec2 size) {
  struct Reach {
    Vec2 lo, hi;  // design units from the anchor
  };
  // Measured once by drawing each building into a scratch list at scale 1 with its anchor at the
  // origin. The entries follow the order of hub_buildings(), and the loop below pairs them by
  // index.
  static const std::vector<Reach> reaches = [] {
    std::vector<Reach> out;
    for (const HubBuilding& b : hub_buildings()) {
      DrawList list;
      Canvas c(list);
      draw_shapes(c, b.shapes);
      const Rect2 r = ink_bounds(list, 4.0f);
      out.push_back({r.position, r.end()});
    }
    return out;
  }();
  Rect2 all = control_plus(size, 4);
  const auto buildings = hub_buildings();
  // The size alone does not tell which building will be painted, so the result covers them all.
  for (size_t i = 0; i < buildings.size(); ++i) {
    const HubBuilding& b = buildings[i];
    // The tighter of the two ratios, so the whole box fits: a box of 100 by 50 in a control of 200
    // by 200 gets a scale of 2, not 4.
    const float s = std::min(size.x / b.box.x, size.y / b.box.y);
    const Vec2 anchor = hub_building_anchor(b.id, size);
    const Vec2 lo = anchor + reaches[i].lo * s - Vec2(2, 2);
    const Vec2 hi = anchor + reaches[i].hi * s + Vec2(2, 2);
    all = unite(all, Rect2(lo, hi - lo));
  }
  // The fallback disc's square is not scaled, so in a small control it can decide the result.
  const Vec2 anchor = hub_building_anchor("", size);
  return unite(all, Rect2(anchor - Vec2(48, 48), Vec2(96, 96)));
}

// The rows are filled by position and must follow the field order of KindInfo. A row that ends at
// its painter leaves bounds null and gets the default margin.
std::vector<KindInfo> build_kinds() {
  using B = DesignBox;
  using M = Motion;
  using R = MovingRender;
  std::vector<KindInfo> k = {
      {"background", B::control_pixels, {}, {0, 0}, M::still, 0, R::none, 0, paint_background},
      {"menu", B::control_pixels, {}, {0.49f, 0.53f}, M::moves, 0, R::direct, 0, paint_menu},
      {"hub", B::control_pixels, {}, {0, 0}, M::still, 0, R::none, 0, paint_hub},
      {"hub_building",
       B::rect,
       {},
       {0.5f, 0.5f},
       M::still,
       0,
       R::none,
       0,
       paint_hub_building,
       hub_building_bounds},
      {"tower_intro", B::control_pixels, {}, {0, 0}, M::still, 0, R::none, 0, paint_tower_intro},
      {"ink_drift", B::control_pixels, {}, {0, 0}, M::moves, 0, R::motes, 0, paint_ink_drift},
      {"character_stage",
       B::control_pixels,
       {},
       {0.5f, 0.47f},
       M::moves,
       0,
       R::direct,
       0,
       paint_character_stage},
      {"map", B::control_pixels, {}, {0, 0}, M::still, 0, R::none, 0, paint_map},
      {"map_node", B::square, {48, 48}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_map_node},
      {"card", B::control_pixels, {}, {0.5f, 0.52f}, M::still, 0, R::none, 0, paint_card},
      {"collection_lock",
       B::control_pixels,
       {},
       {0.5f, 0.48f},
       M::still,
       0,
       R::none,
       0,
       paint_collection_lock},
      {"character_lock",
       B::square,
       {180, 180},
       {0.5f, 0.46f},
       M::moves,
       0,
       R::placed,
       1.4f,
       paint_character_lock},
      {"header_icon", B::control_pixels, {}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_header_icon},
      {"energy_icon",
       B::capped,
       {22, 22},
       {0.5f, 0.5f},
       M::moves_from_size,
       24,
       R::direct,
       0,
       paint_energy_icon},
      {"intent_icon", B::square, {32, 32}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_intent_icon},
      {"talent_icon",
       B::square,
       {32, 32},
       {0.5f, 0.5f},
       M::still,
       0,
       R::none,
       0,
       paint_talent_icon,
       talent_icon_bounds},
      {"ink_drop", B::square, {32, 32}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_ink_drop},
      {"collection_relic",
       B::square,
       {64, 64},
       {0.5f, 0.5f},
       M::still,
       0,
       R::none,
       0,
       paint_collection_relic,
       relic_bounds},
      {"status_icon", B::square, {32, 32}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_status_icon},
      {"familiar_companion",
       B::rect,
       {112, 94},
       {0.5f, 0.5f},
       M::moves,
       0,
       R::familiar,
       0,
       paint_familiar_companion},
      {"passive", B::square, {40, 40}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_passive},
      {"enemy",
       B::rect,
       {240, 290},
       {0.5f, 0.55f},
       M::moves_from_size,
       80,
       R::placed,
       1.8f,
       paint_enemy,
       enemy_bounds},
      {"seal", B::control_pixels, {}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_seal, seal_bounds},
  };
  // The portraits differ only in name and share painter, anchor, sway and bounds. Going in last
  // keeps them after the other kinds, the order that ink_kinds promises.
  for (std::string_view p : PORTRAIT_KINDS)
    k.push_back({p,
                 B::control_pixels,
                 {},
                 {0.5f, 0.54f},
                 M::moves,
                 0,
                 R::placed,
                 2.4f,
                 paint_portrait,
                 portrait_bounds});
  return k;
}

// Nothing is added after the first call, so the rows never move in memory; find_kind relies on
// this when it returns a pointer into the table.
const std::vector<KindInfo>& kinds_table() {
  static const std::vector<KindInfo> table = build_kinds();
  return table;
}

}  // namespace

std::span<const KindInfo> ink_kinds() {
  return kinds_table();
}

const KindInfo* find_kind(std::string_view kind) {
  for (const KindInfo& k : kinds_table()) {
    if (k.name == kind) return &k;
  }
  return nullptr;
}

bool is_portrait_kind(std::string_view kind) {
  return std::find(PORTRAIT_KINDS.begin(), PORTRAIT_KINDS.end(), kind) != PORTRAIT_KINDS.end();
}

bool kind_moves(std::string_view kind, Vec2 size) {
  const KindInfo* k = find_kind(kind);
  if (!k) return false;
  switch (k->motion) {
    case Motion::still:
      return false;
    case Motion::moves:
      return true;
    case Motion::moves_from_size: {
      // The shorter side decides, and the limit itself counts: an enemy at 300 by 80 moves, at 300
      // by 79 it is still.
      const float side = std::min(size.x, size.y);
      return std::isfinite(side) && side >= k->min_side;
    }
  }
  return false;
}

// Without a function of its own, a 48 by 48 picture gets a 56 by 56 surface starting at (-4, -4).
Rect2 kind_bounds(const KindInfo& kind, Vec2 size) {
  return kind.bounds ? kind.bounds(size) : control_plus(size, 4);
}

// The default painter of a KindInfo, so a row that names none can still be called without a null
// check.
void paint_nothing(Canvas&, const PictureInput&) {}

}  // namespace qv

#include "render/kinds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv {

namespace {

std::vector<KindInfo> build_kinds() {
  using B = DesignBox;
  using M = Motion;
  using R = MovingRender;
  std::vector<KindInfo> k = {
      {"background", B::control_pixels, {}, {0, 0}, M::still, 0, R::none, 0, paint_background},
      {"menu", B::control_pixels, {}, {0.49f, 0.53f}, M::moves, 0, R::direct, 0, paint_nothing, true},
      {"hub", B::control_pixels, {}, {0, 0}, M::still, 0, R::none, 0, paint_nothing, true},
      {"hub_building", B::rect, {}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_nothing, true},
      {"tower_intro", B::control_pixels, {}, {0, 0}, M::still, 0, R::none, 0, paint_nothing, true},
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
      {"talent_icon", B::square, {32, 32}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_talent_icon},
      {"ink_drop", B::square, {32, 32}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_ink_drop},
      {"collection_relic", B::square, {64, 64}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_nothing, true},
      {"status_icon", B::square, {32, 32}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_nothing, true},
      {"familiar_companion",
       B::rect,
       {112, 94},
       {0.5f, 0.5f},
       M::moves,
       0,
       R::placed,
       0,
       paint_nothing,
       true},
      {"passive", B::square, {40, 40}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_nothing, true},
      {"enemy",
       B::rect,
       {240, 290},
       {0.5f, 0.55f},
       M::moves_from_size,
       80,
       R::placed,
       1.8f,
       paint_nothing,
       true},
      {"seal", B::control_pixels, {}, {0.5f, 0.5f}, M::still, 0, R::none, 0, paint_nothing, true},
  };
  for (std::string_view p : PORTRAIT_KINDS)
    k.push_back({p, B::control_pixels, {}, {0.5f, 0.54f}, M::moves, 0, R::placed, 2.4f, paint_nothing, true});
  return k;
}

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
      const float side = std::min(size.x, size.y);
      return std::isfinite(side) && side >= k->min_side;
    }
  }
  return false;
}

void paint_nothing(Canvas&, const PictureInput&) {}

}  // namespace qv

#pragma once
// The front end's scenes: what tests and the kinds table need beyond the painters in
// render/pictures.h.

#include <span>
#include <string_view>

#include "platform/geometry.h"
#include "render/shapes.h"

namespace qv {

// The menu tower's centre on a control of `size`, and its crown ring at idle time t.
Vec2 menu_centre(Vec2 size);
struct MenuRing {
  float radius = 0;
  float alpha = 0;
};
MenuRing menu_ring(double t);

// A hub building: its design box, where its anchor sits (fraction of the height) and its shapes in
// design units about the anchor.
struct HubBuilding {
  std::string_view id;
  Vec2 box;
  float anchor_y = 0.6f;
  std::span<const Shape> shapes;
};
std::span<const HubBuilding> hub_buildings();
const HubBuilding* find_hub_building(std::string_view id);
// (w/2, 0.6 h), the forge's (w/2, 0.72 h); unknown ids take 0.6.
Vec2 hub_building_anchor(std::string_view id, Vec2 size);

// The intro tower's axis x and ground line y.
struct IntroLayout {
  float axis = 0;
  float ground = 0;
};
IntroLayout intro_layout(Vec2 size);
// The roof ridge of storey 0..4.
float intro_ridge_y(Vec2 size, int storey);

}  // namespace qv

#pragma once
// What a painter is given, and the painters of each picture family. Painters record one picture
// through the canvas's current transform and leave that transform as they found it. They read
// only their input, so a cached picture is the same whenever it is painted.

#include <memory>
#include <string>

#include "core/value.h"
#include "game/palette.h"
#include "platform/canvas.h"

namespace qv {

// The route overlay's state as set_map_state and the "row_offsets" tag give it.
struct MapState {
  Value rows;
  int active_row = 0;
  int active_col = -1;
  Value path;
  Value row_offsets;
};

struct PictureInput {
  std::string kind;
  std::string variant;
  Vec2 size;
  double t = 0.0;  // the idle clock
  Color energy = Palette::GOLD;
  std::shared_ptr<const MapState> map;
};

using Painter = void (*)(Canvas&, const PictureInput&);

// Page backdrops.
void paint_background(Canvas& c, const PictureInput& in);
void paint_ink_drift(Canvas& c, const PictureInput& in);  // all 18 motes from scratch
void paint_character_stage(Canvas& c, const PictureInput& in);
// The stage in two parts, so the wide breathing disc is painted once and only scaled each frame:
// the disc at rest (radius 150 about the stage centre) and everything over it at in.t.
void paint_character_stage_disc(Canvas& c, const PictureInput& in);
void paint_character_stage_rings(Canvas& c, const PictureInput& in);
float character_stage_breath(double t);  // the halo's radius factor 1 + 0.018 sin(1.4 t)
Vec2 character_stage_centre(Vec2 size);

// One ink mote: where it is at t on a w x h layer, and its fixed look.
struct InkMote {
  Vec2 position;
  float radius = 0;
  float alpha = 0;
  bool trail = false;
  Vec2 trail_from, trail_to;  // relative to the position
};
inline constexpr int INK_MOTE_COUNT = 18;
InkMote ink_mote(int m, double t, Vec2 size);
// The mote's disc and trail about the origin.
void paint_ink_mote(Canvas& c, int m);

// Map pictures.
void paint_map(Canvas& c, const PictureInput& in);
void paint_map_node(Canvas& c, const PictureInput& in);
// The overlay's node point of row r, column c (shared with tests and the map page's layout).
Vec2 map_node_point(const MapState& map, Vec2 size, size_t r, size_t c);

// Card ornaments, padlocks and small icons.
void paint_card(Canvas& c, const PictureInput& in);
void paint_collection_lock(Canvas& c, const PictureInput& in);
void paint_character_lock(Canvas& c, const PictureInput& in);  // at rest; the sway is placed
void paint_header_icon(Canvas& c, const PictureInput& in);
void paint_energy_icon(Canvas& c, const PictureInput& in);
void paint_intent_icon(Canvas& c, const PictureInput& in);
void paint_ink_drop(Canvas& c, const PictureInput& in);
void paint_talent_icon(Canvas& c, const PictureInput& in);

// Relic emblems, status glyphs and trait badges (still, shared cache).
void paint_collection_relic(Canvas& c, const PictureInput& in);
void paint_status_icon(Canvas& c, const PictureInput& in);
void paint_passive(Canvas& c, const PictureInput& in);

// The standing figures, at rest about their anchor (the sway is the placement's).
void paint_portrait(Canvas& c, const PictureInput& in);
// The familiar with its bob at in.t, and its two cached pieces at rest: the animal and the
// shadow line.
void paint_familiar_companion(Canvas& c, const PictureInput& in);
void paint_familiar_animal(Canvas& c, const PictureInput& in);
void paint_familiar_shadow(Canvas& c, const PictureInput& in);

// Enemy pictures at rest (the sway is the placement's) and the red ring seal.
void paint_enemy(Canvas& c, const PictureInput& in);
void paint_seal(Canvas& c, const PictureInput& in);

// The front end's scenes. The menu places its still tower from the shared cache and draws only
// the crown ring at in.t; its two parts are painted by paint_menu_still and paint_menu_ring.
void paint_menu(Canvas& c, const PictureInput& in);
void paint_menu_still(Canvas& c, const PictureInput& in);
void paint_menu_ring(Canvas& c, const PictureInput& in);
void paint_hub(Canvas& c, const PictureInput& in);
void paint_hub_building(Canvas& c, const PictureInput& in);
void paint_tower_intro(Canvas& c, const PictureInput& in);

// Draws nothing (a kind's placeholder).
void paint_nothing(Canvas& c, const PictureInput& in);

}  // namespace qv

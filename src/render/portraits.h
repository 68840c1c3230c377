#pragma once
// The people of the game: the twelve standing figures, the witch's familiars and the faint ground
// strokes under every standing figure (enemies stand on them too).

#include <span>
#include <string_view>

#include "platform/canvas.h"
#include "render/shapes.h"

namespace qv {

// Five nearly level strokes 118 to 130 below `c`, `width` to each side, fading in `accent`.
void draw_figure_ground(Canvas& canvas, Vec2 c, float width, const Color& accent = Palette::INK);

// A figure's rows, about its anchor, in control pixels; empty for a kind that is not a portrait.
struct PortraitRows {
  float ground_width = 0;
  Color ground{0, 0, 0, 0};
  Color accent{0, 0, 0, 0};       // what ACCENT colours in the rows resolve to
  std::span<const Shape> figure;  // head to legs
  std::span<const Shape> props;   // the character's own things, over the figure
  std::span<const Shape> ground_line;
};
PortraitRows portrait_rows(std::string_view kind);

// The familiar's box: drawing height max(1, H - 22), scale min(W / 112, h / 94), centre at
// (W / 2, 0.52 h) before the bob.
struct FamiliarBox {
  float scale = 0;
  Vec2 centre;
};
FamiliarBox familiar_box(Vec2 size);
// The bob at idle time t: 1.6 sin(2.4 t) control pixels.
float familiar_bob(double t);
// The animal's row ("raven", "toad", "stoat"; anything else the black cat), in design units.
std::span<const Shape> familiar_rows(std::string_view variant);

}  // namespace qv

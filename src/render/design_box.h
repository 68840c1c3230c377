#pragma once
// The conventions every picture is drawn in: a square box of N units, a rectangular box W x H
// about an anchor, the capped box of the energy flame, or plain control pixels. Each begin_*
// pushes the drawing transform, composes the box onto it and returns the scale, or nothing (and
// pushes nothing) when the control has no usable size: then the picture draws nothing. end_box
// pops back to the transform before the box (identity for a picture drawn on its own).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/geometry.h"

namespace qv {

// Both sides finite and the smaller one above 0.
bool usable_size(Vec2 size);

// Unit u = min(w, h) / n, box centre on the control's centre.
std::optional<float> begin_square_box(Canvas& c, Vec2 size, float n);
// Scale s = min(w / box.x, h / box.y); the box origin sits at `anchor` (fractions of the size).
std::optional<float> begin_rect_box(Canvas& c, Vec2 size, Vec2 box, Vec2 anchor);
// Like the square box, but the unit never exceeds 1.
std::optional<float> begin_capped_box(Canvas& c, Vec2 size, float n);
void end_box(Canvas& c);

// Part `n` of a compound variant of "card" and "map_node": the text between the n-th and the
// (n+1)-th "|"; absent parts are empty; a variant without "|" is every part.
std::string variant_part(std::string_view variant, size_t n);
// The non-empty pieces between "|" ("passive" and "enemy").
std::vector<std::string> variant_pieces(std::string_view variant);

// The sword glyph from hilt to tip in one colour, in the caller's units: blade, crossguard
// through the hilt and a two-stroke point.
void _draw_icon_sword(Canvas& c, Vec2 hilt, Vec2 tip, const Color& color);

}  // namespace qv

#pragma once
// The id-keyed rows of the still figure families, for the painters and for tests that read them:
// relic emblems, status glyphs and trait badges.

#include <cstdint>
#include <span>
#include <string_view>

#include "render/shapes.h"

namespace qv {

struct GlyphRow {
  std::string_view id;
  std::span<const Shape> shapes;
};

// --- Relic emblems (64-unit box about the centre) ------------------------------------------------
// The 65 rows in relic table order.
std::span<const GlyphRow> relic_rows();
// The row of exactly `id`, or empty (then the emblem is generated).
std::span<const Shape> relic_emblem(std::string_view id);

// The generated emblem's look for hash h: the star, the stroke and the centre.
struct GeneratedEmblem {
  uint32_t hash = 0;
  int look = 0;  // h mod 12
  Color accent;
  int points = 0;  // 5 to 8
  float stroke_angle = 0;
  float centre_radius = 0;
};
GeneratedEmblem generated_emblem(std::string_view id);

// --- Status glyphs (32-unit box about the centre) ----------------------------------------------------
// The 55 id rows in the painter's order ("familiar" and "familiar_black_cat" share one row).
std::span<const GlyphRow> status_glyph_rows();
// The glyph of `variant`: its row, the diamond for any "expansion_" text, else empty.
std::span<const Shape> status_glyph(std::string_view variant);

// --- Trait badges (40-unit box about the centre) ----------------------------------------------------
struct TraitRow {
  std::string_view trait;
  std::string_view character;  // whose trait it is
  std::span<const Shape> shapes;
  // The colour ACCENT parts take: the given character's accent, or a fixed colour.
  bool in_accent = true;
  Color fixed{0, 0, 0, 0};
};
std::span<const TraitRow> trait_rows();
// The glyph and the colour its ACCENT parts take, for a character id and a trait name.
struct TraitGlyph {
  std::span<const Shape> shapes;
  Color color;
  bool fallback = false;
};
TraitGlyph trait_glyph(std::string_view character, std::string_view trait);

}  // namespace qv

#pragma once
// The talent icons' compositions: for each starting buff of the data, the glyph uses that
// TalentIcons draws in order, later over earlier. One constexpr table, in the order of the
// characters' buff lists.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/geometry.h"
#include "render/talent_icons.h"

namespace qv {

// The seven primitives, then the 75 glyphs.
enum class Glyph : uint8_t {
  poly,
  circle,
  arc,
  line,
  rect,
  dots,
  cross,
  diamond,
  toad,
  cat,
  raven,
  stoat,
  potion_case,
  fourfold,
  flame,
  snowflake,
  spark,
  drop,
  shield_small,
  bolt,
  cauldron,
  book,
  prayer,
  bell,
  rays,
  heart,
  leaf,
  beads,
  ring,
  thorns,
  note,
  scroll,
  kunai,
  spikes,
  smoke,
  footprint,
  slashes,
  slash,
  silhouette,
  moon,
  pouch,
  coin,
  tag,
  crate,
  hourglass,
  arrow_up,
  arrow_right,
  ledger,
  minus,
  cycle,
  umbrella,
  seal_stamp,
  sword,
  mark_x,
  link,
  scope,
  bullets,
  bandolier,
  musket,
  burst,
  clock,
  ticks,
  gear,
  infinity,
  pawn,
  knight,
  rook,
  crown,
  exclaim,
  board,
  talisman,
  lens,
  wave,
  curse,
  yinyang,
  eye,
  sun,
  star,
  constellation,
  dipper,
  quill,
  metronome,
};
inline constexpr size_t PRIMITIVE_COUNT = 7;
inline constexpr size_t TALENT_GLYPH_COUNT = 75;
inline constexpr size_t GLYPH_KIND_COUNT = PRIMITIVE_COUNT + TALENT_GLYPH_COUNT;

// "_poly", "_toad", ...
std::string_view glyph_name(Glyph g);

// One glyph or primitive with its arguments. Colours carry their (replaced) alpha.
struct GlyphUse {
  static constexpr size_t MAX_POINTS = 6;

  Glyph glyph = Glyph::line;
  Color color = TalentIcons::INK;
  Color second = TalentIcons::INK;  // the stoat's outline, the cauldron's brew, the yin-yang's light
  float scale = 0;                  // 0: the glyph's own default
  Vec2 at;                          // offset or centre
  float radius = 0;
  int count = 0;
  float hour = 0, minute = -1;
  // The raw primitives: points (line ends, polygon, dots), size (rect), angles, width (0: the
  // primitive's default), fill alpha, span and the filled flag.
  std::array<Vec2, MAX_POINTS> points{};
  uint8_t point_count = 0;
  Vec2 size;
  float from = 0, to = 0;
  float width = 0;
  float fill_alpha = 0.12f;
  float span = 0;
  bool filled = false;

  constexpr std::span<const Vec2> point_span() const { return {points.data(), point_count}; }

  constexpr GlyphUse x(float s) const {
    GlyphUse u = *this;
    u.scale = s;
    return u;
  }
  constexpr GlyphUse on(Vec2 p) const {
    GlyphUse u = *this;
    u.at = p;
    return u;
  }
  constexpr GlyphUse r(float radius_) const {
    GlyphUse u = *this;
    u.radius = radius_;
    return u;
  }
  constexpr GlyphUse n(int count_) const {
    GlyphUse u = *this;
    u.count = count_;
    return u;
  }
  constexpr GlyphUse hands(float hour_, float minute_) const {
    GlyphUse u = *this;
    u.hour = hour_;
    u.minute = minute_;
    return u;
  }
  constexpr GlyphUse w(float width_) const {
    GlyphUse u = *this;
    u.width = width_;
    return u;
  }
};

// A glyph in one colour (or two).
constexpr GlyphUse use(Glyph g, const Color& c, const Color& second = TalentIcons::INK) {
  GlyphUse u;
  u.glyph = g;
  u.color = c;
  u.second = second;
  return u;
}

struct Composition {
  static constexpr size_t MAX_USES = 4;

  std::string_view id;
  std::array<GlyphUse, MAX_USES> uses{};
  uint8_t count = 0;

  constexpr Composition() = default;
  constexpr Composition(std::string_view id_, std::initializer_list<GlyphUse> list) : id(id_) {
    for (const GlyphUse& u : list) {
      if (count < MAX_USES) uses[count++] = u;
    }
  }
  constexpr std::span<const GlyphUse> glyphs() const { return {uses.data(), count}; }
};

// The 165 compositions, 15 per character in the characters' order.
std::span<const Composition> talent_compositions();
// The composition whose id equals `talent_id` exactly, or nullptr.
const Composition* find_talent_composition(std::string_view talent_id);

// How far any composition's ink reaches from the icon's centre along either axis, in design
// units, strokes and joins included (at least the box's 16).
float talent_icon_reach();

}  // namespace qv

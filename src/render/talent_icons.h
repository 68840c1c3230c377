#pragma once
// The painter of the starting buffs' icons, reached only through an InkCanvas of kind
// "talent_icon". Stateless: a class of static functions, never instantiated.
//
// An icon is drawn in a square design box of 32 units about the control's centre; every
// coordinate, radius and line width is in those units. Its composition (render/
// talent_compositions.h) lists glyph uses drawn in order; an id without one draws a fallback
// chosen by the id's hash and family. Nothing is clipped: a few compositions reach past the box.

#include <span>
#include <string_view>

#include "game/palette.h"
#include "platform/canvas.h"
#include "platform/geometry.h"

namespace qv {

struct GlyphUse;

class TalentIcons {
 public:
  TalentIcons() = delete;

  static constexpr Color INK = Palette::INK;
  static constexpr Color GOLD = Palette::GOLD;
  static constexpr Color RED = Palette::RED;
  static constexpr Color BLUE = Palette::BLUE_GRAY;
  static constexpr Color GREEN = character_accent("swordsman");
  static constexpr Color PURPLE = rgb_hex(0x6b4d72);
  static constexpr Color TOXIN = Palette::TOXIN;
  static constexpr Color BROWN = rgb_hex(0x765b2c);
  static constexpr Color WINE = Palette::VIRULENT;
  static constexpr Color HEAL = Palette::STAIN;
  static constexpr Color FAITH = rgb_hex(0xb78c54);
  static constexpr Color COPPER = rgb_hex(0xb05a28);

  static constexpr Color PAPER_COLOR() { return Palette::PAPER; }

  // Paints the icon of buff `talent_id` into a control of `size`, through the canvas's transform,
  // and leaves that transform as it was. A size without area draws nothing.
  static void draw(Canvas& canvas, std::string_view talent_id, Vec2 size);

  // One glyph use in design units about the current transform (the compositions, the glyph
  // sheets).
  static void draw_use(Canvas& canvas, const GlyphUse& use);

  // What the fallback of an id draws: its family colour, shape (0..5) and mark (0..3).
  struct FallbackLook {
    Color color;
    int shape = 0;
    int mark = 0;
  };
  static FallbackLook fallback_look(std::string_view talent_id);

 private:
  static void _fallback(Canvas& c, std::string_view talent_id);

  // Primitives. Alphas given to them are replaced, never multiplied.
  static void _poly(Canvas& c, std::span<const Vec2> points, const Color& color, float fill_alpha = 0.12f,
                    float width = 2.0f);
  static void _circle(Canvas& c, Vec2 centre, float radius, const Color& color, bool filled,
                      float width = 1.8f);
  static void _arc(Canvas& c, Vec2 centre, float radius, float from, float to, const Color& color,
                   float width = 1.8f);
  static void _line(Canvas& c, Vec2 a, Vec2 b, const Color& color, float width = 1.8f);
  static void _rect(Canvas& c, const Rect2& rect, const Color& color, bool filled, float width = 1.8f);
  static void _dots(Canvas& c, std::span<const Vec2> points, const Color& color, float radius = 1.6f);
  static void _cross(Canvas& c, Vec2 centre, float span, const Color& color, float width = 1.8f);

  // Glyphs: s scales the listed points (and radii written "·s"), o offsets them; widths never
  // scale.
  static void _diamond(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _toad(Canvas& c, const Color& col);
  static void _cat(Canvas& c, const Color& col);
  static void _raven(Canvas& c, const Color& col);
  static void _stoat(Canvas& c, const Color& body, const Color& outline);
  static void _potion_case(Canvas& c);
  static void _fourfold(Canvas& c);
  static void _flame(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _snowflake(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _spark(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _drop(Canvas& c, Vec2 centre, const Color& col, float s = 1);
  static void _shield_small(Canvas& c, Vec2 centre, const Color& col, float s = 0.72f);
  static void _bolt(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _cauldron(Canvas& c, const Color& pot, const Color& brew);
  static void _book(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _prayer(Canvas& c, const Color& col, float s = 1);
  static void _bell(Canvas& c, const Color& col);
  static void _rays(Canvas& c, Vec2 centre, int count, const Color& col);
  static void _heart(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _leaf(Canvas& c, const Color& col);
  static void _beads(Canvas& c, const Color& col);
  static void _ring(Canvas& c, const Color& col, float radius);
  static void _thorns(Canvas& c, const Color& col);
  static void _note(Canvas& c, Vec2 centre, const Color& col, float s = 1);
  static void _scroll(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _kunai(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _spikes(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _smoke(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _footprint(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _slashes(Canvas& c, const Color& col, int count);
  static void _slash(Canvas& c, const Color& col, Vec2 a, Vec2 b);
  static void _silhouette(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _moon(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _pouch(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _coin(Canvas& c, Vec2 centre, const Color& col, float s = 1);
  static void _tag(Canvas& c, const Color& col);
  static void _crate(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _hourglass(Canvas& c, const Color& col);
  static void _arrow_up(Canvas& c, const Color& col, Vec2 o = {}, float s = 1);
  static void _arrow_right(Canvas& c, const Color& col, Vec2 o = {}, float s = 1);
  static void _ledger(Canvas& c, const Color& col);
  static void _minus(Canvas& c, Vec2 centre, const Color& col);
  static void _cycle(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _umbrella(Canvas& c, const Color& col);
  static void _seal_stamp(Canvas& c, const Color& col);
  static void _sword(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _mark_x(Canvas& c, const Color& col, float s = 1);
  static void _link(Canvas& c, const Color& col);
  static void _scope(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _bullets(Canvas& c, const Color& col, int count);
  static void _bandolier(Canvas& c, const Color& col);
  static void _musket(Canvas& c, const Color& col);
  static void _burst(Canvas& c, const Color& col, float s = 1);
  static void _clock(Canvas& c, const Color& col, float hour = 0, float minute = -1, float s = 1,
                     Vec2 o = {});
  static void _ticks(Canvas& c, const Color& col);
  static void _gear(Canvas& c, const Color& col, float radius, Vec2 o = {});
  static void _infinity(Canvas& c, const Color& col);
  static void _pawn(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _knight(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _rook(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _crown(Canvas& c, const Color& col, Vec2 o = {}, float s = 1);
  static void _exclaim(Canvas& c, const Color& col, Vec2 o = {});
  static void _board(Canvas& c, const Color& col);
  static void _talisman(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _lens(Canvas& c, const Color& col);
  static void _wave(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _curse(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _yinyang(Canvas& c, const Color& dark, const Color& light);
  static void _eye(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _sun(Canvas& c, const Color& col, float s = 1, Vec2 o = {});
  static void _star(Canvas& c, const Color& col, Vec2 centre, float radius);
  static void _constellation(Canvas& c, const Color& col);
  static void _dipper(Canvas& c, const Color& col);
  static void _quill(Canvas& c, const Color& col);
  static void _metronome(Canvas& c, const Color& col);
};

static_assert(TalentIcons::INK == rgb_hex(0x1d1d1b));
static_assert(TalentIcons::GOLD == rgb_hex(0xa77d22));
static_assert(TalentIcons::RED == rgb_hex(0xa3342f));
static_assert(TalentIcons::BLUE == rgb_hex(0x46545b));
static_assert(TalentIcons::GREEN == rgb_hex(0x44614a));
static_assert(TalentIcons::TOXIN == rgb_hex(0x687a3b));
static_assert(TalentIcons::WINE == rgb_hex(0x7a3352));
static_assert(TalentIcons::HEAL == rgb_hex(0x4f7960));
static_assert(TalentIcons::PAPER_COLOR() == rgb_hex(0xf3f0e7));
// The one literal of the compositions: the stoat's pale body.
static_assert(Palette::FAINT == rgb_hex(0xc8c4b8));

}  // namespace qv

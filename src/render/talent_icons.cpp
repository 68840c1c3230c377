/*
 * Draws a talent's icon as vector shapes in a square box of 32 design units centred on (0, 0),
 * with y pointing down. The talent id is looked up in the composition table, and each glyph use of
 * the entry found goes through one switch to the function that draws it; an id without an entry
 * gets a figure derived from its hash and family prefix. The glyph functions build on a few
 * primitives, and only those call the canvas's drawing methods. No state is kept between calls, so
 * the order of calls alone decides what lies on top. Shapes grow with a glyph's scale, but stroke
 * widths are constants in design units and do not.
 */
#include "render/talent_icons.h"

#include <array>
#include <cmath>
#include <numbers>

#include "render/design_box.h"
#include "render/pictures.h"
#include "render/talent_compositions.h"
#include "render/text_hash.h"

namespace qv {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TAU = 2 * PI;
// Point counts are fixed whatever the icon's size.
constexpr int CIRCLE_POINTS = 20;
// An open sweep gets this many points however long it is. A ring drawn through _arc uses this
// count too, not CIRCLE_POINTS.
constexpr int ARC_POINTS = 18;

// A glyph's placement: every listed point p lands at o + s p.
struct Place {
  // Callers brace-initialise a Place as {scale, offset}, so the order of these two fields matters.
  float s = 1;
  Vec2 o;
  Vec2 operator()(float x, float y) const { return o + Vec2(x, y) * s; }
};

// N has to be written out at calls that pass a braced point list, because it cannot be deduced
// from nested braces. With s = 0.42 and o = (0, -8), the point (-2, -12) lands at (-0.84, -13.04).
template <size_t N>
std::array<Vec2, N> placed(const Place& at, const std::array<Vec2, N>& pts) {
  std::array<Vec2, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = at(pts[i].x, pts[i].y);
  return out;
}

// Clock hands and dial ticks measure clockwise from straight up.
Vec2 clock_dir(float a) {
  return {std::sin(a), -std::cos(a)};
}
// Measured from the positive x axis. As y points down, a growing angle turns clockwise on screen,
// and -PI / 2 is straight up.
Vec2 angle_dir(float a) {
  return {std::cos(a), std::sin(a)};
}

}  // namespace

// --- Frame ---------------------------------------------------------------------------------------

void TalentIcons::draw(Canvas& canvas, std::string_view talent_id, Vec2 size) {
  // When the box cannot be begun, nothing is drawn and end_box is not called; past this point each
  // path has to reach end_box.
  if (!begin_square_box(canvas, size, 32)) return;
  if (const Composition* comp = find_talent_composition(talent_id)) {
    // Table order is paint order, so a later use covers an earlier one where they overlap.
    for (const GlyphUse& u : comp->glyphs()) draw_use(canvas, u);
  } else {
    _fallback(canvas, talent_id);
  }
  end_box(canvas);
}

// Derives the look from the id alone, so the same id gets the same figure each time. The hash
// picks one of six shapes and one of four marks, and the text before the first underscore picks
// the colour.
TalentIcons::FallbackLook TalentIcons::fallback_look(std::string_view talent_id) {
  const uint32_t h = text_hash(talent_id);
  // Without an underscore, find returns npos and substr yields the whole id, so a bare "witch"
  // still matches its family. An empty id gives an empty family, which matches no row.
  const std::string_view family = talent_id.substr(0, talent_id.find('_'));
  struct Row {
    std::string_view family;
    Color color;
  };
  // "tomb" is the family of every "tomb_raider_" id.
  const Row rows[] = {
      {"witch", PURPLE},    {"priest", GOLD},       {"ninja", BLUE},      {"merchant", BROWN},
      {"swordsman", GREEN}, {"musketeer", COPPER},  {"clockmaker", GOLD}, {"chessmaster", INK},
      {"tomb", BROWN},      {"astrologer", PURPLE}, {"musician", WINE},
  };
  // GOLD stays for a family that is not listed. Dividing by 7 before taking the mark loosens its
  // tie to the shape: h % 6 and h % 4 would share their parity and reach just 12 of the 24 pairs.
  // For h = 45 the shape is 45 % 6 = 3 and the mark is (45 / 7) % 4 = 2.
  FallbackLook look{GOLD, static_cast<int>(h % 6), static_cast<int>((h / 7) % 4)};
  // The family has to match a row in full, not just by prefix. Families are unique in the table,
  // so running on after a match changes nothing.
  for (const Row& r : rows) {
    if (r.family == family) look.color = r.color;
  }
  return look;
}

// Draws one large shape in the family's colour and then a small mark over it. The shape and mark
// numbers come from the remainders in fallback_look, so adding a case here needs the matching
// modulus changed there.
void TalentIcons::_fallback(Canvas& c, std::string_view talent_id) {
  const FallbackLook look = fallback_look(talent_id);
  const Color& col = look.color;
  switch (look.shape) {
    case 0:
      _star(c, col, {0, 0}, 10);
      break;
    case 1:
      _ring(c, col, 11);
      _circle(c, {0, 0}, 3, GOLD, true);
      break;
    case 2:
      _diamond(c, col);
      break;
    case 3:
      _book(c, col);
      break;
    case 4:
      _spark(c, col);
      break;
    // Shape 5, the last value that h % 6 can give.
    default:
      _drop(c, {0, 0}, col, 1);
      break;
  }
  switch (look.mark) {
    case 0:
      _circle(c, {-9, 9}, 1.8f, GOLD, true);
      break;
    // The one mark in the family's colour; the other three are gold.
    case 1:
      _line(c, {-10, 11}, {10, 11}, col, 1.8f);
      break;
    case 2:
      _cross(c, {8, -8}, 3, GOLD, 1.4f);
      break;
    // Mark 3, the last value of the remainder by 4.
    default:
      _arc(c, {4, 4}, 7, 0.2f, 2.2f, GOLD, 1.5f);
      break;
  }
}

// --- Primitives ----------------------------------------------------------------------------------

void TalentIcons::_poly(Canvas& c, std::span<const Vec2> points, const Color& color, float fill_alpha,
                        float width) {
  // Fewer than three points enclose no area, so they skip the fill and go on to the polyline.
  if (fill_alpha > 0 && points.size() >= 3) c.draw_polygon(points, color.with_alpha(fill_alpha), true);
  // The closing edge is added only if the list does not already end on its first point, which
  // would make that edge zero long. The size test comes first because back() and front() are
  // undefined on an empty span.
  const bool close = points.size() >= 2 && !(points.back() == points.front());
  c.draw_polyline(points, color, width, true, close);
}

// A filled disc ignores `width` and uses the colour's alpha as it is, unlike _poly and _rect,
// which set the fill's alpha themselves. Glyphs that want a faint disc therefore pass
// col.with_alpha(0.1f) and then draw the outline in a second call.
void TalentIcons::_circle(Canvas& c, Vec2 centre, float radius, const Color& color, bool filled,
                          float width) {
  if (filled) {
    c.draw_circle(centre, radius, color, true);
    return;
  }
  // Its last point repeats the first, so the outline closes with a join.
  c.draw_arc(centre, radius, 0, TAU, CIRCLE_POINTS, color, width, true);
}

void TalentIcons::_arc(Canvas& c, Vec2 centre, float radius, float from, float to, const Color& color,
                       float width) {
  c.draw_arc(centre, radius, from, to, ARC_POINTS, color, width, true);
}

void TalentIcons::_line(Canvas& c, Vec2 a, Vec2 b, const Color& color, float width) {
  c.draw_line(a, b, color, width, true);
}

// Draws either the fill or the border, not both; a filled square with an edge takes two calls, as
// in _board. The fill's alpha is fixed at 0.1 whatever alpha the colour carries, and `width`
// matters only for the border.
void TalentIcons::_rect(Canvas& c, const Rect2& rect, const Color& color, bool filled, float width) {
  // Both forms unantialiased, so a filled square and its border meet on the same pixels.
  if (filled) {
    c.draw_rect(rect, color.with_alpha(0.1f), true, 1.0f, false);
  } else {
    c.draw_rect(rect, color, false, width, false);
  }
}

void TalentIcons::_dots(Canvas& c, std::span<const Vec2> points, const Color& color, float radius) {
  for (Vec2 p : points) c.draw_circle(p, radius, color, true);
}

// `span` is the length of one arm from the centre, so each stroke is twice as long: a span of 3 at
// (8, -8) runs from x = 5 to x = 11.
void TalentIcons::_cross(Canvas& c, Vec2 centre, float span, const Color& color, float width) {
  _line(c, centre - Vec2(span, 0), centre + Vec2(span, 0), color, width);
  _line(c, centre - Vec2(0, span), centre + Vec2(0, span), color, width);
}

// --- One use of the table ------------------------------------------------------------------------

void TalentIcons::draw_use(Canvas& c, const GlyphUse& u) {
  // Zero or a negative scale stands for the default of 1. A glyph with another default has to test
  // u.scale itself, as shield_small does.
  const float s = u.scale > 0 ? u.scale : 1.0f;
  const Color& col = u.color;
  // Used for the raw primitives alone, since the composed glyphs set their own stroke widths. The
  // fallback differs by primitive: 2.0 for poly and 1.8 for the others that take a width.
  auto width_or = [&u](float fallback) { return u.width > 0 ? u.width : fallback; };
  switch (u.glyph) {
    case Glyph::poly:
      _poly(c, u.point_span(), col, u.fill_alpha, width_or(2.0f));
      return;
    case Glyph::circle:
      _circle(c, u.at, u.radius, col, u.filled, width_or(1.8f));
      return;
    case Glyph::arc:
      _arc(c, u.at, u.radius, u.from, u.to, col, width_or(1.8f));
      return;
    case Glyph::line:
      // Needs both ends. Unset entries of `points` are (0, 0), so without this test a use with one
      // point would draw a stray line to the icon's centre.
      if (u.point_count >= 2) _line(c, u.points[0], u.points[1], col, width_or(1.8f));
      return;
    case Glyph::rect:
      _rect(c, Rect2(u.at, u.size), col, u.filled, width_or(1.8f));
      return;
    case Glyph::dots:
      _dots(c, u.point_span(), col, u.radius > 0 ? u.radius : 1.6f);
      return;
    case Glyph::cross:
      _cross(c, u.at, u.span, col, width_or(1.8f));
      return;
    case Glyph::diamond:
      _diamond(c, col, s, u.at);
      return;
    case Glyph::toad:
      _toad(c, col);
      return;
    case Glyph::cat:
      _cat(c, col);
      return;
    case Glyph::raven:
      _raven(c, col);
      return;
    case Glyph::stoat:
      _stoat(c, col, u.second);
      return;
    case Glyph::potion_case:
      _potion_case(c);
      return;
    case Glyph::fourfold:
      // Takes no colour, because its four parts have fixed ones; the use's colour is ignored.
      _fourfold(c);
      return;
    case Glyph::flame:
      _flame(c, col, s, u.at);
      return;
    case Glyph::snowflake:
      _snowflake(c, col, s, u.at);
      return;
    case Glyph::spark:
      _spark(c, col, s, u.at);
      return;
    case Glyph::drop:
      _drop(c, u.at, col, s);
      return;
    case Glyph::shield_small:
      // Reads u.scale and not `s`, because an unset scale has already become 1 in `s` and this
      // glyph's default is 0.72.
      _shield_small(c, u.at, col, u.scale > 0 ? u.scale : 0.72f);
      return;
    case Glyph::bolt:
      _bolt(c, col, s, u.at);
      return;
    case Glyph::cauldron:
      _cauldron(c, col, u.second);
      return;
    case Glyph::book:
      _book(c, col, s, u.at);
      return;
    case Glyph::prayer:
      _prayer(c, col, s);
      return;
    case Glyph::bell:
      _bell(c, col);
      return;
    case Glyph::rays:
      // Here and for slashes and bullets, `count` has no fallback: the default of 0 makes their
      // loops run zero times and nothing appears, so a use has to set it with n().
      _rays(c, u.at, u.count, col);
      return;
    case Glyph::heart:
      _heart(c, col, s, u.at);
      return;
    case Glyph::leaf:
      _leaf(c, col);
      return;
    case Glyph::beads:
      _beads(c, col);
      return;
    case Glyph::ring:
      // The radius is passed on unchanged, as for gear and star. There is no default size, so a
      // use has to set it with r().
      _ring(c, col, u.radius);
      return;
    case Glyph::thorns:
      _thorns(c, col);
      return;
    case Glyph::note:
      _note(c, u.at, col, s);
      return;
    case Glyph::scroll:
      _scroll(c, col, s, u.at);
      return;
    case Glyph::kunai:
      _kunai(c, col, s, u.at);
      return;
    case Glyph::spikes:
      _spikes(c, col, s, u.at);
      return;
    case Glyph::smoke:
      _smoke(c, col, s, u.at);
      return;
    case Glyph::footprint:
      _footprint(c, col, s, u.at);
      return;
    case Glyph::slashes:
      _slashes(c, col, u.count);
      return;
    case Glyph::slash:
      if (u.point_count >= 2) _slash(c, col, u.points[0], u.points[1]);
      return;
    case Glyph::silhouette:
      _silhouette(c, col, s, u.at);
      return;
    case Glyph::moon:
      _moon(c, col, s, u.at);
      return;
    case Glyph::pouch:
      _pouch(c, col, s, u.at);
      return;
    case Glyph::coin:
      _coin(c, u.at, col, s);
      return;
    case Glyph::tag:
      _tag(c, col);
      return;
    case Glyph::crate:
      _crate(c, col, s, u.at);
      return;
    case Glyph::hourglass:
      _hourglass(c, col);
      return;
    case Glyph::arrow_up:
      _arrow_up(c, col, u.at, s);
      return;
    case Glyph::arrow_right:
      _arrow_right(c, col, u.at, s);
      return;
    case Glyph::ledger:
      _ledger(c, col);
      return;
    case Glyph::minus:
      _minus(c, u.at, col);
      return;
    case Glyph::cycle:
      _cycle(c, col, s, u.at);
      return;
    case Glyph::umbrella:
      _umbrella(c, col);
      return;
    case Glyph::seal_stamp:
      _seal_stamp(c, col);
      return;
    case Glyph::sword:
      _sword(c, col, s, u.at);
      return;
    case Glyph::mark_x:
      _mark_x(c, col, s);
      return;
    case Glyph::link:
      _link(c, col);
      return;
    case Glyph::scope:
      _scope(c, col, s, u.at);
      return;
    case Glyph::bullets:
      _bullets(c, col, u.count);
      return;
    case Glyph::bandolier:
      _bandolier(c, col);
      return;
    case Glyph::musket:
      _musket(c, col);
      return;
    case Glyph::burst:
      _burst(c, col, s);
      return;
    case Glyph::clock:
      // `hour` and `minute` are angles in radians, passed straight to clock_dir.
      _clock(c, col, u.hour, u.minute, s, u.at);
      return;
    case Glyph::ticks:
      _ticks(c, col);
      return;
    case Glyph::gear:
      _gear(c, col, u.radius, u.at);
      return;
    case Glyph::infinity:
      _infinity(c, col);
      return;
    case Glyph::pawn:
      _pawn(c, col, s, u.at);
      return;
    case Glyph::knight:
      _knight(c, col, s, u.at);
      return;
    case Glyph::rook:
      _rook(c, col, s, u.at);
      return;
    case Glyph::crown:
      _crown(c, col, u.at, s);
      return;
    case Glyph::exclaim:
      _exclaim(c, col, u.at);
      return;
    case Glyph::board:
      _board(c, col);
      return;
    case Glyph::talisman:
      _talisman(c, col, s, u.at);
      return;
    case Glyph::lens:
      _lens(c, col);
      return;
    case Glyph::wave:
      _wave(c, col, s, u.at);
      return;
    case Glyph::curse:
      _curse(c, col, s, u.at);
      return;
    case Glyph::yinyang:
      _yinyang(c, col, u.second);
      return;
    case Glyph::eye:
      _eye(c, col, s, u.at);
      return;
    case Glyph::sun:
      _sun(c, col, s, u.at);
      return;
    case Glyph::star:
      _star(c, col, u.at, u.radius);
      return;
    case Glyph::constellation:
      _constellation(c, col);
      return;
    case Glyph::dipper:
      _dipper(c, col);
      return;
    case Glyph::quill:
      _quill(c, col);
      return;
    case Glyph::metronome:
      _metronome(c, col);
      return;
  }
}

// --- Glyphs --------------------------------------------------------------------------------------

void TalentIcons::_diamond(Canvas& c, const Color& col, float s, Vec2 o) {
  const auto p = placed<4>({s, o}, {{{0, -12}, {11, 0}, {0, 12}, {-11, 0}}});
  _poly(c, p, col, 0.1f, 2.0f);
}

void TalentIcons::_toad(Canvas& c, const Color& col) {
  const std::array<Vec2, 7> body = {{{-9, 2}, {-7, -6}, {0, -9}, {7, -6}, {9, 2}, {6, 10}, {-6, 10}}};
  _poly(c, body, col, 0.12f, 2.1f);
  for (Vec2 e : {Vec2(-4, -4), Vec2(4, -4)}) _circle(c, e, 2.2f, col, false, 1.5f);
  // The pupils come after both eye rings so that they lie on top.
  for (Vec2 e : {Vec2(-4, -4), Vec2(4, -4)}) _circle(c, e, 0.8f, INK, true);
}

void TalentIcons::_cat(Canvas& c, const Color& col) {
  // The faint disc goes first and the outline second, so the edge keeps its full colour; the ears
  // then overlap the top of the head.
  _circle(c, {0, 1}, 8, col.with_alpha(0.1f), true);
  _circle(c, {0, 1}, 8, col, false, 2.0f);
  const std::array<Vec2, 3> left = {{{-7, -4}, {-9, -13}, {-2, -7}}};
  const std::array<Vec2, 3> right = {{{7, -4}, {9, -13}, {2, -7}}};
  _poly(c, left, col, 0.16f, 1.8f);
  _poly(c, right, col, 0.16f, 1.8f);
  _line(c, {7, 4}, {13, 0}, col, 1.7f);
  const std::array<Vec2, 2> eyes = {{{-3, 0}, {3, 0}}};
  _dots(c, eyes, col, 1.1f);
}

void TalentIcons::_raven(Canvas& c, const Color& col) {
  const std::array<Vec2, 6> body = {{{-8, 2}, {-4, -8}, {6, -6}, {10, 2}, {2, 8}, {-6, 7}}};
  _poly(c, body, col, 0.12f, 2.0f);
  const std::array<Vec2, 3> beak = {{{6, -4}, {13, -2}, {6, 0}}};
  _poly(c, beak, GOLD, 0.2f, 1.6f);
  const std::array<Vec2, 3> wing = {{{-2, 0}, {-12, 6}, {2, 6}}};
  _poly(c, wing, col, 0.1f, 1.7f);
  _circle(c, {3, -3}, 1, INK, true);
}

void TalentIcons::_stoat(Canvas& c, const Color& body, const Color& outline) {
  const std::array<Vec2, 6> pts = {{{-11, 4}, {-6, -4}, {4, -6}, {11, -1}, {8, 8}, {-8, 8}}};
  _poly(c, pts, outline, 0.1f, 2.0f);
  _circle(c, {8, -3}, 3.2f, body.with_alpha(0.4f), true);
  _circle(c, {8, -3}, 3.2f, outline, false, 1.6f);
  _line(c, {-11, 4}, {-13, -4}, outline, 1.7f);
  const std::array<Vec2, 2> eyes = {{{7, -4}, {9, -4}}};
  _dots(c, eyes, INK, 0.7f);
}

void TalentIcons::_potion_case(Canvas& c) {
  // The case spans y from -8 to 10. A drop at scale 0.45 is 24 * 0.45 = 10.8 units tall, so the
  // three fit inside it.
  _rect(c, Rect2(-12, -8, 24, 18), BROWN, false, 1.8f);
  _drop(c, {-6, 0}, RED, 0.45f);
  _drop(c, {0, 1}, BLUE, 0.45f);
  _drop(c, {6, 0}, TOXIN, 0.45f);
}

// Four elements at scale 0.42, each 8 units from the centre along one axis. Their strokes stay as
// wide as at full size, so they look bolder than the large versions.
void TalentIcons::_fourfold(Canvas& c) {
  _flame(c, RED, 0.42f, {0, -8});
  _bolt(c, GOLD, 0.42f, {8, 0});
  _snowflake(c, BLUE, 0.42f, {0, 8});
  _drop(c, {-8, 0}, TOXIN, 0.42f);
}

void TalentIcons::_flame(Canvas& c, const Color& col, float s, Vec2 o) {
  const auto p = placed<7>({s, o}, {{{0, 12}, {-8, 6}, {-7, -2}, {-2, -12}, {3, -4}, {8, 1}, {6, 8}}});
  _poly(c, p, col, 0.12f, 2.0f);
}

void TalentIcons::_snowflake(Canvas& c, const Color& col, float s, Vec2 o) {
  // Three lines through the centre, 60 degrees apart, give the six arms.
  for (float a : {0.0f, PI / 3, 2 * PI / 3}) {
    const Vec2 d = angle_dir(a) * (11 * s);
    _line(c, o - d, o + d, col, 1.7f);
  }
}

void TalentIcons::_spark(Canvas& c, const Color& col, float s, Vec2 o) {
  const auto p =
      placed<8>({s, o}, {{{-1, -12}, {6, -3}, {1, -1}, {9, 9}, {0, 4}, {-3, 12}, {-6, 2}, {-11, 0}}});
  _poly(c, p, col, 0.12f, 1.9f);
}

void TalentIcons::_drop(Canvas& c, Vec2 centre, const Color& col, float s) {
  const auto p = placed<6>({s, centre}, {{{0, -12}, {8, 1}, {6, 8}, {0, 12}, {-6, 8}, {-8, 1}}});
  _poly(c, p, col, 0.12f, 2.0f);
}

void TalentIcons::_shield_small(Canvas& c, Vec2 centre, const Color& col, float s) {
  const auto p = placed<6>({s, centre}, {{{-10, -8}, {0, -12}, {10, -8}, {8, 6}, {0, 12}, {-8, 6}}});
  _poly(c, p, col, 0.1f, 1.9f);
}

void TalentIcons::_bolt(Canvas& c, const Color& col, float s, Vec2 o) {
  const auto p = placed<6>({s, o}, {{{3, -12}, {-6, 1}, {0, 1}, {-3, 12}, {8, -3}, {2, -3}}});
  _poly(c, p, col, 0.14f, 1.9f);
}

void TalentIcons::_cauldron(Canvas& c, const Color& pot, const Color& brew) {
  _arc(c, {0, 2}, 10, 0.15f, PI - 0.15f, pot, 2.3f);
  _line(c, {-10, 2}, {10, 2}, pot, 2.0f);
  _line(c, {-8, 12}, {-5, 4}, pot, 1.7f);
  _line(c, {8, 12}, {5, 4}, pot, 1.7f);
  _arc(c, {0, 1}, 6, PI, TAU, brew, 1.8f);
  const std::array<Vec2, 3> bubbles = {{{-3, -6}, {2, -9}, {6, -5}}};
  _dots(c, bubbles, brew, 1.3f);
}

void TalentIcons::_book(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  // Only the corner goes through the placement; the size is scaled but not shifted, or the offset
  // would stretch the box. With s = 0.5 and o = (4, 0), the corner lands at (-0.5, -5.5) and the
  // size is (9, 11). The scroll, rook and talisman follow the same rule.
  _rect(c, Rect2(at(-9, -11), Vec2(18, 22) * s), col, false, 1.8f);
  _line(c, at(0, -10), at(0, 10), col, 1.5f);
  _line(c, at(-5, -4), at(-2, -4), GOLD, 1.3f);
  _line(c, at(-5, 0), at(-2, 0), GOLD, 1.3f);
}

void TalentIcons::_prayer(Canvas& c, const Color& col, float s) {
  const Place at{s, {}};
  _line(c, at(-6, -9), at(-2, 10), col, 2.2f);
  _line(c, at(6, -9), at(2, 10), col, 2.2f);
  _line(c, at(-2, 10), at(2, 10), col, 2.0f);
}

void TalentIcons::_bell(Canvas& c, const Color& col) {
  const std::array<Vec2, 5> body = {{{-8, 4}, {-5, -6}, {0, -10}, {5, -6}, {8, 4}}};
  _poly(c, body, col, 0.1f, 2.0f);
  _line(c, {-9, 5}, {9, 5}, col, 2.0f);
  _circle(c, {0, 8}, 1.8f, col, true);
}

// Spreads `count` rays evenly over the upper half circle, from left through up to right, both ends
// included. Their length is fixed, from 3 to 7 units off the centre.
void TalentIcons::_rays(Canvas& c, Vec2 centre, int count, const Color& col) {
  for (int i = 0; i < count; ++i) {
    // There are count - 1 gaps between the rays, so six rays stand 36 degrees apart. The max keeps
    // a single ray from dividing zero by zero; it points straight left.
    const float a = -PI + PI * static_cast<float>(i) / static_cast<float>(std::max(count - 1, 1));
    _line(c, centre + angle_dir(a) * 3, centre + angle_dir(a) * 7, col, 1.5f);
  }
}

void TalentIcons::_heart(Canvas& c, const Color& col, float s, Vec2 o) {
  const auto p = placed<6>({s, o}, {{{0, 10}, {-10, 1}, {-6, -8}, {0, -3}, {6, -8}, {10, 1}}});
  _poly(c, p, col, 0.12f, 1.9f);
}

void TalentIcons::_leaf(Canvas& c, const Color& col) {
  const std::array<Vec2, 6> p = {{{-10, 7}, {-6, -8}, {4, -12}, {11, -4}, {6, 8}, {-2, 12}}};
  _poly(c, p, col, 0.1f, 2.0f);
  _line(c, {-6, 6}, {6, -6}, col, 1.6f);
}

void TalentIcons::_beads(Canvas& c, const Color& col) {
  for (Vec2 p : {Vec2(-8, -6), Vec2(-3, -10), Vec2(3, -10), Vec2(8, -6), Vec2(9, 1), Vec2(6, 8), Vec2(-6, 8),
                 Vec2(-9, 1)})
    _circle(c, p, 2.2f, col, false, 1.5f);
}

void TalentIcons::_ring(Canvas& c, const Color& col, float radius) {
  _arc(c, {0, 0}, radius, 0, TAU, col, 2.0f);
}

void TalentIcons::_thorns(Canvas& c, const Color& col) {
  _ring(c, col, 10);
  // Six spines start on the ring's radius of 10 and end at 14. They are 1.1 radians apart except
  // across the wrap from 5.9 back to 0.4, where the gap is about 0.78.
  for (float a : {0.4f, 1.5f, 2.6f, 3.7f, 4.8f, 5.9f})
    _line(c, angle_dir(a) * 10, angle_dir(a) * 14, col, 1.6f);
}

void TalentIcons::_note(Canvas& c, Vec2 centre, const Color& col, float s) {
  const Place at{s, centre};
  _circle(c, at(0, 6), 3.2f * s, col, true);
  _line(c, at(3, 5), at(3, -8), col, 1.8f);
  _line(c, at(3, -8), at(8, -5), col, 1.6f);
}

void TalentIcons::_scroll(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  _rect(c, Rect2(at(-8, -10), Vec2(16, 20) * s), col, false, 1.7f);
  // The radius of 8 is half the sheet's width of 16, so the arc's ends meet the sheet's corners;
  // the two must change together.
  _arc(c, at(0, -10), 8 * s, PI, TAU, col, 1.6f);
  _arc(c, at(0, 10), 8 * s, 0, PI, col, 1.6f);
}

void TalentIcons::_kunai(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  _line(c, at(-9, 9), at(8, -8), col, 2.4f);
  _line(c, at(-6, 11), at(-12, 5), col, 2.0f);
  const auto tip = placed<3>(at, {{{8, -8}, {4, -10}, {11, -4}}});
  _poly(c, tip, col, 0.2f, 1.5f);
}

void TalentIcons::_spikes(Canvas& c, const Color& col, float s, Vec2 o) {
  // x is the spike's centre before placement, so the spacing shrinks with the scale as well: at s
  // = 0.5 the outer spikes stand 4 units from the middle one.
  for (float x : {-8.0f, 0.0f, 8.0f}) {
    const auto p = placed<3>({s, o}, {{{x - 3, 6}, {x, -8}, {x + 3, 6}}});
    _poly(c, p, col, 0.12f, 1.7f);
  }
}

void TalentIcons::_smoke(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  _circle(c, at(-4, 4), 6 * s, col.with_alpha(0.1f), true);
  _circle(c, at(-4, 4), 6 * s, col, false, 1.7f);
  _circle(c, at(5, -2), 5 * s, col, false, 1.6f);
  _circle(c, at(1, -8), 3.2f * s, col, false, 1.5f);
}

void TalentIcons::_footprint(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  const auto sole = placed<5>(at, {{{-3, 8}, {-6, 0}, {-1, -8}, {5, -4}, {4, 7}}});
  _poly(c, sole, col, 0.12f, 1.8f);
  // The toes are placed one at a time, as _circle takes a finished centre; their radius has to be
  // scaled separately.
  for (Vec2 t : {Vec2(-5, -9), Vec2(0, -11), Vec2(5, -8)}) _circle(c, at(t.x, t.y), 1.3f * s, col, true);
}

void TalentIcons::_slashes(Canvas& c, const Color& col, int count) {
  for (int i = 0; i < count; ++i) {
    // The offset counts from the second stroke: three strokes get -5, 0 and 5 and sit evenly about
    // the middle, while two get -5 and 0.
    const float d = 5.0f * static_cast<float>(i - 1);
    _line(c, {-10, 7 + d}, {9, -6 + d}, col, 2.0f);
  }
}

void TalentIcons::_slash(Canvas& c, const Color& col, Vec2 a, Vec2 b) {
  _line(c, a, b, col, 2.3f);
}

void TalentIcons::_silhouette(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  _circle(c, at(0, -7), 3.4f * s, col, false, 1.7f);
  const auto body = placed<4>(at, {{{-6, -3}, {6, -3}, {5, 11}, {-5, 11}}});
  _poly(c, body, col, 0.12f, 1.8f);
}

void TalentIcons::_moon(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  _arc(c, o, 9 * s, -0.8f, 3.6f, col, 2.1f);
  _arc(c, at(3, -1), 7 * s, -0.6f, 3.4f, col, 1.7f);
}

void TalentIcons::_pouch(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  const auto p = placed<6>(at, {{{-8, -6}, {-11, 2}, {-8, 11}, {8, 11}, {11, 2}, {8, -6}}});
  _poly(c, p, col, 0.1f, 2.0f);
  _line(c, at(-5, -9), at(5, -9), col, 1.7f);
}

void TalentIcons::_coin(Canvas& c, Vec2 centre, const Color& col, float s) {
  const Place at{s, centre};
  _circle(c, centre, 6 * s, col.with_alpha(0.1f), true);
  _circle(c, centre, 6 * s, col, false, 1.8f);
  _line(c, at(-2.5f, 0), at(2.5f, 0), col, 1.5f);
}

void TalentIcons::_tag(Canvas& c, const Color& col) {
  const std::array<Vec2, 5> p = {{{-8, -8}, {6, -8}, {10, 0}, {6, 8}, {-8, 8}}};
  _poly(c, p, col, 0.1f, 1.9f);
  _circle(c, {-4, 0}, 1.6f, col, true);
}

void TalentIcons::_crate(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  const auto p = placed<6>(at, {{{-11, -7}, {0, -12}, {11, -7}, {11, 8}, {0, 13}, {-11, 8}}});
  _poly(c, p, col, 0.1f, 1.9f);
  _line(c, at(0, -11), at(0, 12), col, 1.5f);
}

// Two triangles share the waist at (0, 0) and run in the same direction round it. The last point
// is the waist again, so _poly adds the edge back to the top left corner.
void TalentIcons::_hourglass(Canvas& c, const Color& col) {
  // The outline passes twice through the waist; the polygon fills by the non-zero rule.
  const std::array<Vec2, 6> p = {{{-8, -11}, {8, -11}, {0, 0}, {8, 11}, {-8, 11}, {0, 0}}};
  _poly(c, p, col, 0.08f, 1.9f);
}

void TalentIcons::_arrow_up(Canvas& c, const Color& col, Vec2 o, float s) {
  const Place at{s, o};
  // The shaft ends at y = -6, two units past the head's base at -4, so no gap shows between them.
  _line(c, at(0, 8), at(0, -6), col, 2.0f);
  const auto head = placed<3>(at, {{{0, -10}, {-4, -4}, {4, -4}}});
  _poly(c, head, col, 0.2f, 1.5f);
}

void TalentIcons::_arrow_right(Canvas& c, const Color& col, Vec2 o, float s) {
  const Place at{s, o};
  _line(c, at(-7, 0), at(5, 0), col, 2.0f);
  const auto head = placed<3>(at, {{{9, 0}, {3, -4}, {3, 4}}});
  _poly(c, head, col, 0.2f, 1.5f);
}

void TalentIcons::_ledger(Canvas& c, const Color& col) {
  _rect(c, Rect2(-10, -11, 20, 22), col, false, 1.8f);
  _line(c, {-6, -5}, {6, -5}, GOLD, 1.4f);
  _line(c, {-6, 0}, {6, 0}, GOLD, 1.4f);
  _line(c, {-6, 5}, {3, 5}, GOLD, 1.4f);
}

void TalentIcons::_minus(Canvas& c, Vec2 centre, const Color& col) {
  _line(c, centre + Vec2(-5, 0), centre + Vec2(5, 0), col, 2.2f);
}

void TalentIcons::_cycle(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  _arc(c, o, 10 * s, -0.4f, 4.2f, col, 2.0f);
  const auto head = placed<3>(at, {{{8, -8}, {13, -4}, {6, -3}}});
  _poly(c, head, col, 0.2f, 1.5f);
}

void TalentIcons::_umbrella(Canvas& c, const Color& col) {
  _arc(c, {0, -2}, 11, PI, TAU, col, 2.2f);
  _line(c, {0, -2}, {0, 11}, BROWN, 2.0f);
  // The hook's centre is one radius to the right of the shaft, so the arc of radius 3 has an end
  // exactly at the shaft's foot, (0, 11).
  _arc(c, {3, 11}, 3, 0, PI, BROWN, 1.6f);
}

void TalentIcons::_seal_stamp(Canvas& c, const Color& col) {
  _rect(c, Rect2(-8, -8, 16, 16), col, false, 2.0f);
  _circle(c, {0, 0}, 4, col, false, 1.6f);
  _line(c, {-3, 10}, {8, 4}, BROWN, 1.7f);
}

void TalentIcons::_sword(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  _line(c, at(-8, 9), at(8, -9), col, 2.4f);
  _line(c, at(-5, 11), at(-11, 5), col, 2.0f);
  _line(c, at(5, -7), at(9, -11), col, 1.6f);
}

void TalentIcons::_mark_x(Canvas& c, const Color& col, float s) {
  const Place at{s, {}};
  _line(c, at(-8, -8), at(8, 8), col, 2.2f);
  _line(c, at(8, -8), at(-8, 8), col, 2.2f);
}

void TalentIcons::_link(Canvas& c, const Color& col) {
  // Both sweeps run past a full turn, so each ring overlaps itself a little.
  _arc(c, {-4, 0}, 5, -0.4f, TAU + 0.4f, col, 1.7f);
  // Both overlaps measure 0.8 radians, but this ring's lies between 0.8 and 1.6, while the first
  // ring's lies either side of 0.
  _arc(c, {4, 0}, 5, 0.8f, TAU + 1.6f, col, 1.7f);
}

void TalentIcons::_scope(Canvas& c, const Color& col, float s, Vec2 o) {
  _circle(c, o, 10 * s, col, false, 2.0f);
  _circle(c, o, 4 * s, col, false, 1.6f);
  // The arms reach 12 units against the outer ring's 10, so the cross hairs stick out by two units
  // times the scale.
  _cross(c, o, 12 * s, col, 1.4f);
}

void TalentIcons::_bullets(Canvas& c, const Color& col, int count) {
  for (int i = 0; i < count; ++i) {
    // Columns are 6 units apart and alternate between two rows: four bullets stand at (-9, -4),
    // (-3, 4), (3, -4) and (9, 4). A fifth would be centred at x = 15, and its right edge at 18
    // would pass the box's half width of 16.
    const Vec2 centre(-9.0f + 6.0f * static_cast<float>(i), -4.0f + 8.0f * static_cast<float>(i % 2));
    const auto p = placed<5>({1, centre}, {{{0, -6}, {3, -2}, {3, 6}, {-3, 6}, {-3, -2}}});
    _poly(c, p, col, 0.12f, 1.5f);
  }
}

void TalentIcons::_bandolier(Canvas& c, const Color& col) {
  const Vec2 a(-11, -8), b(11, 8);
  _line(c, a, b, col, 3.0f);
  // The discs are interpolated along the strap at both ends and at each third; the second one
  // lands near (-3.67, -2.67).
  for (float t : {0.0f, 1.0f / 3, 2.0f / 3, 1.0f}) _circle(c, a + (b - a) * t, 2.3f, GOLD, true);
}

void TalentIcons::_musket(Canvas& c, const Color& col) {
  _line(c, {-11, 6}, {11, -6}, col, 2.6f);
  _rect(c, Rect2(-12, 4, 7, 5), BROWN, false, 1.6f);
  _circle(c, {11, -6}, 2, INK, true);
}

void TalentIcons::_burst(Canvas& c, const Color& col, float s) {
  // Eight spokes, 45 degrees apart, each starting at the edge of the central disc that is drawn
  // after them.
  for (int k = 0; k < 8; ++k) {
    const Vec2 d = angle_dir(static_cast<float>(k) * PI / 4);
    _line(c, d * (3 * s), d * (12 * s), col, 1.7f);
  }
  _circle(c, {0, 0}, 3 * s, col, true);
}

void TalentIcons::_clock(Canvas& c, const Color& col, float hour, float minute, float s, Vec2 o) {
  _circle(c, o, 11 * s, col, false, 2.0f);
  _line(c, o, o + clock_dir(hour) * (5 * s), col, 2.0f);
  _line(c, o, o + clock_dir(minute) * (8 * s), GOLD, 1.6f);
}

void TalentIcons::_ticks(Canvas& c, const Color& col) {
  for (int k = 0; k < 12; ++k) {
    // Twelve ticks, 30 degrees apart from straight up. They end at 11, the radius of _clock's rim
    // at scale 1, so the two glyphs fit together.
    const Vec2 d = clock_dir(static_cast<float>(k) * PI / 6);
    _line(c, d * 8, d * 11, col, 1.3f);
  }
}

// The hub is a share of the radius, but the teeth are 3.5 units long for any size. A radius of 8
// gives a hub of 2.24 and teeth that end at 11.5.
void TalentIcons::_gear(Canvas& c, const Color& col, float radius, Vec2 o) {
  _circle(c, o, radius, col, false, 1.8f);
  _circle(c, o, 0.28f * radius, col, true);
  for (int k = 0; k < 6; ++k) {
    const Vec2 d = angle_dir(static_cast<float>(k) * PI / 3);
    _line(c, o + d * radius, o + d * (radius + 3.5f), col, 2.0f);
  }
}

void TalentIcons::_infinity(Canvas& c, const Color& col) {
  _arc(c, {-4, 0}, 5, 0.4f, TAU - 0.4f, col, 1.8f);
  _arc(c, {4, 0}, 5, 0.4f, TAU - 0.4f, col, 1.8f);
}

void TalentIcons::_pawn(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  _circle(c, at(0, -6), 3.4f * s, col, false, 1.7f);
  const auto body = placed<4>(at, {{{-6, 10}, {-3, 0}, {3, 0}, {6, 10}}});
  _poly(c, body, col, 0.12f, 1.7f);
}

void TalentIcons::_knight(Canvas& c, const Color& col, float s, Vec2 o) {
  const auto p = placed<7>({s, o}, {{{-6, 10}, {-4, 2}, {-7, -4}, {-2, -10}, {6, -6}, {4, 2}, {6, 10}}});
  _poly(c, p, col, 0.1f, 1.8f);
}

void TalentIcons::_rook(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  _rect(c, Rect2(at(-5, -2), Vec2(10, 12) * s), col, false, 1.7f);
  // The points trace the battlements from the lower left to the lower right. The closing edge that
  // _poly adds runs along y = -2, the top side of the tower's rectangle.
  const auto top = placed<10>(
      at,
      {{{-8, -2}, {-8, -10}, {-4, -10}, {-4, -6}, {0, -6}, {0, -10}, {4, -10}, {4, -6}, {8, -6}, {8, -2}}});
  _poly(c, top, col, 0.1f, 1.6f);
}

void TalentIcons::_crown(Canvas& c, const Color& col, Vec2 o, float s) {
  const auto p = placed<7>({s, o}, {{{-10, 4}, {-8, -8}, {-3, -1}, {0, -10}, {3, -1}, {8, -8}, {10, 4}}});
  _poly(c, p, col, 0.12f, 1.8f);
}

void TalentIcons::_exclaim(Canvas& c, const Color& col, Vec2 o) {
  _line(c, o + Vec2(0, -6), o + Vec2(0, 2), col, 2.2f);
  _circle(c, o + Vec2(0, 6), 1.5f, col, true);
}

void TalentIcons::_board(Canvas& c, const Color& col) {
  _rect(c, Rect2(-11, -11, 22, 22), col, false, 1.8f);
  _line(c, {-11, 0}, {11, 0}, col, 1.4f);
  _line(c, {0, -11}, {0, 11}, col, 1.4f);
  // Tints two opposite quarters, top left and bottom right. Since _rect fills at alpha 0.1, the
  // grid lines drawn before remain visible beneath.
  _rect(c, Rect2(-11, -11, 11, 11), col, true);
  _rect(c, Rect2(0, 0, 11, 11), col, true);
}

void TalentIcons::_talisman(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  _rect(c, Rect2(at(-6, -11), Vec2(12, 20) * s), col, false, 1.8f);
  _line(c, at(-3, -6), at(3, -6), RED, 1.4f);
  _line(c, at(-3, -1), at(3, -1), RED, 1.4f);
  _line(c, at(-3, 4), at(1, 4), RED, 1.4f);
}

void TalentIcons::_lens(Canvas& c, const Color& col) {
  _circle(c, {-2, -1}, 8, col, false, 2.0f);
  _line(c, {4, 5}, {11, 11}, col, 2.2f);
}

void TalentIcons::_wave(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  // The centres are 10 units apart with radii of 6, so the two half circles overlap between x = -1
  // and x = 1 at full scale and read as one wave.
  _arc(c, at(-5, 2), 6 * s, PI, TAU, col, 1.8f);
  _arc(c, at(5, 2), 6 * s, PI, TAU, col, 1.8f);
}

void TalentIcons::_curse(Canvas& c, const Color& col, float s, Vec2 o) {
  const Place at{s, o};
  const auto p = placed<5>(at, {{{0, -11}, {8, -2}, {5, 10}, {-5, 10}, {-8, -2}}});
  _poly(c, p, col, 0.12f, 1.9f);
  _line(c, at(-3, -1), at(3, 5), col, 1.5f);
  _line(c, at(3, -1), at(-3, 5), col, 1.5f);
}

void TalentIcons::_yinyang(Canvas& c, const Color& dark, const Color& light) {
  _circle(c, {0, 0}, 11, dark, false, 2.0f);
  _arc(c, {0, 0}, 11, -PI / 2, PI / 2, dark, 2.0f);
  _circle(c, {0, -5.5f}, 5.5f, dark, true);
  _circle(c, {0, 5.5f}, 5.5f, light, true);
  // The small discs come last, each in the other colour on a disc of radius 5.5; drawn any
  // earlier, they would be covered.
  _circle(c, {0, -5.5f}, 1.6f, light, true);
  _circle(c, {0, 5.5f}, 1.6f, dark, true);
}

void TalentIcons::_eye(Canvas& c, const Color& col, float s, Vec2 o) {
  const auto p = placed<4>({s, o}, {{{-11, 0}, {0, -6}, {11, 0}, {0, 6}}});
  _poly(c, p, col, 0.08f, 1.8f);
  _circle(c, o, 2.4f * s, col, true);
}

void TalentIcons::_sun(Canvas& c, const Color& col, float s, Vec2 o) {
  _circle(c, o, 5.5f * s, col, false, 1.8f);
  // The rays keep their full length at any scale.
  _rays(c, o, 6, col);
}

// Alternates five outer points with five inner ones at 0.42 of the radius, beginning at the top. A
// radius of 10 puts the inner corners 4.2 units from the centre.
void TalentIcons::_star(Canvas& c, const Color& col, Vec2 centre, float radius) {
  std::array<Vec2, 10> p{};
  for (int k = 0; k < 5; ++k) {
    const float outer = -PI / 2 + static_cast<float>(k) * TAU / 5;
    p[2 * k] = centre + angle_dir(outer) * radius;
    // The inner corner lies PI / 5 further on, halfway to the next outer point, which is 2 * PI /
    // 5 away.
    p[2 * k + 1] = centre + angle_dir(outer + PI / 5) * (0.42f * radius);
  }
  _poly(c, p, col, 0.14f, 1.6f);
}

void TalentIcons::_constellation(Canvas& c, const Color& col) {
  const std::array<Vec2, 5> p = {{{-9, 4}, {-3, -6}, {4, -8}, {8, 0}, {3, 8}}};
  // Drawn as separate lines because _poly would join the last star to the first. Five stars give
  // four segments, and the dots follow so that they cover the line ends.
  for (size_t i = 0; i + 1 < p.size(); ++i) _line(c, p[i], p[i + 1], col, 1.5f);
  _dots(c, p, col, 1.7f);
}

void TalentIcons::_dipper(Canvas& c, const Color& col) {
  const std::array<Vec2, 7> p = {{{-10, 2}, {-4, -2}, {1, -1}, {6, -6}, {10, -8}, {8, -1}, {3, 4}}};
  // An open chain like the constellation's: seven stars, six segments.
  for (size_t i = 0; i + 1 < p.size(); ++i) _line(c, p[i], p[i + 1], col, 1.5f);
  _dots(c, p, col, 1.5f);
}

void TalentIcons::_quill(Canvas& c, const Color& col) {
  _line(c, {-8, 8}, {9, -9}, col, 1.8f);
  const std::array<Vec2, 3> nib = {{{9, -9}, {4, -10}, {10, -4}}};
  _poly(c, nib, col, 0.18f, 1.5f);
}

void TalentIcons::_metronome(Canvas& c, const Color& col) {
  const std::array<Vec2, 3> body = {{{-8, 11}, {0, -12}, {8, 11}}};
  _poly(c, body, col, 0.08f, 2.0f);
  // The rod's upper end is also the centre of the weight below; moving one means moving the other.
  _line(c, {0, 8}, {5, -6}, GOLD, 1.8f);
  _circle(c, {5, -6}, 1.6f, GOLD, true);
}

// Adapts the icon to the picture painters' signature: the input's variant serves as the talent id,
// so a variant without a composition shows the fallback figure.
void paint_talent_icon(Canvas& c, const PictureInput& in) {
  TalentIcons::draw(c, in.variant, in.size);
}

}  // namespace qv

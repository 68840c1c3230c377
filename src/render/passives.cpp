// The trait badges: a paper disc ringed in the character's accent with the trait's glyph. The
// glyph follows the trait name (the data string, never the localized text), the accent the
// character id, independently. A trait name outside the table takes the character's fallback.
// Outlines close exactly where the last point repeats the first, and the shuriken's blades.

#include <string>
#include <vector>

#include "render/design_box.h"
#include "render/figure_rows.h"
#include "render/pictures.h"

namespace qv {

namespace {

// Holds the badge artwork as constant shape arrays and maps a character and a trait to one of
// them. paint_passive splits the picture's variant into those two strings, paints the disc, then
// has trait_glyph choose the glyph and colour that go over it. trait_rows hands out the same table
// that trait_glyph searches. Shapes written with ACCENT() get their colour when draw_shapes runs,
// while those in INK, PAPER, RED or GOLD keep their own.
constexpr Color INK = Palette::INK;
constexpr Color PAPER = Palette::PAPER;
constexpr Color RED = Palette::RED;
constexpr Color GOLD = Palette::GOLD;
constexpr Color BLUE_GRAY = Palette::BLUE_GRAY;

// The seven shared glyphs, drawn in the colour k (ACCENT below).
constexpr Shape kFlame[] = {
    chain({{-7, 9}, {-9, 1}, {-3, -5}, {-1, -12}, {4, -6}, {8, 0}, {6, 9}, {0, 12}, {-7, 9}},
          pen(ACCENT(), 2.2f), CLOSED),
    arc({0, 4}, 4, PI, 2 * PI, pen(ACCENT(0.65f), 1.5f)),
};
constexpr Shape kCross[] = {
    line({0, -10}, {0, 10}, pen(ACCENT(), 3.0f)),
    line({-10, 0}, {10, 0}, pen(ACCENT(), 3.0f)),
    arc({0, 0}, 8, 0.15f * PI, 0.85f * PI, pen(ACCENT(0.58f), 1.4f)),
};
constexpr Shape kCoin[] = {
    disc({0, -1}, 7, ACCENT(0.08f)),
    ring({0, -1}, 7, pen(ACCENT(), 1.8f)),
    line({-4, -1}, {4, -1}, pen(ACCENT(), 1.6f)),
    line({0, -5}, {0, 3}, pen(ACCENT(), 1.6f)),
};
constexpr Shape kSword[] = {
    line({-8, 10}, {8, -10}, pen(ACCENT(), 2.4f)),
    line({-10, 6}, {-4, 12}, pen(ACCENT(), 2.0f)),
    line({4, -12}, {10, -6}, pen(ACCENT(0.72f), 1.5f)),
    arc({0, 0}, 10, 0.12f * PI, 0.82f * PI, pen(ACCENT(0.5f), 1.5f)),
};
// Four blades along the diagonals: "up" turned by pi/4 + n pi/2, each a closed quadrilateral.
constexpr auto kShuriken = [] {
  std::array<Shape, 5> s{};
  for (int n = 0; n < 4; ++n) {
    const double a = -std::numbers::pi / 2 + std::numbers::pi / 4 + n * std::numbers::pi / 2;
    const Vec2 d = polar({0, 0}, a, 1);
    const Vec2 e = polar({0, 0}, a + std::numbers::pi / 2, 1);
    // d points along the blade and e across it. For n = 0 the angle is -pi/4, so the tip lands
    // near (8.5, -8.5), up and to the right, with shoulders near (6.7, -2.5) and (2.5, -6.7). The
    // first point isn't repeated, so CLOSED supplies the last edge.
    s[n] = poly({d * 2.5f, d * 6.5f + e * 3.0f, d * 12.0f, d * 6.5f - e * 3.0f}, ACCENT(0.12f),
                pen(ACCENT(), 1.8f), CLOSED);
  }
  // The hub comes last because its radius of 2.8 covers the blades' inner corners, which sit 2.5
  // from the centre.
  s[4] = disc({0, 0}, 2.8f, INK);
  return s;
}();
constexpr Shape kSmoke[] = {
    arc({-4, 4}, 5.5f, 0.4f, 1.5f * PI, pen(ACCENT(), 2.0f)),
    arc({3, 1}, 5, -0.2f, 1.35f * PI, pen(ACCENT(0.82f), 1.8f)),
    arc({1, -6}, 3.6f, 0.15f * PI, 1.6f * PI, pen(ACCENT(0.7f), 1.6f)),
};
// A gear: teeth from radius - 2.2 to radius + 2.4, the ring and a hub, all in `k`.
template <int Teeth>
constexpr std::array<Shape, Teeth + 2> gear(Vec2 p, float radius, const Color& k) {
  std::array<Shape, Teeth + 2> s{};
  for (int n = 0; n < Teeth; ++n) {
    const double a = 2 * std::numbers::pi * n / Teeth;
    // At radius 7.5 the teeth run from 5.3 to 9.9, so each shows on both sides of the ring. The
    // first one points right, at angle 0.
    s[n] = line(polar(p, a, radius - 2.2f), polar(p, a, radius + 2.4f), pen(k, 2.0f));
  }
  s[Teeth] = ring(p, radius, pen(k, 1.8f));
  s[Teeth + 1] = disc(p, 1.8f, k);
  return s;
}

// RED and GOLD are written in, so the colour passed to draw_shapes has no effect on this glyph.
constexpr Shape kPotionFlask[] = {
    poly({{-3.5f, -10}, {3.5f, -10}, {3.5f, -3}, {8, 8}, {-8, 8}, {-3.5f, -3}, {-3.5f, -10}}, fill(RED, 0.1f),
         pen(RED, 2.0f), CLOSED),
    line({-6, -12}, {6, -12}, pen(RED, 1.8f)),
    disc({0, 3}, 2.2f, fill(GOLD, 0.85f)),
};
constexpr Shape cartridge(Vec2 o) {
  return poly({o + Vec2(0, -8), o + Vec2(2.4f, 6), o + Vec2(-2.4f, 6)}, ACCENT(0.12f), pen(ACCENT(), 1.6f),
              CLOSED);
}
constexpr Shape kCartridges[] = {cartridge({-6, 2}), cartridge({0, -2}), cartridge({6, 2})};
constexpr Shape kPistol[] = {
    line({-10, 6}, {10, -8}, pen(ACCENT(), 2.4f)), line({-8, 9}, {-4, 5}, pen(INK, 2.0f)),
    ring({4, -4}, 5, pen(ACCENT(), 1.5f)),         line({1, -4}, {7, -4}, pen(ACCENT(), 1.4f)),
    line({4, -7}, {4, -1}, pen(ACCENT(), 1.4f)),
};
constexpr auto kClock = [] {
  // Slot 0 is the ring, 1 to 12 the ticks, 13 and 14 the hands, 15 the hub over their joint. A
  // different tick count shifts the later slots and the array size.
  std::array<Shape, 16> s{};
  s[0] = ring({0, 0}, 9, pen(ACCENT(), 2.0f));
  for (int n = 0; n < 12; ++n) {
    // Taking off a quarter turn puts tick 0 at twelve o'clock, and n then runs clockwise because y
    // points down. Ticks 0, 3, 6 and 9 are the longer ones.
    const double a = 2 * std::numbers::pi * n / 12 - std::numbers::pi / 2;
    s[1 + n] = line(polar({0, 0}, a, 6.4), polar({0, 0}, a, n % 3 == 0 ? 8.4 : 7.4), pen(ACCENT(), 1.3f));
  }
  s[13] = line({0, 0}, {0, -6.2f}, pen(INK, 2.0f));
  s[14] = line({0, 0}, {4.8f, 1.6f}, pen(INK, 1.6f));
  s[15] = disc({0, 0}, 1.4f, INK);
  return s;
}();
constexpr auto kTwoGears = [] {
  const auto big = gear<8>({-3, 1}, 7.5f, ACCENT());
  const auto small = gear<6>({6, -5}, 5, INK.with_alpha(0.82f));
  std::array<Shape, big.size() + small.size()> s{};
  for (size_t i = 0; i < big.size(); ++i) s[i] = big[i];
  // Copied in second, the small gear lies over the big one where the rings overlap: their radii
  // add up to 12.5, but the centres are only about 10.8 apart.
  for (size_t i = 0; i < small.size(); ++i) s[big.size() + i] = small[i];
  return s;
}();
constexpr Shape kPawn[] = {
    poly({{0, -11}, {4, -7}, {3, -2}, {7, 10}, {-7, 10}, {-3, -2}, {-4, -7}, {0, -11}}, ACCENT(0.1f),
         pen(ACCENT(), 2.0f), CLOSED),
    disc({0, -8}, 2.4f, PAPER),
};
constexpr Shape kBoard[] = {
    rect({-9, -9}, {18, 18}, ACCENT(0.08f), pen(ACCENT(), 1.8f)),
    line({0, -9}, {0, 9}, pen(ACCENT(), 1.5f)),
    line({-9, 0}, {9, 0}, pen(ACCENT(), 1.5f)),
    rect({-9, -9}, {9, 9}, ACCENT(0.22f), NO_PEN),
    rect({0, 0}, {9, 9}, ACCENT(0.22f), NO_PEN),
};
constexpr Shape kTombLantern[] = {
    line({0, 10}, {0, 3}, pen(ACCENT(), 2.0f)),
    poly({{-6, 3}, {6, 3}, {5, -6}, {-5, -6}, {-6, 3}}, fill(GOLD, 0.16f), pen(ACCENT(), 1.8f), CLOSED),
    line({-5, -8}, {5, -8}, pen(ACCENT(), 1.7f)),
    arc({0, -8}, 3.2f, PI, 2 * PI, pen(ACCENT(), 1.5f)),
};
constexpr Shape kTalismanStrip[] = {
    poly({{-6, -10}, {6, -10}, {7, 10}, {0, 7}, {-7, 10}, {-6, -10}}, ACCENT(0.1f), pen(ACCENT(), 1.8f),
         CLOSED),
    line({0, -6}, {0, 4}, pen(RED, 1.8f)),
    line({-4, -1}, {4, -1}, pen(RED, 1.8f)),
};
constexpr Shape kSunMoonStar[] = {
    disc({0, -7}, 3.2f, fill(GOLD, 0.18f)),
    ring({0, -7}, 3.2f, pen(GOLD, 1.5f)),
    arc({-6, 5}, 3.4f, -0.4f, 1.3f * PI, pen(ACCENT(), 1.6f)),
    chain({{6, 1}, {7.8f, 6.2f}, {2.8f, 3.2f}, {9.2f, 3.2f}, {4.2f, 6.2f}, {6, 1}}, pen(ACCENT(), 1.4f),
          CLOSED),
};
// The arc's centre is 7 units right of the disc's, exactly the shared radius, so its leftmost
// point passes through the disc's centre at (-3, 0).
constexpr Shape kEclipse[] = {
    disc({-3, 0}, 7, fill(GOLD, 0.12f)),
    ring({-3, 0}, 7, pen(GOLD, 1.7f)),
    arc({4, 0}, 7, 0.35f * PI, 1.65f * PI, pen(ACCENT(), 1.8f)),
};
constexpr Shape note_head(Vec2 n) {
  return disc(n + Vec2(0, 4), 2, ACCENT());
}
// Takes the same n as note_head. The stem stands 1.8 to the right, inside the head's radius of 2,
// so the two join without a gap.
constexpr Shape note_stem(Vec2 n) {
  return line(n + Vec2(1.8f, 4), n + Vec2(1.8f, -6), pen(ACCENT(), 1.6f));
}
constexpr Shape kThreeNotes[] = {
    note_head({-7, 2}),  note_stem({-7, 2}), note_head({-1, -4}),
    note_stem({-1, -4}), note_head({6, 1}),  note_stem({6, 1}),
};
constexpr Shape kEchoNote[] = {
    disc({-4, 4}, 2.2f, ACCENT()),
    line({-2, 4}, {-2, -7}, pen(ACCENT(), 1.7f)),
    arc({2, -1}, 6, -0.8f, 1.2f, pen(ACCENT(0.85f), 1.5f)),
    arc({4, -1}, 9, -0.7f, 1.1f, pen(ACCENT(0.55f), 1.4f)),
};

// The 18 traits as CHARACTERS holds their names.
constexpr TraitRow kTraits[] = {
    {"余烬魔咒", "witch", kFlame, false, RED},
    {"女巫魔法", "witch", kPotionFlask, false, RED},
    {"信仰转化", "priest", kCross, false, GOLD},
    {"烟遁", "ninja", kSmoke, false, BLUE_GRAY},
    {"商路", "merchant", kCoin},
    {"四象剑势", "swordsman", kSword},
    {"随身弹仓", "musketeer", kCartridges},
    {"枪械专精", "musketeer", kPistol},
    {"整点报时", "clockmaker", kClock},
    {"精密机芯", "clockmaker", kTwoGears},
    {"执白先行", "chessmaster", kPawn},
    {"八格棋盘", "chessmaster", kBoard},
    {"幽灯探墓", "tomb_raider", kTombLantern},
    {"百无禁忌", "tomb_raider", kTalismanStrip},
    {"三相星盘", "astrologer", kSunMoonStar},
    {"命轨交辉", "astrologer", kEclipse},
    {"三音成句", "musician", kThreeNotes},
    {"余音绕梁", "musician", kEchoNote},
};

constexpr Shape kBadgeDisc[] = {
    disc({0, 0}, 17, fill(PAPER, 0.94f)),
    ring({0, 0}, 17, pen(ACCENT(), 2.0f)),
};

}  // namespace

std::span<const TraitRow> trait_rows() {
  return kTraits;
}

// The search goes by trait name alone and doesn't compare the row's character, so ("priest", "烟遁")
// still yields the smoke in BLUE_GRAY. The last field of the result tells a table hit (false) from
// a fallback (true).
TraitGlyph trait_glyph(std::string_view character, std::string_view trait) {
  const Color accent = character_accent(character);
  for (const TraitRow& r : kTraits) {
    if (r.trait == trait) return {r.shapes, r.in_accent ? accent : r.fixed, false};
  }
  // No row matched, so the character decides. kShuriken can be reached only here, since no row of
  // kTraits uses it.
  if (character == "witch") return {kFlame, RED, true};
  if (character == "ninja") return {kShuriken, BLUE_GRAY, true};
  if (character == "merchant") return {kCoin, accent, true};
  if (character == "swordsman") return {kSword, accent, true};
  if (character == "priest") return {kCross, GOLD, true};
  return {kCross, accent, true};
}

void paint_passive(Canvas& c, const PictureInput& in) {
  // A refused box ends the painting here, without the end_box that a successful one needs.
  if (!begin_square_box(c, in.size, 40)) return;
  const std::vector<std::string> pieces = variant_pieces(in.variant);
  // A variant with fewer than two pieces is accepted: a missing piece becomes an empty string, and
  // an empty trait matches no row, so trait_glyph falls back.
  const std::string character = pieces.size() > 0 ? pieces[0] : std::string();
  const std::string trait = pieces.size() > 1 ? pieces[1] : std::string();
  // The disc goes under the glyph and takes the character's accent even when the glyph has a fixed
  // colour.
  draw_shapes(c, kBadgeDisc, character_accent(character));
  const TraitGlyph glyph = trait_glyph(character, trait);
  draw_shapes(c, glyph.shapes, glyph.color);
  end_box(c);
}

}  // namespace qv

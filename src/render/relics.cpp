// The relic emblems: one faint silhouette, a few detail strokes and discs per relic, in a 64-unit
// box about the control's centre. Polygons close back to their first point unless the row says
// otherwise; any id without a row gets an emblem generated from its text hash.

#include <cmath>
#include <string_view>
#include <vector>

#include "render/design_box.h"
#include "render/figure_rows.h"
#include "render/pictures.h"
#include "render/text_hash.h"

namespace qv {

namespace {

// Relic pictures are constant tables of shapes, picked by text id and painted through one entry
// point, paint_collection_relic. It opens a square design box on the canvas, asks relic_emblem for
// the id's row and hands that row to draw_shapes. An empty answer sends it to the star that
// generated_emblem derives from the id's hash. Coordinates are offsets from the box centre with y
// growing downward, so negative y is up. Within a row, shapes that lie underneath come first,
// because later ones cover or tint them. Nothing here is mutable, and the only order of calls to
// keep is that of opening and ending the box.
constexpr Color INK = Palette::INK;
constexpr Color PAPER = Palette::PAPER;
constexpr Color RED = Palette::RED;
constexpr Color GOLD = Palette::GOLD;
constexpr Color BLUE_GRAY = Palette::BLUE_GRAY;
// Local names for shared palette entries: a change to Palette::TOXIN or Palette::STAIN also
// recolours every relic drawn in VERDIGRIS or JADE. BLUE_STONE and COPPER below are defined here
// instead and follow no palette entry.
constexpr Color VERDIGRIS = Palette::TOXIN;
constexpr Color JADE = Palette::STAIN;
constexpr Color ASH = Palette::MUTED;
constexpr Color BLUE_STONE = rgb_hex(0x466c75);
constexpr Color COPPER = rgb_hex(0x9a6538);

constexpr Shape kPaperShield[] = {
    poly({{-19, -22}, {19, -22}, {16, 9}, {0, 25}, {-16, 9}}, fill(BLUE_GRAY, 0.08f), pen(BLUE_GRAY, 2.8f),
         CLOSED),
    chain({{-10, -7}, {0, 4}, {12, -11}}, pen(BLUE_GRAY, 2.0f)),
};
constexpr Shape kSharpNib[] = {
    poly({{0, -26}, {19, 5}, {0, 25}, {-19, 5}}, fill(INK, 0.055f), pen(INK, 2.8f), CLOSED),
    line({0, -18}, {0, 13}, pen(RED, 2.2f)),
    disc({0, 13}, 3.5f, PAPER),
    ring({0, 13}, 3.5f, pen(RED, 1.7f)),
};
// A pen takes a colour and a width, and an opacity may stand between them: the inner ring is RED
// at 0.58 opacity and 1.8 wide, the outer one plain RED and 3.5 wide.
constexpr Shape kRedSeal[] = {
    ring({0, 0}, 24, pen(RED, 3.5f)),
    ring({0, 0}, 17, pen(RED, 0.58f, 1.8f)),
    line({-11, 0}, {11, 0}, pen(RED, 2.6f)),
    line({0, -11}, {0, 11}, pen(RED, 2.6f)),
};
// A rect is given by its top left corner and its size, so {-7, -7} with {14, 14} spans -7 to 7 on
// both axes and stays centred. Its PAPER fill has to come after the gold disc, since it covers the
// tint to make the hole.
constexpr Shape kLuckyCoin[] = {
    disc({0, 0}, 23, fill(GOLD, 0.08f)),
    ring({0, 0}, 23, pen(GOLD, 3.0f)),
    rect({-7, -7}, {14, 14}, PAPER, pen(GOLD, 2.2f)),
};
constexpr Shape kCalmStone[] = {
    poly({{-23, 11}, {-15, -14}, {2, -23}, {21, -10}, {24, 12}, {8, 22}, {-14, 20}}, fill(BLUE_GRAY, 0.09f),
         pen(BLUE_GRAY, 2.6f), CLOSED),
    arc({2, 2}, 10, 0.2f * PI, 1.7f * PI, pen(BLUE_GRAY, 0.62f, 1.5f)),
};
// With y downward, angles from 0 to PI run through the lower half of a circle. Trimming 0.15 from
// both ends stops this arc at about (24.7, 3.7) and (-24.7, 3.7), close to the ends of the chain
// at (24, 4) and (-24, 4), so the two read as one bowl.
constexpr Shape kReturningInkstone[] = {
    arc({0, 0}, 25, 0.15f, PI - 0.15f, pen(INK, 2.6f)),
    chain({{-24, 4}, {-18, 18}, {18, 18}, {24, 4}}, pen(INK, 2.6f)),
    ring({0, 5}, 10, pen(BLUE_GRAY, 0.76f, 2.0f)),
};
// One plate serves as the pattern for all three layers, so a change here alters the whole relic.
// Shifted by (-12, -7), (0, 0) and (12, 7), the copies together cover x from -25 to 25 and y from
// -24 to 26, which keeps them inside the 32 units on each side of the centre.
constexpr Shape kPlate = poly({{-13, -17}, {13, -17}, {11, 9}, {0, 19}, {-11, 9}}, fill(BLUE_GRAY, 0.045f),
                              pen(BLUE_GRAY, 0.72f, 1.8f), CLOSED);
constexpr Shape kTrifoldPaperArmor[] = {moved(kPlate, {-12, -7}), moved(kPlate, {0, 0}),
                                        moved(kPlate, {12, 7})};
// All parts are laid out on the diagonal y = -x. The brush is broken between (-3, 3) and (4, -4),
// and the two red strokes cross the diagonal at exactly those points, so they mark the broken
// ends. The tuft's base has its middle at (19, -19), where the upper shaft stops. Moving one end
// means moving its mark too.
constexpr Shape kBrokenWolfBrush[] = {
    line({-22, 22}, {-3, 3}, pen(INK, 5.0f)),
    line({4, -4}, {19, -19}, pen(INK, 5.0f)),
    line({-7, -1}, {1, 7}, pen(RED, 2.2f)),
    line({1, -7}, {9, 1}, pen(RED, 2.2f)),
    poly({{16, -22}, {27, -27}, {22, -16}}, fill(INK, 0.72f), NO_PEN, CLOSED),  // the tuft: fill only
};
// The point (0, 0) cuts the fork into the lower edge, which makes the outline concave. The points
// must stay in walking order around the edge, or the sides would cross.
constexpr Shape kRemnantBookmark[] = {
    poly({{-14, -25}, {14, -25}, {14, 24}, {0, 0}, {-14, 24}}, fill(RED, 0.08f), pen(RED, 2.5f), CLOSED),
    line({-7, -14}, {7, -14}, pen(RED, 0.62f, 1.4f)),
    line({-7, -5}, {7, -5}, pen(RED, 0.62f, 1.4f)),
    line({-7, 4}, {7, 4}, pen(RED, 0.62f, 1.4f)),
};
constexpr Shape kClepsydra[] = {
    line({-20, -24}, {20, -24}, pen(GOLD, 2.8f)),
    line({-20, 24}, {20, 24}, pen(GOLD, 2.8f)),
    line({-16, -21}, {16, 21}, pen(GOLD, 2.0f)),
    line({16, -21}, {-16, 21}, pen(GOLD, 2.0f)),
    disc({0, 0}, 3.2f, GOLD),
};
constexpr Shape kReflectionMirror[] = {
    disc({0, 0}, 25, fill(BLUE_GRAY, 0.06f)),
    ring({0, 0}, 25, pen(BLUE_GRAY, 3.0f)),
    arc({0, 0}, 18, -1.1f, 0.1f, pen(BLUE_GRAY, 0.58f, 2.0f)),
    line({-7, -16}, {4, 13}, pen(PAPER, 0.95f, 3.0f)),
};
constexpr Shape kEmberSealingWax[] = {
    disc({0, 7}, 20, fill(RED, 0.1f)),
    ring({0, 7}, 20, pen(RED, 2.8f)),
    poly({{0, -27}, {10, -9}, {4, 3}, {-7, -5}, {-5, -17}}, fill(GOLD, 0.25f), pen(GOLD, 2.0f), CLOSED),
};
constexpr Shape kVerdigrisSealPaste[] = {
    rect({-21, -21}, {42, 42}, fill(VERDIGRIS, 0.08f), pen(VERDIGRIS, 2.8f)),
    disc({-8, -5}, 4, fill(VERDIGRIS, 0.75f)),
    disc({7, 7}, 6, fill(VERDIGRIS, 0.55f)),
    disc({10, -10}, 2.5f, VERDIGRIS),
};
constexpr Shape kClosingBrushRack[] = {
    line({-25, 15}, {25, 15}, pen(INK, 4.0f)),
    line({-18, 15}, {-14, 25}, pen(INK, 2.4f)),
    line({18, 15}, {14, 25}, pen(INK, 2.4f)),
    line({-20, -12}, {18, 8}, pen(RED, 5.0f)),
    disc({19, 9}, 4, GOLD),
};
constexpr Shape kRedemptionVoucher[] = {
    rect({-25, -18}, {50, 36}, fill(GOLD, 0.07f), pen(GOLD, 2.6f)),
    line({-17, -7}, {17, -7}, pen(GOLD, 0.55f, 1.5f)),
    line({-17, 7}, {-4, 7}, pen(GOLD, 0.55f, 1.5f)),
    line({8, 1}, {8, 13}, pen(RED, 2.5f)),
    line({2, 7}, {14, 7}, pen(RED, 2.5f)),
};
constexpr Shape kInkSpringPendant[] = {
    chain({{-18, -25}, {0, 0}, {18, -25}}, pen(GOLD, 2.2f)),
    poly({{0, -6}, {14, 12}, {8, 25}, {-8, 25}, {-14, 12}}, fill(BLUE_GRAY, 0.12f), pen(BLUE_GRAY, 2.6f),
         CLOSED),
    disc({0, 13}, 4, GOLD),
};
// Three strokes through `at` at 0, pi/3 and 2pi/3, each `reach` to both sides.
constexpr Shape axis(Vec2 at, int i, float reach, const Pen& p) {
  // A negative reach gives the point opposite, so one angle serves both ends of the stroke. That
  // is why steps of pi/3 are enough: i from 0 to 2 gives six evenly spaced arms, and i = 3 would
  // repeat the first stroke. For i = 1 and reach 25 about the origin, the ends are near (-12.5,
  // -21.7) and (12.5, 21.7).
  const double a = i * std::numbers::pi / 3.0;
  return line(polar(at, a, -reach), polar(at, a, reach), p);
}
constexpr Shape kFirstSnowTalisman[] = {
    axis({0, 0}, 0, 25, pen(BLUE_GRAY, 2.2f)), axis({0, 0}, 1, 25, pen(BLUE_GRAY, 2.2f)),
    axis({0, 0}, 2, 25, pen(BLUE_GRAY, 2.2f)), disc({0, 0}, 4, PAPER),
    ring({0, 0}, 4, pen(BLUE_GRAY, 1.8f)),
};
// The arc leaves out 0.2 radians on both sides of angle 0, so the bracelet is open on the right by
// about 9.5 units.
constexpr Shape kWhetstoneBracelet[] = {
    arc({0, 0}, 24, 0.2f, 2 * PI - 0.2f, pen(GOLD, 4.0f)),
    line({-20, 17}, {18, -21}, pen(INK, 3.0f)),
    line({-14, 21}, {22, -15}, pen(RED, 1.5f)),
};
constexpr Shape kTortoiseShell[] = {
    ring({0, 0}, 26, pen(BLUE_GRAY, 3.0f)),
    rect({-14, -14}, {28, 28}, fill(BLUE_GRAY, 0.06f), pen(BLUE_GRAY, 2.0f)),
    line({-14, -14}, {14, 14}, pen(BLUE_GRAY, 1.6f)),
    line({14, -14}, {-14, 14}, pen(BLUE_GRAY, 1.6f)),
};
constexpr Shape kChallengeLetter[] = {
    rect({-24, -18}, {48, 36}, fill(RED, 0.05f), pen(INK, 2.4f)),
    chain({{-23, -17}, {0, 0}, {23, -17}}, pen(RED, 2.0f)),
    disc({0, 8}, 7, fill(RED, 0.2f)),
    ring({0, 8}, 7, pen(RED, 2.0f)),
};
constexpr Shape kOracleBoneDie[] = {
    poly({{0, -27}, {24, -12}, {19, 20}, {-19, 20}, {-24, -12}}, fill(GOLD, 0.07f), pen(GOLD, 2.6f), CLOSED),
    disc({-9, -8}, 2.8f, INK),
    disc({9, -8}, 2.8f, INK),
    disc({0, 0}, 2.8f, INK),
    disc({-9, 10}, 2.8f, INK),
    disc({9, 10}, 2.8f, INK),
};
constexpr Shape kBloodInkPact[] = {
    poly({{0, -27}, {18, 5}, {12, 22}, {-12, 22}, {-18, 5}}, fill(RED, 0.12f), pen(RED, 2.8f), CLOSED),
    line({-9, 7}, {9, 7}, pen(RED, 2.0f)),
    line({0, -2}, {0, 16}, pen(RED, 2.0f)),
};
constexpr Shape kPhoenixPendant[] = {
    // the wings: closed outlines, no fill
    poly({{0, 0}, {-26, -17}, {-18, 9}, {-4, 21}}, NO_FILL, pen(RED, 2.8f), CLOSED),
    poly({{0, 0}, {26, -17}, {18, 9}, {4, 21}}, NO_FILL, pen(GOLD, 2.8f), CLOSED),
    disc({0, -4}, 4.5f, INK),
};
// The wing arcs mirror each other in the vertical axis: the centre's x changes sign and an angle a
// becomes PI - a, which turns the range -1.1 to 1.1 into PI - 1.1 to PI + 1.1. Both bulge 3 units
// past the middle line, since 14 - 11 = 3, and so they cross.
constexpr Shape kCicadaShell[] = {
    arc({0, 0}, 13, PI, 2 * PI, pen(GOLD, 2.5f)),
    line({0, -13}, {0, 23}, pen(GOLD, 2.6f)),
    arc({-11, 5}, 14, -1.1f, 1.1f, pen(BLUE_GRAY, 2.0f)),
    arc({11, 5}, 14, PI - 1.1f, PI + 1.1f, pen(BLUE_GRAY, 2.0f)),
};
// Angles from PI to 2 * PI give the upper half of a circle. The dome of radius 22 about (0, 3)
// ends at (-22, 3) and (22, 3), which are also the first and last points of the chain, so radius,
// centre and chain have to change together. The cracked bronze bell below is joined in the same
// way at 23.
constexpr Shape kShatteredJadeBell[] = {
    arc({0, 3}, 22, PI, 2 * PI, pen(JADE, 3.0f)),
    chain({{-22, 3}, {-16, 20}, {16, 20}, {22, 3}}, pen(JADE, 2.6f)),
    line({-4, -17}, {8, 8}, pen(RED, 2.0f)),
    disc({0, 25}, 4, GOLD),
};
constexpr Shape kReverseWritingTalisman[] = {
    rect({-18, -27}, {36, 54}, fill(GOLD, 0.05f), pen(GOLD, 2.4f)),
    chain({{10, -17}, {-9, -6}, {9, 5}, {-10, 17}}, pen(RED, 2.0f)),
};
// The five dots are 2 pi / 5 apart at radius 20, halfway between the rings at 15 and 25, so they
// sit in the middle of the band. A change to either ring's radius calls for a new dot radius.
constexpr Shape kInkVeinRing[] = {
    ring({0, 0}, 25, pen(INK, 3.2f)),
    ring({0, 0}, 15, pen(BLUE_GRAY, 2.0f)),
    disc(polar({0, 0}, 0.0, 20), 2.8f, RED),
    disc(polar({0, 0}, 2 * std::numbers::pi / 5, 20), 2.8f, RED),
    disc(polar({0, 0}, 4 * std::numbers::pi / 5, 20), 2.8f, RED),
    disc(polar({0, 0}, 6 * std::numbers::pi / 5, 20), 2.8f, RED),
    disc(polar({0, 0}, 8 * std::numbers::pi / 5, 20), 2.8f, RED),
};
constexpr Shape kCraneFeather[] = {
    poly({{-21, 22}, {-10, -12}, {12, -26}, {20, -12}, {5, 12}}, fill(PAPER, 0.65f), pen(BLUE_GRAY, 2.4f),
         CLOSED),
    line({-22, 24}, {13, -22}, pen(GOLD, 1.8f)),
};
constexpr Shape kDuskLantern[] = {
    line({-13, -26}, {13, -26}, pen(INK, 2.4f)),
    rect({-19, -17}, {38, 38}, fill(RED, 0.08f), pen(INK, 2.4f)),
    disc({0, 2}, 10, fill(GOLD, 0.18f)),
    ring({0, 2}, 10, pen(RED, 2.0f)),
};
constexpr Shape kOilpaperCape[] = {
    poly({{0, -27}, {24, 23}, {0, 15}, {-24, 23}}, fill(VERDIGRIS, 0.09f), pen(VERDIGRIS, 2.6f), CLOSED),
    disc({-10, 2}, 2.5f, BLUE_GRAY),
    disc({0, 2}, 2.5f, BLUE_GRAY),
    disc({10, 2}, 2.5f, BLUE_GRAY),
};
constexpr Shape kBottomlessInkpot[] = {
    arc({0, 10}, 24, 0.15f, PI - 0.15f, pen(INK, 3.0f)),  // reaches 34 below the centre
    chain({{-23, 14}, {-16, -11}, {16, -11}, {23, 14}}, pen(INK, 2.6f)),
    ring({0, 5}, 11, pen(BLUE_GRAY, 2.0f)),
    disc({0, 5}, 4, fill(BLUE_GRAY, 0.4f)),
};
constexpr Shape kCrackedBronzeBell[] = {
    arc({0, 3}, 23, PI, 2 * PI, pen(GOLD, 3.0f)),
    chain({{-23, 3}, {-17, 21}, {17, 21}, {23, 3}}, pen(GOLD, 2.6f)),
    chain({{7, -18}, {-6, 5}, {5, 17}}, pen(RED, 2.2f)),
};
constexpr Shape kAshFeather[] = {
    line({-21, 24}, {16, -23}, pen(ASH, 2.5f)),
    arc({2, -2}, 22, -2.6f, 0.5f, pen(ASH, 2.3f)),
    arc({-5, 7}, 15, -2.6f, 0.5f, pen(RED, 0.68f, 1.8f)),
    disc({14, -18}, 2.2f, RED),
    disc({21, -8}, 2.2f, RED),
    disc({9, -26}, 2.2f, RED),
};
constexpr Shape kMedicineGourd[] = {
    ring({0, 8}, 20, pen(JADE, 2.8f)),          ring({0, -15}, 10, pen(JADE, 2.5f)),
    line({-7, -26}, {7, -26}, pen(GOLD, 3.0f)), line({-7, 7}, {7, 7}, pen(RED, 2.5f)),
    line({0, 0}, {0, 14}, pen(RED, 2.5f)),
};
// The two gold creases follow corners of the outline: the left one joins (-8, -25) and (-8, 25),
// stopping 2 units short at each end, and the right one stops 1 unit short of (8, -18) and (7,
// 18). Move those corners and the creases must follow.
constexpr Shape kGildedMap[] = {
    poly({{-26, -20}, {-8, -25}, {8, -18}, {26, -23}, {23, 23}, {7, 18}, {-8, 25}, {-24, 19}},
         fill(GOLD, 0.07f), pen(GOLD, 2.4f), CLOSED),
    line({-8, -23}, {-8, 23}, pen(GOLD, 1.6f)),
    line({8, -17}, {7, 17}, pen(GOLD, 1.6f)),
    line({-17, 12}, {14, -7}, pen(RED, 2.0f)),
    disc({15, -8}, 4, RED),
};
// Six petals from straight up, every pi/3 clockwise, then the heart.
constexpr auto kInkLotus = [] {
  // Fourteen slots hold six petals of two shapes each, then the two shapes of the heart. Size,
  // loop bound and the indices 12 and 13 depend on each other; a slot left unfilled would stay a
  // default Shape in the row.
  std::array<Shape, 14> s{};
  for (int i = 0; i < 6; ++i) {
    // Petal centres are 13 from the middle and, at steps of pi/3, also 13 from each other. With
    // radius 9 the neighbours overlap, and the tint deepens where they do. Petal 0 is at (0, -13)
    // and petal 1 near (11.3, -6.5). Each petal also reaches in to 4 units from the middle, so the
    // heart of radius 7 goes last to lie over them.
    const Vec2 p = polar({0, 0}, -std::numbers::pi / 2 + i * std::numbers::pi / 3, 13);
    s[2 * i] = disc(p, 9, fill(BLUE_GRAY, 0.07f));
    s[2 * i + 1] = ring(p, 9, pen(BLUE_GRAY, 1.9f));
  }
  s[12] = disc({0, 0}, 7, fill(RED, 0.13f));
  s[13] = ring({0, 0}, 7, pen(RED, 2.0f));
  return s;
}();
constexpr auto kSilverRuler = [] {
  std::array<Shape, 6> s{};
  s[0] = poly({{-24, 12}, {-18, 20}, {24, -13}, {18, -21}}, fill(BLUE_GRAY, 0.07f), pen(BLUE_GRAY, 2.5f),
              CLOSED);
  // Slot 0 is the ruler's body, so tick i goes to slot 1 + i. Ticks start at (-12, 7) and climb to
  // (18, -13.8) for i = 4, each drawn 4 left and 5 up from its start. Another tick needs a larger
  // array too; as this runs at compile time, an index past the end stops the build.
  for (int i = 0; i < 5; ++i) {
    const Vec2 from(-12.0f + 7.5f * static_cast<float>(i), 7.0f - 5.2f * static_cast<float>(i));
    s[1 + i] = line(from, from + Vec2(-4, -5), pen(GOLD, 1.6f));
  }
  return s;
}();
constexpr Shape kPageCorner[] = {
    rect({-22, -25}, {44, 50}, fill(BLUE_GRAY, 0.035f), pen(BLUE_GRAY, 2.4f)),
    poly({{7, -25}, {22, -10}, {7, -10}}, fill(GOLD, 0.13f), pen(GOLD, 2.0f), CLOSED),
    line({-13, -2}, {12, -2}, pen(BLUE_GRAY, 0.55f, 1.4f)),
    line({-13, 7}, {12, 7}, pen(BLUE_GRAY, 0.55f, 1.4f)),
    line({-13, 16}, {12, 16}, pen(BLUE_GRAY, 0.55f, 1.4f)),
};
constexpr Shape kWaxCandle[] = {
    rect({-10, -4}, {20, 29}, fill(GOLD, 0.08f), pen(GOLD, 2.4f)),
    line({-16, 25}, {16, 25}, pen(INK, 2.6f)),
    poly({{0, -28}, {8, -15}, {3, -5}, {-5, -9}, {-7, -17}}, fill(RED, 0.16f), pen(RED, 2.2f), CLOSED),
};
constexpr Shape kQuietThimble[] = {
    arc({0, 8}, 21, PI, 2 * PI, pen(BLUE_GRAY, 2.8f)),
    line({-21, 8}, {-18, 23}, pen(BLUE_GRAY, 2.6f)),
    line({21, 8}, {18, 23}, pen(BLUE_GRAY, 2.6f)),
    line({-18, 23}, {18, 23}, pen(BLUE_GRAY, 3.0f)),
    disc({-9, -2}, 2.1f, GOLD),
    disc({0, -8}, 2.1f, GOLD),
    disc({9, -2}, 2.1f, GOLD),
    disc({-6, 8}, 2.1f, GOLD),
    disc({6, 8}, 2.1f, GOLD),
};
// The four passes of thread repeat every 7 units down, and each drops 5 from left to right, so one
// ends 2 units above the height where the next begins. The loose end is an arc from (19, 8) round
// the right side to about (11.9, 25.1).
constexpr Shape kRedThreadSpool[] = {
    line({-18, -22}, {18, -22}, pen(INK, 3.2f)),
    line({-18, 22}, {18, 22}, pen(INK, 3.2f)),
    line({-12, -19}, {-12, 19}, pen(INK, 2.2f)),
    line({12, -19}, {12, 19}, pen(INK, 2.2f)),
    line({-11, -12}, {11, -7}, pen(RED, 2.0f)),
    line({-11, -5}, {11, 0}, pen(RED, 2.0f)),
    line({-11, 2}, {11, 7}, pen(RED, 2.0f)),
    line({-11, 9}, {11, 14}, pen(RED, 2.0f)),
    arc({19, 18}, 10, -PI / 2, 0.75f * PI, pen(RED, 1.8f)),
};
// The crescent comes from covering: the PAPER disc has the moon's radius but is shifted by (7,
// -5), and it hides the upper right of the moon along with the gold tint there. It must stay after
// the moon's disc and before the arc, which outlines the moon's left side.
constexpr Shape kMoonsealToken[] = {
    disc({0, 0}, 25, fill(GOLD, 0.07f)),
    ring({0, 0}, 25, pen(GOLD, 2.8f)),
    disc({-2, -2}, 15, fill(BLUE_GRAY, 0.16f)),
    disc({5, -7}, 15, PAPER),
    arc({-2, -2}, 15, 0.35f * PI, 1.65f * PI, pen(BLUE_GRAY, 2.2f)),
    disc({12, 13}, 3, RED),
};
constexpr Shape kPaperCraneCharm[] = {
    poly({{-27, 5}, {-5, -2}, {0, -22}, {7, -3}, {27, -10}, {14, 8}, {4, 23}, {-3, 8}}, fill(PAPER, 0.64f),
         pen(BLUE_GRAY, 2.2f), CLOSED),
    line({-5, -2}, {14, 8}, pen(GOLD, 1.7f)),
    disc({21, -8}, 1.8f, RED),
};
// The two inner strokes join corners of the outline, (-16, -15) to (8, 24) and (22, -11) to (-15,
// 21), and repeat those numbers, so an edit to a corner has to be made in both places.
constexpr Shape kBlueStone[] = {
    poly({{-24, 10}, {-16, -15}, {2, -25}, {22, -11}, {25, 13}, {8, 24}, {-15, 21}}, fill(BLUE_STONE, 0.13f),
         pen(BLUE_STONE, 2.8f), CLOSED),
    line({-16, -15}, {8, 24}, pen(BLUE_STONE, 0.6f, 1.5f)),
    line({22, -11}, {-15, 21}, pen(BLUE_STONE, 0.6f, 1.5f)),
};
constexpr Shape kBlackInkBead[] = {
    arc({0, 0}, 26, -2.6f, 0.5f, pen(GOLD, 2.0f)),
    disc({0, 0}, 16, fill(INK, 0.13f)),
    ring({0, 0}, 16, pen(INK, 3.0f)),
    disc({-5, -5}, 3, fill(PAPER, 0.82f)),
    disc({21, -14}, 3, RED),
};
constexpr Shape kGoldenBookmark[] = {
    poly({{-14, -26}, {14, -26}, {14, 25}, {0, 0}, {-14, 25}}, fill(GOLD, 0.13f), pen(GOLD, 2.8f), CLOSED),
    line({-7, -16}, {7, -16}, pen(RED, 2.0f)),
    line({-7, -7}, {7, -7}, pen(RED, 2.0f)),
};
// The snow mark is three axis strokes about (0, 15). Its slanted strokes span 8 * sin(60 degrees),
// about 6.9, up and down, so they run from y 8.1 to 21.9 and just fit the stamp's block, which
// goes from 8 to 24.
constexpr Shape kFrostedStamp[] = {
    rect({-19, 8}, {38, 16}, fill(BLUE_GRAY, 0.07f), pen(BLUE_GRAY, 2.6f)),
    line({-11, 8}, {-7, -11}, pen(GOLD, 2.4f)),
    line({11, 8}, {7, -11}, pen(GOLD, 2.4f)),
    arc({0, -13}, 11, PI, 2 * PI, pen(GOLD, 2.5f)),
    axis({0, 15}, 0, 8, pen(BLUE_GRAY, 1.5f)),
    axis({0, 15}, 1, 8, pen(BLUE_GRAY, 1.5f)),
    axis({0, 15}, 2, 8, pen(BLUE_GRAY, 1.5f)),
};
constexpr Shape barb(float b) {
  // A positive b raises the barb by that amount, while 0.45 * b slides its left end along the
  // slanted shaft; the right end keeps x = 11. So b = 9 runs from about (0, -7) to (11, -11), and
  // b = -9 from about (-8, 11) to (11, 7).
  return line({-4.0f + 0.45f * b, 2.0f - b}, {11.0f, -2.0f - b}, pen(INK, 0.55f, 1.3f));
}
constexpr Shape kSableQuill[] = {
    poly({{-22, 24}, {-11, -9}, {14, -27}, {22, -15}, {7, 10}}, fill(INK, 0.08f), pen(INK, 2.4f), CLOSED),
    line({-23, 25}, {16, -24}, pen(GOLD, 1.8f)),
    barb(-9),
    barb(0),
    barb(9),
};
constexpr Shape kTwinSeal[] = {
    disc({-10, 0}, 19, fill(RED, 0.055f)),        ring({-10, 0}, 19, pen(RED, 2.8f)),
    disc({10, 0}, 19, fill(GOLD, 0.055f)),        ring({10, 0}, 19, pen(GOLD, 2.8f)),
    line({-5, -7}, {5, 7}, pen(BLUE_GRAY, 2.0f)), line({5, -7}, {-5, 7}, pen(BLUE_GRAY, 2.0f)),
};
constexpr Shape kOldCompass[] = {
    disc({0, 0}, 25, fill(GOLD, 0.055f)),
    ring({0, 0}, 25, pen(INK, 2.6f)),
    ring({0, 0}, 19, pen(GOLD, 1.5f)),
    poly({{5, -20}, {3, 4}, {-6, 20}, {-3, -4}}, fill(RED, 0.18f), pen(RED, 2.0f), CLOSED),
    disc({0, 0}, 3, INK),
};
// One side of the glass is a whole diagonal, the other is two pieces that stop at (2, -1) and (-3,
// 4). That gap is the break, and the red chain zigzags across it.
constexpr Shape kBrokenHourglass[] = {
    line({-21, -25}, {21, -25}, pen(INK, 2.8f)), line({-21, 25}, {21, 25}, pen(INK, 2.8f)),
    line({-16, -22}, {15, 22}, pen(GOLD, 2.1f)), line({16, -22}, {2, -1}, pen(GOLD, 2.1f)),
    line({-15, 22}, {-3, 4}, pen(GOLD, 2.1f)),   chain({{-7, -6}, {5, 3}, {-2, 10}}, pen(RED, 2.0f)),
};
constexpr Shape kJadePaperweight[] = {
    poly({{-24, -10}, {-16, -20}, {18, -20}, {24, -10}, {24, 20}, {-24, 20}}, fill(JADE, 0.11f),
         pen(JADE, 2.7f), CLOSED),
    line({-16, -8}, {16, -8}, pen(JADE, 0.55f, 1.6f)),
    disc({0, 6}, 6, fill(GOLD, 0.12f)),
    ring({0, 6}, 6, pen(GOLD, 1.7f)),
};
constexpr Shape kCopperInkwell[] = {
    arc({0, -11}, 13, PI, 2 * PI, pen(COPPER, 2.7f)),
    line({-13, -11}, {-22, 21}, pen(COPPER, 2.7f)),
    line({13, -11}, {22, 21}, pen(COPPER, 2.7f)),
    line({-22, 21}, {22, 21}, pen(COPPER, 3.0f)),
    ring({0, -10}, 8, pen(INK, 2.0f)),
    disc({0, -10}, 4, fill(BLUE_GRAY, 0.5f)),
};
constexpr Shape kLanternWick[] = {
    line({0, 25}, {0, 2}, pen(INK, 3.0f)),
    line({-13, 25}, {13, 25}, pen(GOLD, 2.8f)),
    poly({{0, -28}, {10, -10}, {4, 2}, {-6, -3}, {-9, -13}}, fill(GOLD, 0.18f), pen(RED, 2.3f), CLOSED),
    disc({0, -9}, 3, GOLD),
};
constexpr Shape kSilentMask[] = {
    poly({{-22, -17}, {0, -25}, {22, -17}, {18, 10}, {0, 25}, {-18, 10}}, fill(PAPER, 0.72f), pen(INK, 2.7f),
         CLOSED),
    line({-14, -5}, {-5, -2}, pen(BLUE_GRAY, 2.4f)),
    line({14, -5}, {5, -2}, pen(BLUE_GRAY, 2.4f)),
    line({-8, 13}, {8, 13}, pen(RED, 2.2f)),
};
// The ring of radius 13 about (-10, -10) meets the diagonal near (-0.8, -0.8), which is why the
// shaft starts at (-1, -1). The two red teeth start on the shaft at (11, 11) and (17, 17) and
// leave it at a right angle. The PAPER disc comes before the small ring so that it doesn't cover
// the ring's stroke.
constexpr Shape kArchiveKey[] = {
    ring({-10, -10}, 13, pen(GOLD, 3.2f)),   disc({-10, -10}, 5, PAPER),
    ring({-10, -10}, 5, pen(GOLD, 2.0f)),    line({-1, -1}, {23, 23}, pen(GOLD, 4.0f)),
    line({11, 11}, {18, 4}, pen(RED, 2.8f)), line({17, 17}, {24, 10}, pen(RED, 2.8f)),
};
constexpr Shape kStormSplinter[] = {
    poly({{6, -28}, {-15, 3}, {-3, 2}, {-10, 28}, {18, -7}, {5, -5}}, fill(GOLD, 0.18f), pen(GOLD, 2.5f),
         CLOSED),
    arc({-16, -13}, 9, -2.6f, 0.6f, pen(BLUE_GRAY, 1.8f)),
    arc({17, 13}, 8, 0.5f, 3.6f, pen(RED, 1.8f)),
};
// The cup is centred at x = -3 to leave room for the handle: the cup's arc reaches from -23 to 17
// and the handle's out to 27. The three steam arcs share a radius and angles and differ only in x.
constexpr Shape kWarmTeaToken[] = {
    arc({-3, 5}, 20, 0, PI, pen(GOLD, 2.8f)),
    line({-23, 5}, {-17, 20}, pen(GOLD, 2.6f)),
    line({17, 20}, {-17, 20}, pen(GOLD, 2.6f)),
    arc({18, 9}, 9, -PI / 2, PI / 2, pen(GOLD, 2.5f)),
    arc({-9, -11}, 7, 0.65f * PI, 1.55f * PI, pen(RED, 0.7f, 1.6f)),
    arc({2, -11}, 7, 0.65f * PI, 1.55f * PI, pen(RED, 0.7f, 1.6f)),
    arc({12, -11}, 7, 0.65f * PI, 1.55f * PI, pen(RED, 0.7f, 1.6f)),
};
constexpr Shape kIronBookplate[] = {
    rect({-25, -20}, {50, 40}, fill(BLUE_GRAY, 0.09f), pen(BLUE_GRAY, 3.0f)),
    rect({-17, -12}, {34, 24}, NO_FILL, pen(PAPER, 0.4f, 1.5f)),
    disc({-20, -15}, 2.3f, INK),
    disc({20, -15}, 2.3f, INK),
    disc({-20, 15}, 2.3f, INK),
    disc({20, 15}, 2.3f, INK),
    line({-8, 0}, {8, 0}, pen(GOLD, 2.2f)),
};
constexpr Shape kEchoingStamp[] = {
    rect({-15, 6}, {30, 19}, fill(RED, 0.07f), pen(RED, 2.5f)),
    line({-9, 6}, {-6, -11}, pen(INK, 2.4f)),
    line({9, 6}, {6, -11}, pen(INK, 2.4f)),
    arc({0, -12}, 9, PI, 2 * PI, pen(INK, 2.4f)),
    arc({0, 13}, 22, 0.15f, PI - 0.15f, pen(GOLD, 1.8f)),
    arc({0, 13}, 28, 0.25f, PI - 0.25f, pen(GOLD, 0.5f, 1.3f)),  // reaches 41 below the centre
};
// Kept as a constant of its own because the ribbon draws the same path twice. OPEN matters here: a
// closing edge from (24, 14) back to (-28, -12) would run straight across the ribbon.
constexpr Shape kMistPath = poly(
    {{-28, -12}, {-16, -20}, {-3, -7}, {11, -18}, {27, -8}, {16, 2}, {3, -2}, {-12, 13}, {6, 23}, {24, 14}},
    NO_FILL, pen(BLUE_GRAY, 5.0f), OPEN);
constexpr Shape pale_core(Shape s) {
  // The shape comes in by value, so only this copy gets the new pen, and points and openness stay
  // as they were. Drawn after the 5.0 wide stroke, the 1.5 wide core leaves about 1.75 of
  // blue-gray showing on each side.
  s.pen = pen(PAPER, 0.72f, 1.5f);
  return s;
}
constexpr Shape kMistRibbon[] = {
    kMistPath,  // the one open path
    pale_core(kMistPath),
    arc({-14, 9}, 12, 0.2f, 1.6f * PI, pen(BLUE_GRAY, 0.55f, 1.5f)),
};
constexpr Shape kDeepMargin[] = {
    rect({-22, -26}, {44, 52}, fill(BLUE_GRAY, 0.035f), pen(INK, 2.5f)),
    line({-10, -22}, {-10, 22}, pen(RED, 2.4f)),
    line({-5, -15}, {15, -15}, pen(BLUE_GRAY, 0.55f, 1.3f)),
    line({-5, -6}, {15, -6}, pen(BLUE_GRAY, 0.55f, 1.3f)),
    line({-5, 3}, {15, 3}, pen(BLUE_GRAY, 0.55f, 1.3f)),
    line({-5, 12}, {15, 12}, pen(BLUE_GRAY, 0.55f, 1.3f)),
    line({-5, 21}, {15, 21}, pen(BLUE_GRAY, 0.55f, 1.3f)),
    rect({-18, -21}, {4, 42}, fill(GOLD, 0.12f), NO_PEN),
};
constexpr Shape kFinalLeaf[] = {
    poly({{-24, 17}, {-15, -10}, {12, -26}, {23, -8}, {14, 13}, {-7, 24}}, fill(JADE, 0.1f), pen(JADE, 2.6f),
         CLOSED),
    line({-23, 22}, {15, -21}, pen(GOLD, 2.0f)),
    line({-5, 4}, {-14, -3}, pen(JADE, 1.6f)),
    line({3, -5}, {13, 0}, pen(JADE, 1.6f)),
};
// The outline is one walk from the lower left corner up over four fingertips and down again, with
// the valleys between fingers at (-8, -2), (3, -3) and (12, 0). The order of the points carries
// the shape; swapping two would make the outline cross itself. The closing edge forms the cuff
// from (8, 24) to (-18, 23).
constexpr Shape kWhiteGlove[] = {
    poly({{-18, 23},
          {-21, 3},
          {-17, -15},
          {-10, -15},
          {-8, -2},
          {-5, -25},
          {2, -25},
          {3, -3},
          {7, -22},
          {14, -20},
          {12, 0},
          {18, -13},
          {24, -9},
          {18, 15},
          {8, 24}},
         fill(PAPER, 0.82f), pen(BLUE_GRAY, 2.3f), CLOSED),
    line({-17, 13}, {17, 13}, pen(GOLD, 2.0f)),
};
// Both rings are left open by a little over a quarter turn, the inner gap lying further round than
// the outer one. The dot at (21, -17) is 27 units out at about 1.78 * PI, which puts it in the
// outer ring's gap.
constexpr Shape kUnfinishedSeal[] = {
    arc({0, 0}, 25, 0.18f * PI, 1.62f * PI, pen(RED, 3.2f)),
    arc({0, 0}, 17, 0.42f * PI, 1.85f * PI, pen(GOLD, 0.78f, 2.0f)),
    chain({{-10, -2}, {-1, 8}, {10, -8}}, pen(INK, 2.2f)),
    disc({21, -17}, 3, BLUE_GRAY),
};

// A row ties an id to its shapes, and the id must match the text that callers pass, letter for
// letter. A new relic needs both an array above and a row here; without the row its id still
// draws, but as a generated emblem. Ids should be unique, since the search stops at the first
// match. The shape arrays must keep static storage because callers receive views of them.
constexpr GlyphRow kRelics[] = {
    {"paper_shield", kPaperShield},
    {"sharp_nib", kSharpNib},
    {"red_seal", kRedSeal},
    {"lucky_coin", kLuckyCoin},
    {"calm_stone", kCalmStone},
    {"returning_inkstone", kReturningInkstone},
    {"trifold_paper_armor", kTrifoldPaperArmor},
    {"broken_wolf_brush", kBrokenWolfBrush},
    {"remnant_bookmark", kRemnantBookmark},
    {"clepsydra", kClepsydra},
    {"reflection_mirror", kReflectionMirror},
    {"ember_sealing_wax", kEmberSealingWax},
    {"verdigris_seal_paste", kVerdigrisSealPaste},
    {"closing_brush_rack", kClosingBrushRack},
    {"redemption_voucher", kRedemptionVoucher},
    {"ink_spring_pendant", kInkSpringPendant},
    {"first_snow_talisman", kFirstSnowTalisman},
    {"whetstone_bracelet", kWhetstoneBracelet},
    {"tortoise_shell", kTortoiseShell},
    {"challenge_letter", kChallengeLetter},
    {"oracle_bone_die", kOracleBoneDie},
    {"blood_ink_pact", kBloodInkPact},
    {"phoenix_pendant", kPhoenixPendant},
    {"cicada_shell", kCicadaShell},
    {"shattered_jade_bell", kShatteredJadeBell},
    {"reverse_writing_talisman", kReverseWritingTalisman},
    {"ink_vein_ring", kInkVeinRing},
    {"crane_feather", kCraneFeather},
    {"dusk_lantern", kDuskLantern},
    {"oilpaper_cape", kOilpaperCape},
    {"bottomless_inkpot", kBottomlessInkpot},
    {"cracked_bronze_bell", kCrackedBronzeBell},
    {"ash_feather", kAshFeather},
    {"medicine_gourd", kMedicineGourd},
    {"gilded_map", kGildedMap},
    {"ink_lotus", kInkLotus},
    {"silver_ruler", kSilverRuler},
    {"page_corner", kPageCorner},
    {"wax_candle", kWaxCandle},
    {"quiet_thimble", kQuietThimble},
    {"red_thread_spool", kRedThreadSpool},
    {"moonseal_token", kMoonsealToken},
    {"paper_crane_charm", kPaperCraneCharm},
    {"blue_stone", kBlueStone},
    {"black_ink_bead", kBlackInkBead},
    {"golden_bookmark", kGoldenBookmark},
    {"frosted_stamp", kFrostedStamp},
    {"sable_quill", kSableQuill},
    {"twin_seal", kTwinSeal},
    {"old_compass", kOldCompass},
    {"broken_hourglass", kBrokenHourglass},
    {"jade_paperweight", kJadePaperweight},
    {"copper_inkwell", kCopperInkwell},
    {"lantern_wick", kLanternWick},
    {"silent_mask", kSilentMask},
    {"archive_key", kArchiveKey},
    {"storm_splinter", kStormSplinter},
    {"warm_tea_token", kWarmTeaToken},
    {"iron_bookplate", kIronBookplate},
    {"echoing_stamp", kEchoingStamp},
    {"mist_ribbon", kMistRibbon},
    {"deep_margin", kDeepMargin},
    {"final_leaf", kFinalLeaf},
    {"white_glove", kWhiteGlove},
    {"unfinished_seal", kUnfinishedSeal},
};

}  // namespace

// The view covers the static table in its written order, so it stays valid for the whole run and
// callers need not copy it.
std::span<const GlyphRow> relic_rows() {
  return kRelics;
}

std::span<const Shape> relic_emblem(std::string_view id) {
  // A plain search from the top with exact, case-sensitive comparison. No match is a normal
  // result, reported as an empty span, which paint_collection_relic takes as its cue for the
  // generated emblem.
  for (const GlyphRow& r : kRelics) {
    if (r.id == id) return r.shapes;
  }
  return {};
}

GeneratedEmblem generated_emblem(std::string_view id) {
  GeneratedEmblem e;
  e.hash = text_hash(id);
  // The look is 0 to 11 for a non-negative hash. As 3 and 4 both divide 12, it also fixes the
  // accent, the point count and the centre radius, so there are twelve different emblems and
  // unrelated ids can share one. A hash of 31 gives look 7, accent 1 (GOLD), 5 + 3 = 8 points, an
  // angle of 210 degrees and a centre radius of 7.
  e.look = static_cast<int>(e.hash % 12);
  const Color accents[] = {RED, GOLD, BLUE_GRAY};
  e.accent = accents[e.hash % 3];
  e.points = 5 + static_cast<int>(e.hash % 4);
  // Steps of 30 degrees. The stroke is drawn to both sides of the centre, so looks 6 apart have
  // the same stroke and differ in their points and centre radius instead.
  e.stroke_angle = static_cast<float>(e.look) * PI / 6.0f;
  e.centre_radius = 4.0f + static_cast<float>(e.hash % 4);
  return e;
}

namespace {

// The star, the INK stroke and the RED centre of a generated emblem, about the box centre.
void _draw_fallback_relic_icon(Canvas& c, std::string_view id) {
  // Needs the 64-unit box already open, since everything below is placed about (0, 0) in its
  // units.
  const GeneratedEmblem e = generated_emblem(id);
  std::vector<Vec2> star;
  for (int i = 0; i < e.points; ++i) {
    // The star starts straight up and spreads its corners evenly, with radius 22 at even i and 18
    // at odd i; e.points counts both kinds. With 8 points, i = 1 lies at -45 degrees, near (12.7,
    // -12.7). With an odd count the first and last corners are neighbours and both have radius 22.
    const double a = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / e.points;
    star.push_back(polar({0, 0}, a, i % 2 == 0 ? 22 : 18));
  }
  c.draw_polygon(star, e.accent.with_alpha(0.055f), true);
  c.draw_polyline(star, e.accent, 2.7f, true, true);
  // A unit vector, so the stroke is 26 long in total. Even with five points the star's sides stay
  // more than 15 units from the centre, so a stroke reaching 13 remains inside.
  const Vec2 d(std::cos(e.stroke_angle), std::sin(e.stroke_angle));
  c.draw_line(d * -13.0f, d * 13.0f, INK, 2.2f, true);
  c.draw_circle({0, 0}, e.centre_radius, RED.with_alpha(0.15f), true);
  c.draw_ring({0, 0}, e.centre_radius, RED, 1.8f, true);
}

}  // namespace

void paint_collection_relic(Canvas& c, const PictureInput& in) {
  // A false result means there is no box to draw in, so this leaves without calling end_box. After
  // a true result both branches below must reach end_box; a return added between them would leave
  // the box open on the canvas.
  if (!begin_square_box(c, in.size, 64)) return;
  const std::span<const Shape> row = relic_emblem(in.variant);
  // Emptiness is the only test, so a table row with no shapes would get the generated emblem as
  // well.
  if (row.empty()) {
    _draw_fallback_relic_icon(c, in.variant);
  } else {
    draw_shapes(c, row);
  }
  end_box(c);
}

}  // namespace qv

// The status and resource glyphs: one small ink mark per status id, in a 32-unit box about the
// control's centre. Every polygon is closed back to its first point.

#include <string_view>

#include "render/design_box.h"
#include "render/figure_rows.h"
#include "render/pictures.h"
#include "render/shapes.h"

namespace qv {

namespace {

// Colours come in through the shared Palette under short local names, so a change to one of those
// entries recolours the strokes and fills here that use it.
constexpr Color INK = Palette::INK;
constexpr Color PAPER = Palette::PAPER;
constexpr Color RED = Palette::RED;
constexpr Color GOLD = Palette::GOLD;
constexpr Color BLUE_GRAY = Palette::BLUE_GRAY;

// The family's own colours.
constexpr Color FAITH = rgb_hex(0xb78c54);
// HEALING, VENOM and THORN_WINE are palette entries under local names and follow the palette. The
// rgb_hex colours around them are fixed here and have to be edited by hand.
constexpr Color HEALING = Palette::STAIN;
constexpr Color VENOM = Palette::TOXIN;
constexpr Color TURN_VOLUME = rgb_hex(0xb05a28);
constexpr Color TRADE_CHAIN = rgb_hex(0x765b2c);
constexpr Color SWORD_GREEN = rgb_hex(0x44614a);
constexpr Color VIOLET_INK = rgb_hex(0x6b4d72);
constexpr Color INSTABILITY = rgb_hex(0xa04b63);
constexpr Color THORN_WINE = Palette::VIRULENT;
constexpr Color PENANCE = rgb_hex(0x8d4f58);
constexpr Color TRAP = rgb_hex(0x596b45);
constexpr Color DEBT = rgb_hex(0x8a4f3d);
constexpr Color SWORD_MARK = rgb_hex(0x8f3431);
constexpr Color WEAK = rgb_hex(0x7a5a3a);
constexpr Color FADED = rgb_hex(0x8a8680);
constexpr Color EXPANSION = rgb_hex(0x66528c);

// The outline is a poly passed CLOSED, while the tick inside is a chain, which stays open. A chain
// that should form a loop has to repeat its first point.
constexpr Shape kBlock[] = {
    poly({{-10, -10}, {0, -14}, {10, -10}, {8, 5}, {0, 13}, {-8, 5}}, fill(BLUE_GRAY, 0.08f),
         pen(BLUE_GRAY, 2.2f), CLOSED),
    chain({{-5, -1}, {-1, 4}, {6, -5}}, pen(BLUE_GRAY, 1.8f)),
};
// The shaft and both barbs share the point (0, -10). If the tip moves, all three lines must change
// together or the arrowhead comes apart.
constexpr Shape kStrength[] = {
    line({0, 12}, {0, -10}, pen(GOLD, 2.8f)),
    line({0, -10}, {-7, -2}, pen(GOLD, 2.8f)),
    line({0, -10}, {7, -2}, pen(GOLD, 2.8f)),
    line({-9, 11}, {9, 11}, pen(GOLD, 0.72f, 2.0f)),
};
constexpr Shape kPrayer[] = {
    ring({0, 0}, 12, pen(GOLD, 0.72f, 1.8f)),
    chain({{-7, -10}, {-2, 10}, {2, 10}, {7, -10}}, pen(GOLD, 2.4f)),
};
// A filled circle is written as two shapes, a disc for the tint and a ring for the outline. Both
// carry the same centre and radius, so a resize means editing the pair. Money and debt are built
// the same way.
constexpr Shape kFaith[] = {
    disc({0, 0}, 11, fill(FAITH, 0.1f)),
    ring({0, 0}, 11, pen(FAITH, 2.2f)),
    line({0, -7}, {0, 7}, pen(FAITH, 2.0f)),
    line({-6, 0}, {6, 0}, pen(FAITH, 2.0f)),
};
constexpr Shape kRegeneration[] = {
    poly({{-11, 8}, {-8, -7}, {3, -13}, {12, -8}, {9, 5}, {0, 12}}, fill(HEALING, 0.1f), pen(HEALING, 2.0f),
         CLOSED),
    line({-6, 7}, {7, -7}, pen(HEALING, 1.8f)),
};
// The arc's start is 0.2 plain radians while its end is a multiple of PI, so it runs from about 11
// to 297 degrees. The gold dot at (8, -5) lies near 328 degrees, inside the opening that is left.
constexpr Shape kAfterglow[] = {
    ring({0, 0}, 12, pen(HEALING, 2.3f)),
    arc({0, 0}, 7, 0.2f, 1.65f * PI, pen(GOLD, 0.76f, 1.8f)),
    disc({8, -5}, 2.3f, GOLD),
};
// The arc and the four rays share the centre (0, 5), which is repeated in each polar call. The
// rays run from distance 10 to 14 and so clear the arc of radius 7 by 3 units. Their angles mirror
// about -0.5 PI: -0.85 and -0.15 are both 0.35 away, -0.62 and -0.38 both 0.12.
constexpr Shape kMorningPrayer[] = {
    arc({0, 5}, 7, PI, 2 * PI, pen(GOLD, 2.2f)),
    line(polar({0, 5}, -0.85 * PI, 10), polar({0, 5}, -0.85 * PI, 14), pen(GOLD, 1.7f)),
    line(polar({0, 5}, -0.62 * PI, 10), polar({0, 5}, -0.62 * PI, 14), pen(GOLD, 1.7f)),
    line(polar({0, 5}, -0.38 * PI, 10), polar({0, 5}, -0.38 * PI, 14), pen(GOLD, 1.7f)),
    line(polar({0, 5}, -0.15 * PI, 10), polar({0, 5}, -0.15 * PI, 14), pen(GOLD, 1.7f)),
};
// Three parallel strokes, written as an offset of -7, 0 or 7 plus a shared slope of +7 at the left
// end and -7 at the right. The first therefore runs from (-11, 0) to (9, -14) and the last from
// (-11, 14) to (9, 0).
constexpr Shape kCombo[] = {
    line({-11, -7 + 7}, {9, -7 - 7}, pen(BLUE_GRAY, 2.2f)),
    line({-11, 0 + 7}, {9, 0 - 7}, pen(BLUE_GRAY, 2.2f)),
    line({-11, 7 + 7}, {9, 7 - 7}, pen(BLUE_GRAY, 2.2f)),
    line({6, -12}, {12, -6}, pen(GOLD, 1.8f)),
};
constexpr Shape kVenomBlade[] = {
    line({-10, 10}, {8, -8}, pen(VENOM, 3.0f)),
    line({-7, 13}, {-13, 7}, pen(BLUE_GRAY, 2.4f)),
    poly({{8, -12}, {13, -4}, {11, 1}, {7, 2}, {5, -2}}, fill(VENOM, 0.12f), pen(VENOM, 1.7f), CLOSED),
};
// Both strokes of the plus reach 6 units. Faith has the same circle with a taller upright of 7,
// and debt keeps just the horizontal bar, so colour and these strokes are what tell the three
// apart.
constexpr Shape kMoney[] = {
    disc({0, 0}, 11, fill(GOLD, 0.1f)),
    ring({0, 0}, 11, pen(GOLD, 2.2f)),
    line({-6, 0}, {6, 0}, pen(GOLD, 2.0f)),
    line({0, -6}, {0, 6}, pen(GOLD, 2.0f)),
};
constexpr Shape kProfit[] = {
    disc({-3, 4}, 8, fill(GOLD, 0.1f)),        ring({-3, 4}, 8, pen(GOLD, 2.0f)),
    line({2, 6}, {10, -8}, pen(GOLD, 2.2f)),   line({10, -8}, {4, -7}, pen(GOLD, 2.0f)),
    line({10, -8}, {10, -2}, pen(GOLD, 2.0f)),
};
// The arc sweeps 1.5 PI, or 270 degrees, and leaves a quarter turn open around the negative x
// axis.
constexpr Shape kTurnVolume[] = {
    arc({0, 0}, 10, -0.75f * PI, 0.75f * PI, pen(TURN_VOLUME, 2.2f)),
    line({-8, 5}, {10, -7}, pen(TURN_VOLUME, 2.2f)),
};
constexpr Shape kTradeChain[] = {
    chain({{-11, -5}, {-1, 5}, {11, -7}}, pen(TRADE_CHAIN, 2.4f)),
};
constexpr Shape kGoods[] = {
    poly({{-12, -8}, {0, -13}, {12, -8}, {12, 9}, {0, 14}, {-12, 9}}, fill(GOLD, 0.08f), pen(GOLD, 2.0f),
         CLOSED),
    line({0, -12}, {0, 13}, pen(GOLD, 1.6f)),
    line({-11, -7}, {11, -7}, pen(GOLD, 1.6f)),
};
// The two short lines leave the tip (11, -11) straight along the axes, 7 units each, which makes a
// square arrowhead for the diagonal shaft. The tip is repeated in all three lines.
constexpr Shape kInterest[] = {
    ring({-3, 3}, 8, pen(GOLD, 2.0f)),
    line({4, -4}, {11, -11}, pen(GOLD, 2.3f)),
    line({11, -11}, {11, -4}, pen(GOLD, 2.0f)),
    line({11, -11}, {4, -11}, pen(GOLD, 2.0f)),
};
// A rect takes its corner and then its size, not two corners. This one starts at (-12, -9),
// measures 20 by 15 and ends at (8, 6), so the discs centred at y = 10 with radius 3 start one
// unit past its edge.
constexpr Shape kSupply[] = {
    rect({-12, -9}, {20, 15}, fill(GOLD, 0.08f), pen(GOLD, 2.0f)),
    disc({-6, 10}, 3, GOLD),
    disc({7, 10}, 3, GOLD),
    line({8, -5}, {13, 1}, pen(GOLD, 2.0f)),
};
constexpr Shape kDividend[] = {
    disc({-6, 3}, 6, fill(GOLD, 0.08f)), ring({-6, 3}, 6, pen(GOLD, 1.8f)),
    disc({6, 3}, 6, fill(GOLD, 0.08f)),  ring({6, 3}, 6, pen(GOLD, 1.8f)),
    disc({0, -7}, 6, fill(GOLD, 0.08f)), ring({0, -7}, 6, pen(GOLD, 1.8f)),
};
// Almost a diamond: the middle of the side from (0, -13) to (13, 0) would be (6.5, -6.5), and the
// vertex at (6, -6) pulls it slightly inwards. The other three sides do the same by symmetry.
constexpr Shape kSwordsmanStance[] = {
    poly({{0, -13}, {6, -6}, {13, 0}, {6, 6}, {0, 13}, {-6, 6}, {-13, 0}, {-6, -6}}, fill(SWORD_GREEN, 0.08f),
         pen(SWORD_GREEN, 2.0f), CLOSED),
    line({-8, 0}, {8, 0}, pen(GOLD, 1.8f)),
    line({0, -8}, {0, 8}, pen(GOLD, 1.8f)),
};
// The arc's limits, -1.0 and 1.1, are plain radians, about -57 to 63 degrees. They are not
// multiples of PI as in many of the other glyphs.
constexpr Shape kSwordIntent[] = {
    line({-10, 11}, {8, -10}, pen(SWORD_GREEN, 2.8f)),
    line({-7, 13}, {-13, 7}, pen(SWORD_GREEN, 2.4f)),
    line({3, -7}, {11, -13}, pen(GOLD, 1.8f)),
    arc({2, 1}, 11, -1.0f, 1.1f, pen(SWORD_GREEN, 0.72f, 1.5f)),
};
constexpr Shape kCounter[] = {
    arc({0, 0}, 11, -0.2f * PI, 1.25f * PI, pen(SWORD_GREEN, 2.2f)),
    line({-10, -7}, {-13, 1}, pen(SWORD_GREEN, 2.2f)),
    line({-10, -7}, {-2, -6}, pen(SWORD_GREEN, 2.2f)),
    line({-7, 8}, {8, -7}, pen(GOLD, 2.3f)),
};
constexpr Shape kFamiliarCat[] = {
    disc({0, 3}, 8, fill(VIOLET_INK, 0.12f)),
    ring({0, 3}, 8, pen(VIOLET_INK, 2.0f)),
    line({-7, -3}, {-3, -12}, pen(VIOLET_INK, 2.0f)),
    line({7, -3}, {3, -12}, pen(VIOLET_INK, 2.0f)),
    disc({-3, 1}, 1.6f, GOLD),
    disc({3, 1}, 1.6f, GOLD),
};
constexpr Shape kFamiliarRaven[] = {
    poly({{-11, 2}, {-2, -8}, {12, -4}, {6, 8}, {-8, 9}}, fill(VIOLET_INK, 0.12f), pen(VIOLET_INK, 2.0f),
         CLOSED),
    line({8, -3}, {13, 1}, pen(GOLD, 1.8f)),
};
constexpr Shape kFamiliarToad[] = {
    disc({0, 4}, 8, fill(VIOLET_INK, 0.12f)),   ring({0, 4}, 8, pen(VIOLET_INK, 2.0f)),
    disc({-6, -4}, 4, fill(VIOLET_INK, 0.12f)), ring({-6, -4}, 4, pen(VIOLET_INK, 1.8f)),
    disc({6, -4}, 4, fill(VIOLET_INK, 0.12f)),  ring({6, -4}, 4, pen(VIOLET_INK, 1.8f)),
};
constexpr Shape kFamiliarStoat[] = {
    arc({-2, 3}, 7, 0.2f, 1.7f * PI, pen(VIOLET_INK, 2.0f)),
    disc({7, -4}, 4.5f, fill(VIOLET_INK, 0.12f)),
    ring({7, -4}, 4.5f, pen(VIOLET_INK, 1.8f)),
    line({-8, 8}, {-12, 12}, pen(VIOLET_INK, 1.8f)),
};
constexpr Shape kInstability[] = {
    poly({{-2, -14}, {7, -4}, {2, -2}, {10, 9}, {1, 5}, {-3, 14}, {-6, 4}, {-13, 1}, {-5, -3}},
         fill(INSTABILITY, 0.1f), pen(INSTABILITY, 2.0f), CLOSED),
};
// Three sheets of 14 by 18, each shifted by (3, -3) from the one before. The last spans (-6, -11)
// to (8, 7), and the gold lines are placed to fit inside that sheet, so they must move with it.
constexpr Shape kScriptLayer[] = {
    rect({-12, -5}, {14, 18}, fill(VIOLET_INK, 0.06f), pen(VIOLET_INK, 1.6f)),
    rect({-9, -8}, {14, 18}, fill(VIOLET_INK, 0.06f), pen(VIOLET_INK, 1.6f)),
    rect({-6, -11}, {14, 18}, fill(VIOLET_INK, 0.06f), pen(VIOLET_INK, 1.6f)),
    line({-3, -5}, {7, -5}, pen(GOLD, 1.5f)),
    line({-3, 0}, {7, 0}, pen(GOLD, 1.5f)),
    line({-3, 5}, {4, 5}, pen(GOLD, 1.5f)),
};
constexpr Shape kRevive[] = {
    arc({0, 0}, 11, 0.15f * PI, 1.7f * PI, pen(VIOLET_INK, 2.2f)),
    line({8, -7}, {12, -2}, pen(VIOLET_INK, 2.0f)),
    line({8, -7}, {4, -2}, pen(VIOLET_INK, 2.0f)),
    disc({0, 0}, 2.4f, GOLD),
};
// Ten points alternate between outer tips and inner notches to make a five-pointed star, mirrored
// left to right. Their order is the outline, so swapping two neighbours makes the edges cross.
constexpr Shape kDeathBurst[] = {
    poly({{0, -13}, {4, -3}, {13, -4}, {6, 2}, {9, 12}, {0, 6}, {-9, 12}, {-6, 2}, {-13, -4}, {-4, -3}},
         fill(RED, 0.1f), pen(RED, 2.0f), CLOSED),
};
constexpr Shape kSkillThorns[] = {
    ring({0, 0}, 11, pen(THORN_WINE, 2.0f)),
    line({-7, -7}, {7, 7}, pen(THORN_WINE, 2.0f)),
    line({7, -7}, {-7, 7}, pen(THORN_WINE, 2.0f)),
};
constexpr Shape kSmearTax[] = {
    disc({-4, 3}, 8, fill(VIOLET_INK, 0.12f)),
    arc({-4, 3}, 8, 0.2f, 1.6f * PI, pen(VIOLET_INK, 2.0f)),
    disc({6, -5}, 4, fill(VIOLET_INK, 0.18f)),
};
// The rays start at distance 6 and end at 13, which leaves a gap around the central disc of radius
// 4.
constexpr Shape kGlare[] = {
    disc({0, 0}, 4, GOLD),
    line({6, 0}, {13, 0}, pen(VIOLET_INK, 2.0f)),
    line({0, 6}, {0, 13}, pen(VIOLET_INK, 2.0f)),
    line({-6, 0}, {-13, 0}, pen(VIOLET_INK, 2.0f)),
    line({0, -6}, {0, -13}, pen(VIOLET_INK, 2.0f)),
};
constexpr Shape kDampenBlock[] = {
    chain({{-11, 4}, {-3, -2}, {4, 6}, {12, -4}}, pen(HEALING, 2.0f)),
    rect({-8, -10}, {16, 8}, fill(HEALING, 0.1f), pen(HEALING, 1.6f)),
};
constexpr Shape kNextTurnDiscard[] = {
    rect({-8, -11}, {16, 22}, fill(HEALING, 0.08f), pen(HEALING, 1.8f)),
    chain({{2, -11}, {8, -3}, {2, 4}}, pen(HEALING, 1.8f)),
};
// The second arc is the first turned half a circle about the origin: its centre goes from x = -4
// to 4 and both angles grow by PI. Both sweep 1.3 PI. The end is written 2.5 PI, past a full turn,
// to keep it larger than the start.
constexpr Shape kPhaseShift[] = {
    arc({-4, 0}, 8, 0.2f * PI, 1.5f * PI, pen(HEALING, 2.0f)),
    arc({4, 0}, 8, 1.2f * PI, 2.5f * PI, pen(GOLD, 2.0f)),
};
// Both arcs lie on one circle of radius 12 and leave two unequal breaks, 0.22 PI between them and
// 0.44 PI where the second arc returns to the first.
constexpr Shape kVulnerable[] = {
    arc({0, 0}, 12, 0.12f * PI, 0.82f * PI, pen(RED, 2.2f)),
    arc({0, 0}, 12, 1.04f * PI, 1.68f * PI, pen(RED, 2.2f)),
    chain({{-12, 9}, {-4, 2}, {2, 5}, {10, -9}}, pen(RED, 2.0f)),
    disc({0, 0}, 2.6f, RED),
};
constexpr Shape kBurn[] = {
    poly({{0, 14}, {-9, 8}, {-10, 0}, {-4, -7}, {-2, -14}, {4, -7}, {9, -1}, {9, 8}}, fill(RED, 0.09f),
         pen(RED, 2.2f), CLOSED),
    arc({0, 6}, 5, PI, 2 * PI, pen(GOLD, 0.9f, 2.0f)),
};
constexpr Shape kParalyze[] = {
    poly({{4, -14}, {-7, 1}, {0, 1}, {-4, 14}, {10, -4}, {3, -4}}, fill(GOLD, 0.12f), pen(GOLD, 2.2f),
         CLOSED),
    line({-12, -8}, {-8, -4}, pen(GOLD, 0.6f, 1.5f)),
    line({9, 7}, {13, 11}, pen(GOLD, 0.6f, 1.5f)),
};
// Three axes, then on each of the six arms two barbs from distance 9, running 4 back toward the
// centre and 3 to either side.
constexpr auto kFreeze = [] {
  // Fifteen slots are three axes plus two barbs on each of six arms. The lambda runs at compile
  // time, so an index outside the array stops the build instead of writing past the end.
  std::array<Shape, 15> s{};
  for (int i = 0; i < 3; ++i) {
    const double a = i * std::numbers::pi / 3.0;
    s[i] = line(polar({0, 0}, a, -13), polar({0, 0}, a, 13), pen(BLUE_GRAY, 2.0f));
  }
  for (int arm = 0; arm < 6; ++arm) {
    const double a = arm * std::numbers::pi / 3.0;
    // p is where the barbs meet the arm, d is the unit vector pointing outwards, and n below is d
    // turned by a right angle.
    const Vec2 p = polar({0, 0}, a, 9);
    const Vec2 d = polar({0, 0}, a, 1);
    const Vec2 n(-d.y, d.x);
    // Arm 0 fills slots 3 and 4 and arm 5 fills 13 and 14, so no slot keeps its default. For arm
    // 0, p is (9, 0), d is (1, 0) and n is (0, 1), which puts the barb ends at (5, 3) and (5, -3).
    s[3 + 2 * arm] = line(p, p - d * 4.0f + n * 3.0f, pen(BLUE_GRAY, 1.4f));
    s[4 + 2 * arm] = line(p, p - d * 4.0f - n * 3.0f, pen(BLUE_GRAY, 1.4f));
  }
  return s;
}();
constexpr Shape kPoison[] = {
    disc({-4, 5}, 7, fill(VENOM, 0.1f)), ring({-4, 5}, 7, pen(VENOM, 2.0f)),
    disc({6, -6}, 4, fill(VENOM, 0.1f)), ring({6, -6}, 4, pen(VENOM, 1.7f)),
    disc({8, 8}, 2.4f, VENOM),
};
constexpr Shape kVirulentPoison[] = {
    poly({{0, -13}, {9, 1}, {7, 9}, {0, 13}, {-7, 9}, {-9, 1}}, fill(THORN_WINE, 0.1f), pen(THORN_WINE, 2.0f),
         CLOSED),
    line({-4, 2}, {4, 8}, pen(THORN_WINE, 1.8f)),
    line({4, 2}, {-4, 8}, pen(THORN_WINE, 1.8f)),
};
constexpr Shape kStain[] = {
    poly({{-8, -6}, {-2, -12}, {7, -8}, {12, 1}, {6, 10}, {-5, 12}, {-12, 3}}, fill(HEALING, 0.12f),
         pen(HEALING, 2.0f), CLOSED),
    disc({3, 8}, 2.2f, HEALING),
};
constexpr Shape kPenance[] = {
    arc({0, 3}, 10, 0.12f * PI, 0.88f * PI, pen(PENANCE, 2.2f)),
    line({-7, -8}, {-3, 3}, pen(PENANCE, 2.0f)),
    line({7, -8}, {3, 3}, pen(PENANCE, 2.0f)),
    line({0, -12}, {0, 7}, pen(PENANCE, 2.0f)),
};
// The three uprights start on the base line at y = 10 and each ends where its short hook begins,
// so a change of height must be made in both lines.
constexpr Shape kTrap[] = {
    line({-12, 10}, {12, 10}, pen(TRAP, 2.2f)), line({-8, 10}, {-8, -4}, pen(TRAP, 2.0f)),
    line({0, 10}, {0, -10}, pen(TRAP, 2.0f)),   line({8, 10}, {8, -4}, pen(TRAP, 2.0f)),
    line({-8, -4}, {-11, -8}, pen(TRAP, 1.6f)), line({0, -10}, {-3, -14}, pen(TRAP, 1.6f)),
    line({8, -4}, {11, -8}, pen(TRAP, 1.6f)),
};
constexpr Shape kDebt[] = {
    disc({0, 0}, 11, fill(DEBT, 0.1f)),
    ring({0, 0}, 11, pen(DEBT, 2.2f)),
    line({-6, 0}, {6, 0}, pen(DEBT, 2.4f)),
};
constexpr Shape kCredit[] = {
    rect({-8, -11}, {16, 22}, fill(GOLD, 0.08f), pen(GOLD, 1.8f)),
    disc({0, 1}, 5, fill(GOLD, 0.16f)),
    ring({0, 1}, 5, pen(GOLD, 1.8f)),
};
constexpr Shape kSwordMark[] = {
    line({-9, -9}, {9, 9}, pen(SWORD_MARK, 2.4f)),
    line({9, -9}, {-9, 9}, pen(SWORD_MARK, 2.4f)),
    disc({0, 0}, 3, fill(SWORD_MARK, 0.18f)),
};
constexpr Shape kWeak[] = {
    line({-8, 10}, {6, -8}, pen(WEAK, 2.6f)),
    line({-6, 13}, {-12, 7}, pen(WEAK, 2.2f)),
    line({2, -4}, {10, -2}, pen(WEAK, 0.7f, 1.8f)),
    arc({7, -9}, 4, -0.4f, 2.2f, pen(WEAK, 1.6f)),
};
constexpr Shape kPlayerVulnerable[] = {
    ring({0, 0}, 11, pen(RED, 2.0f)),
    chain({{-6, -2}, {-1, 6}, {7, -8}}, pen(RED, 2.0f)),
    disc({0, -1}, 2.2f, RED),
};
constexpr Shape kDelay[] = {
    line({-7, -12}, {7, -12}, pen(VIOLET_INK, 2.0f)), line({-7, 12}, {7, 12}, pen(VIOLET_INK, 2.0f)),
    line({-7, -12}, {7, 12}, pen(VIOLET_INK, 2.0f)),  line({7, -12}, {-7, 12}, pen(VIOLET_INK, 2.0f)),
    line({-7, -12}, {-7, 12}, pen(VIOLET_INK, 1.6f)), line({7, -12}, {7, 12}, pen(VIOLET_INK, 1.6f)),
};
// The ring around (6, 8) with radius 4.5 deliberately overhangs the card, whose corner is at (9,
// 11): it reaches 10.5 across and 12.5 down.
constexpr Shape kSkillTax[] = {
    rect({-9, -11}, {18, 22}, fill(VIOLET_INK, 0.08f), pen(VIOLET_INK, 1.8f)),
    line({-5, -4}, {5, -4}, pen(VIOLET_INK, 1.6f)),
    line({-5, 1}, {3, 1}, pen(VIOLET_INK, 1.6f)),
    ring({6, 8}, 4.5f, pen(GOLD, 1.8f)),
};
constexpr Shape kThorns[] = {
    chain({{-10, 10}, {0, -12}, {10, 10}}, pen(THORN_WINE, 2.2f)),
    line({-10, 10}, {10, 10}, pen(THORN_WINE, 2.0f)),
    line({-4, 2}, {-9, -4}, pen(THORN_WINE, 1.8f)),
    line({4, 2}, {9, -4}, pen(THORN_WINE, 1.8f)),
};
// Two 12 by 12 squares overlap in a small patch from (-1, -4) to (1, 0). Each gold line is placed
// inside its own square.
constexpr Shape kWordBlock[] = {
    rect({-11, -4}, {12, 12}, fill(VIOLET_INK, 0.08f), pen(VIOLET_INK, 1.7f)),
    rect({-1, -12}, {12, 12}, fill(VIOLET_INK, 0.08f), pen(VIOLET_INK, 1.7f)),
    line({-8, 2}, {-2, 2}, pen(GOLD, 1.4f)),
    line({2, -6}, {8, -6}, pen(GOLD, 1.4f)),
};
constexpr Shape kDecree[] = {
    rect({-8, -11}, {16, 22}, fill(PENANCE, 0.08f), pen(PENANCE, 1.8f)),
    line({-8, -2}, {8, 8}, pen(RED, 2.2f)),
    line({8, -2}, {-8, 8}, pen(RED, 2.2f)),
};
constexpr Shape kFaded[] = {
    rect({-8, -11}, {16, 22}, fill(FADED, 0.06f), pen(FADED, 0.7f, 1.4f)),
    line({-4, -5}, {4, -5}, pen(FADED, 0.55f, 1.3f)),
    line({-4, 0}, {2, 0}, pen(FADED, 0.4f, 1.3f)),
    line({6, -11}, {10, -4}, pen(FADED, 1.4f)),
};
// This glyph has no row in kGlyphs. status_glyph returns it for ids that start with "expansion_",
// so one drawing serves that whole group.
constexpr Shape kExpansionDiamond[] = {
    poly({{0, -13}, {11, 0}, {0, 13}, {-11, 0}}, fill(EXPANSION, 0.1f), pen(EXPANSION, 2.1f), CLOSED),
    disc({0, 0}, 3, GOLD),
};

// In the painter's order; the two familiar ids share the cat.
constexpr GlyphRow kGlyphs[] = {
    {"block", kBlock},
    {"strength", kStrength},
    {"prayer", kPrayer},
    {"faith", kFaith},
    {"regeneration", kRegeneration},
    {"afterglow", kAfterglow},
    {"morning_prayer", kMorningPrayer},
    {"combo", kCombo},
    {"venom_blade", kVenomBlade},
    {"money", kMoney},
    {"profit", kProfit},
    {"turn_volume", kTurnVolume},
    {"trade_chain", kTradeChain},
    {"goods", kGoods},
    {"interest", kInterest},
    {"supply", kSupply},
    {"dividend", kDividend},
    {"swordsman_stance", kSwordsmanStance},
    {"sword_intent", kSwordIntent},
    {"counter", kCounter},
    {"familiar", kFamiliarCat},
    {"familiar_black_cat", kFamiliarCat},
    {"familiar_raven", kFamiliarRaven},
    {"familiar_toad", kFamiliarToad},
    {"familiar_stoat", kFamiliarStoat},
    {"instability", kInstability},
    {"script_layer", kScriptLayer},
    {"revive", kRevive},
    {"death_burst", kDeathBurst},
    {"skill_thorns", kSkillThorns},
    {"smear_tax", kSmearTax},
    {"glare", kGlare},
    {"dampen_block", kDampenBlock},
    {"next_turn_discard", kNextTurnDiscard},
    {"phase_shift", kPhaseShift},
    {"vulnerable", kVulnerable},
    {"burn", kBurn},
    {"paralyze", kParalyze},
    {"freeze", kFreeze},
    {"poison", kPoison},
    {"virulent_poison", kVirulentPoison},
    {"stain", kStain},
    {"penance", kPenance},
    {"trap", kTrap},
    {"debt", kDebt},
    {"credit", kCredit},
    {"sword_mark", kSwordMark},
    {"weak", kWeak},
    {"player_vulnerable", kPlayerVulnerable},
    {"delay", kDelay},
    {"skill_tax", kSkillTax},
    {"thorns", kThorns},
    {"word_block", kWordBlock},
    {"decree", kDecree},
    {"faded", kFaded},
};

}  // namespace

// Gives a view of the static table, valid for the whole run. It lists exact ids, so code that
// walks it does not meet the shared expansion glyph, and it does meet the cat twice.
std::span<const GlyphRow> status_glyph_rows() {
  return kGlyphs;
}

// Finds the shapes for an id by scanning the table in order. The result points into static arrays,
// so a caller may keep it without copying.
std::span<const Shape> status_glyph(std::string_view variant) {
  for (const GlyphRow& r : kGlyphs) {
    // Exact ids are tried before the prefix. An expansion that needs its own drawing can therefore
    // get a row in the table, and that row wins over the shared diamond.
    if (r.id == variant) return r.shapes;
  }
  if (variant.starts_with("expansion_")) return kExpansionDiamond;
  // An empty span means the id is unknown; paint_status_icon tests for it.
  return {};
}

void paint_status_icon(Canvas& c, const PictureInput& in) {
  const std::span<const Shape> row = status_glyph(in.variant);
  // Leaves before a box is opened, so an unknown id draws nothing and there is no box to close.
  if (row.empty()) return;
  // When the box cannot be opened, the function returns without calling end_box. The closing call
  // belongs to a successful begin, so any new early return after this line has to call end_box
  // first.
  if (!begin_square_box(c, in.size, 32)) return;
  draw_shapes(c, row);
  end_box(c);
}

}  // namespace qv

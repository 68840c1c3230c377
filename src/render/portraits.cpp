// The standing figures (control pixels about their anchor, never scaled) and the familiars.
// Figure outlines are open unless the row says CLOSED: every garment is open at the neck.

#include "render/portraits.h"

#include <algorithm>
#include <cmath>

#include "render/design_box.h"
#include "render/kinds.h"
#include "render/pictures.h"

namespace qv {

namespace {

// Draws the character figures and the small animals from constant rows of shapes. For a figure,
// portrait_rows turns the kind into colours and rows, and paint_portrait moves the origin to the
// anchor and paints ground wash, body, props and ground line in that order. For an animal,
// familiar_rows picks the shapes while begin_familiar places and scales them, leaving a pushed
// canvas state that its caller must pop. The animal and its shadow can be painted apart at rest,
// or together with the bob of the moment.
constexpr Color INK = Palette::INK;
constexpr Color PAPER = Palette::PAPER;
constexpr Color RED = Palette::RED;
constexpr Color GOLD = Palette::GOLD;
constexpr Color BLUE_GRAY = Palette::BLUE_GRAY;

// Every ground line but the player's.
constexpr Pen GROUND_LINE = pen(INK, 0.28f, 1.0f);

// --- Witch ---------------------------------------------------------------------------------------

constexpr Shape kWitch[] = {
    // face: jaw and crown
    arc({0, -48}, 34, 0.08f, PI - 0.08f, pen(INK, 2.4f)),
    arc({0, -49}, 31, PI, 2 * PI, pen(INK, 2.4f)),
    // eyes and mouth
    disc({-11, -48}, 2.2f, INK),
    disc({11, -48}, 2.2f, INK),
    arc({0, -38}, 9, 0.25f, PI - 0.25f, pen(RED, 1.8f)),
    // hair curls: both sides bulge to the right
    arc({-30, -28}, 13, -0.55f * PI, 0.55f * PI, pen(INK, 2.0f)),
    arc({-35, -5}, 10, -0.55f * PI, 0.55f * PI, pen(INK, 0.72f, 1.6f)),
    arc({30, -28}, 13, -0.55f * PI, 0.55f * PI, pen(INK, 2.0f)),
    arc({35, -5}, 10, -0.55f * PI, 0.55f * PI, pen(INK, 0.72f, 1.6f)),
    // hat brim, hat with its dent, band
    line({-63, -78}, {60, -82}, pen(INK, 3.2f)),
    line({-50, -86}, {45, -91}, pen(INK, 0.55f, 1.4f)),
    chain({{-40, -82}, {-17, -130}, {3, -113}, {22, -148}, {39, -86}}, pen(INK, 3.0f)),
    line({-29, -101}, {31, -105}, pen(RED, 2.5f)),
    // cloak
    poly({{-24, -8}, {-50, 83}, {-16, 69}, {0, 91}, {17, 68}, {49, 83}, {24, -8}}, fill(RED, 0.045f),
         pen(INK, 3.0f), OPEN),
    // legs and feet
    line({-13, 88}, {-19, 112}, pen(INK, 2.6f)),
    line({13, 88}, {20, 112}, pen(INK, 2.6f)),
    line({-28, 113}, {-15, 112}, pen(INK, 3.0f)),
    line({15, 112}, {29, 113}, pen(INK, 3.0f)),
};
constexpr Shape kWitchProps[] = {
    // potion case: strap, handles, clasp; the case itself has no outline
    line({22, 6}, {61, 31}, pen(INK, 2.4f)),
    line({61, 20}, {61, 11}, pen(INK, 2.2f)),
    line({75, 20}, {75, 11}, pen(INK, 2.2f)),
    line({60, 42}, {77, 39}, pen(RED, 3.0f)),
};
constexpr Shape kWitchGround[] = {line({-58, 122}, {62, 122}, GROUND_LINE)};

// --- Player: the hooded figure ---------------------------------------------------------------------

constexpr Shape kPlayer[] = {
    disc({-9, -68}, 2.5f, RED),  // the glint under the hood; no face
    arc({0, -72}, 28, PI, 2 * PI, pen(INK, 3.0f)),
    line({-25, -67}, {-18, -20}, pen(INK, 3.0f)),
    line({25, -67}, {18, -18}, pen(INK, 2.0f)),
    poly({{-18, -28}, {-47, 61}, {-9, 48}, {3, 69}, {17, 45}, {47, 60}, {18, -27}}, fill(BLUE_GRAY, 0.045f),
         pen(INK, 3.0f), OPEN),
};
constexpr Shape kPlayerProps[] = {
    line({14, 5}, {70, -43}, pen(INK, 4.0f)),
    line({64, -48}, {77, -35}, pen(INK, 2.0f)),
};
// Stands at y 75, just under the hem's lowest point at 69, because this figure has no legs. Its
// alpha of 0.35 is stronger than GROUND_LINE's 0.28, hence the pen of its own.
constexpr Shape kPlayerGround[] = {line({-55, 75}, {57, 75}, pen(INK, 0.35f, 1.0f))};

// --- Priest ----------------------------------------------------------------------------------------

constexpr Shape kPriest[] = {
    ring({0, -59}, 32, pen(INK, 2.4f)),
    disc({-10, -58}, 1.8f, INK),
    disc({10, -58}, 1.8f, INK),
    arc({0, -45}, 11, 0.18f, PI - 0.18f, pen(RED, 1.5f)),
    // hood, veil falling to each side's own end, halo and its rays
    arc({-8, -64}, 28, 1.08f * PI, 1.96f * PI, pen(INK, 0.75f, 2.0f)),
    line({-30, -67}, {-38, 30}, pen(INK, 2.4f)),
    line({-38, 30}, {-25, 66}, pen(INK, 0.65f, 1.8f)),
    line({30, -67}, {39, 31}, pen(INK, 2.4f)),
    line({39, 31}, {25, 66}, pen(INK, 0.65f, 1.8f)),
    arc({0, -105}, 34, 1.08f * PI, 1.92f * PI, pen(GOLD, 2.0f)),
    line({-24, -89}, {-47, -25}, pen(GOLD, 0.55f, 1.5f)),
    line({24, -89}, {47, -25}, pen(GOLD, 0.55f, 1.5f)),
    // robe and sash
    poly({{-23, -12}, {-48, 100}, {0, 88}, {48, 100}, {23, -12}}, fill(GOLD, 0.045f), pen(INK, 3.0f), OPEN),
    line({-34, 49}, {34, 49}, pen(INK, 0.45f, 1.6f)),
};
// The elbows at (-62, 45) and (62, 45) are shared by two strokes each, so both ends must move
// together. The sign is painted after the forearms, which end 8 units either side of its axis, and
// so lies over them.
constexpr Shape kPriestProps[] = {
    // arms folding back with a second width
    line({-28, 2}, {-62, 45}, pen(INK, 2.3f)),
    line({-62, 45}, {-8, 27}, pen(INK, 2.0f)),
    line({28, 2}, {62, 45}, pen(INK, 2.3f)),
    line({62, 45}, {8, 27}, pen(INK, 2.0f)),
    // holy sign
    ring({0, 21}, 14, pen(GOLD, 2.2f)),
    line({0, 9}, {0, 33}, pen(GOLD, 2.0f)),
    line({-8, 21}, {8, 21}, pen(GOLD, 2.0f)),
};
constexpr Shape kPriestGround[] = {line({-61, 116}, {61, 116}, GROUND_LINE)};

// --- Ninja -----------------------------------------------------------------------------------------

constexpr Shape kNinja[] = {
    arc({0, -59}, 33, PI, 2 * PI, pen(INK, 3.0f)),
    line({-31, -58}, {-25, -24}, pen(INK, 2.6f)),
    line({31, -58}, {25, -24}, pen(INK, 2.6f)),
    line({-27, -43}, {27, -45}, pen(BLUE_GRAY, 3.0f)),
    disc({-10, -51}, 2.1f, INK),
    disc({10, -52}, 2.1f, INK),
    // scarf trailing right
    poly({{23, -35}, {72, -54}, {55, -29}, {88, -14}, {30, -19}}, fill(BLUE_GRAY, 0.055f),
         pen(BLUE_GRAY, 2.2f), OPEN),
    // tunic and belt
    poly({{-23, -18}, {-42, 65}, {-11, 51}, {0, 72}, {15, 49}, {43, 63}, {23, -18}}, fill(BLUE_GRAY, 0.055f),
         pen(INK, 3.0f), OPEN),
    line({-27, 8}, {31, 22}, pen(BLUE_GRAY, 2.2f)),
    // wide stance
    line({-16, 66}, {-41, 105}, pen(INK, 3.0f)),
    line({12, 68}, {43, 102}, pen(INK, 3.0f)),
    line({-51, 106}, {-31, 104}, pen(INK, 3.0f)),
    line({33, 103}, {55, 103}, pen(INK, 3.0f)),
};
constexpr Vec2 kStar{-57, 14};
// 12 divided by the square root of 2, about 8.49, is the x and y share of a diagonal arm 12 long.
// The up-right arm thus ends near (-48.5, 5.5).
constexpr float kStarArm = 12.0f * 0.70710678f;
constexpr Shape kNinjaProps[] = {
    line({-19, 16}, {57, -7}, pen(INK, 3.2f)),
    line({48, -13}, {62, -1}, pen(BLUE_GRAY, 2.2f)),
    // throwing star: up-right, down-right, down-left, up-left
    line(kStar, kStar + Vec2(kStarArm, -kStarArm), pen(BLUE_GRAY, 2.2f)),
    line(kStar, kStar + Vec2(kStarArm, kStarArm), pen(BLUE_GRAY, 2.2f)),
    line(kStar, kStar + Vec2(-kStarArm, kStarArm), pen(BLUE_GRAY, 2.2f)),
    line(kStar, kStar + Vec2(-kStarArm, -kStarArm), pen(BLUE_GRAY, 2.2f)),
    disc(kStar, 2.3f, INK),
};
constexpr Shape kNinjaGround[] = {line({-62, 118}, {66, 118}, GROUND_LINE)};

// --- Merchant (accent "#8a641f") ---------------------------------------------------------------------

constexpr Shape kMerchant[] = {
    ring({0, -54}, 31, pen(INK, 2.6f)),
    disc({-10, -57}, 2.1f, INK),
    disc({10, -57}, 2.1f, INK),
    arc({0, -45}, 10, 0.25f, PI - 0.25f, pen(ACCENT(), 1.7f)),
    // brim, crown, band
    line({-66, -78}, {67, -80}, pen(INK, 3.0f)),
    poly({{-42, -78}, {-29, -111}, {-5, -123}, {24, -109}, {40, -79}}, ACCENT(0.045f), pen(INK, 2.8f), OPEN),
    line({-35, -91}, {34, -94}, pen(ACCENT(), 2.6f)),
    // coat
    poly({{-23, -15}, {-50, 88}, {-15, 70}, {0, 94}, {18, 70}, {50, 88}, {23, -15}}, ACCENT(0.05f),
         pen(INK, 3.0f), OPEN),
    line({-12, 88}, {-20, 114}, pen(INK, 2.7f)),
    line({12, 88}, {20, 114}, pen(INK, 2.7f)),
    line({-29, 115}, {-13, 114}, pen(INK, 3.0f)),
    line({13, 114}, {30, 115}, pen(INK, 3.0f)),
};
// rect takes a corner and a size, so the ledger covers x -91 to -63 and y 22 to 60. The arm ends
// at (-66, 31), inside it, which makes the hand appear to hold the book.
constexpr Shape kMerchantProps[] = {
    // ledger in the left hand
    line({-20, 5}, {-66, 31}, pen(INK, 2.4f)),
    rect({-91, 22}, {28, 38}, ACCENT(0.045f), pen(INK, 2.0f)),
    line({-86, 33}, {-70, 33}, pen(ACCENT(), 1.6f)),
    // coin in the right
    line({21, 7}, {64, 29}, pen(INK, 2.4f)),
    disc({76, 42}, 14, ACCENT(0.05f)),
    ring({76, 42}, 14, pen(ACCENT(), 2.2f)),
    line({69, 42}, {83, 42}, pen(ACCENT(), 1.6f)),
    line({76, 35}, {76, 49}, pen(ACCENT(), 1.6f)),
};
constexpr Shape kMerchantGround[] = {line({-64, 122}, {66, 122}, GROUND_LINE)};

// --- Swordsman (accent "#44614a") --------------------------------------------------------------------

constexpr Shape kSwordsman[] = {
    ring({0, -60}, 31, pen(INK, 2.6f)),
    disc({-10, -59}, 2.0f, INK),
    disc({10, -59}, 2.0f, INK),
    arc({0, -48}, 10, 0.25f, PI - 0.25f, pen(ACCENT(0.78f), 1.6f)),
    // topknot and headband
    disc({0, -94}, 10, ACCENT(0.06f)),
    ring({0, -94}, 10, pen(INK, 2.3f)),
    line({-29, -68}, {30, -70}, pen(ACCENT(), 2.8f)),
    // robe and sash
    poly({{-24, -18}, {-48, 82}, {-17, 70}, {0, 96}, {18, 70}, {49, 82}, {24, -18}}, ACCENT(0.055f),
         pen(INK, 3.0f), OPEN),
    line({-37, 24}, {39, 37}, pen(ACCENT(), 2.6f)),
    line({-30, 34}, {31, 45}, pen(INK, 0.48f, 1.5f)),
    line({-13, 89}, {-24, 115}, pen(INK, 2.8f)),
    line({13, 89}, {25, 115}, pen(INK, 2.8f)),
    line({-35, 116}, {-18, 115}, pen(INK, 3.0f)),
    line({18, 115}, {36, 116}, pen(INK, 3.0f)),
};
// Order matters here: the thin PAPER highlight has to follow the 4-wide INK blade or it would be
// buried, and the PAPER disc has to follow the guard so that it hides the strokes crossing beneath
// it.
constexpr Shape kSwordsmanProps[] = {
    line({-22, 1}, {-66, 43}, pen(INK, 2.5f)),
    line({22, 2}, {56, 28}, pen(INK, 2.5f)),
    // the long sword across the body, its highlight, guard and pommel
    line({-76, 78}, {64, -82}, pen(INK, 4.0f)),
    line({-70, 73}, {68, -85}, pen(PAPER, 0.92f, 1.4f)),
    line({-67, 54}, {-48, 70}, pen(ACCENT(), 3.5f)),
    disc({-58, 63}, 4, PAPER),
    ring({-58, 63}, 4, pen(ACCENT(), 1.8f)),
};
constexpr Shape kSwordsmanGround[] = {line({-66, 120}, {68, 120}, GROUND_LINE)};

// --- Expansion characters: one body, recoloured, with one prop group each -------------------------

constexpr Shape kExpansionBody[] = {
    disc({0, -65}, 31, ACCENT(0.06f)),
    ring({0, -65}, 31, pen(INK, 2.6f)),
    poly({{-27, -25}, {-52, 83}, {-18, 72}, {0, 98}, {19, 72}, {53, 83}, {27, -25}}, ACCENT(0.06f),
         pen(INK, 3.0f), OPEN),
    disc({-10, -64}, 2.0f, INK),
    disc({10, -64}, 2.0f, INK),
    // no mouth, no feet strokes
    line({-18, 91}, {-27, 116}, pen(INK, 2.8f)),
    line({18, 91}, {27, 116}, pen(INK, 2.8f)),
};
constexpr Shape kExpansionGround[] = {line({-68, 120}, {68, 120}, GROUND_LINE)};

// The thin stroke starts almost on the thick one, which passes x 74 at about y -27, and carries on
// 13 units past its end.
constexpr Shape kMusketeerProps[] = {
    line({-82, 60}, {92, -37}, pen(ACCENT(), 5.0f)),
    line({74, -28}, {105, -45}, pen(INK, 2.2f)),
    rect({-18, 4}, {30, 15}, ACCENT(0.16f), NO_PEN),
};
constexpr Shape kClockmakerProps[] = {
    disc({52, -5}, 30, ACCENT(0.1f)),
    ring({52, -5}, 30, pen(ACCENT(), 2.5f)),
    line({52, -5}, {52, -26}, pen(INK, 2.0f)),
    line({52, -5}, {68, 4}, pen(INK, 2.0f)),
};
// Four pieces stand 32 apart at y 54, each a PAPER disc under an INK ring with the same centre and
// radius; move the two as a pair. The board's light tint lets the robe show through.
constexpr Shape kChessmasterProps[] = {
    rect({-75, 36}, {150, 62}, ACCENT(0.08f), pen(ACCENT(), 2.2f)),
    disc({-48, 54}, 7, fill(PAPER, 0.9f)),
    ring({-48, 54}, 7, pen(INK, 1.6f)),
    disc({-16, 54}, 7, fill(PAPER, 0.9f)),
    ring({-16, 54}, 7, pen(INK, 1.6f)),
    disc({16, 54}, 7, fill(PAPER, 0.9f)),
    ring({16, 54}, 7, pen(INK, 1.6f)),
    disc({48, 54}, 7, fill(PAPER, 0.9f)),
    ring({48, 54}, 7, pen(INK, 1.6f)),
};
constexpr Shape kTombRaiderProps[] = {
    line({-64, 86}, {70, -76}, pen(INK, 3.5f)),
    rect({42, 12}, {38, 54}, ACCENT(0.12f), pen(ACCENT(), 2.2f)),
    disc({61, 38}, 9, fill(GOLD, 0.25f)),
};
// The three arcs share one centre and one span of 3.15 radians, a little over half a turn, and
// their radii grow by 14. The gold discs are placed freely, about 47 to 54 units from that centre,
// and don't follow an arc's radius.
constexpr Shape kAstrologerProps[] = {
    arc({0, 6}, 31, -2.6f, 0.55f, pen(ACCENT(0.82f), 1.8f)),
    arc({0, 6}, 45, -2.6f, 0.55f, pen(ACCENT(0.82f), 1.8f)),
    arc({0, 6}, 59, -2.6f, 0.55f, pen(ACCENT(0.82f), 1.8f)),
    disc({-45, -8}, 3.5f, GOLD),
    disc({18, -45}, 3.5f, GOLD),
    disc({48, 24}, 3.5f, GOLD),
    disc({-20, 52}, 3.5f, GOLD),
};
constexpr Shape kMusicianProps[] = {
    rect({-82, 30}, {164, 38}, ACCENT(0.12f), pen(ACCENT(), 2.5f)),
    line({-73, 39}, {73, 39}, pen(INK, 0.62f, 1.0f)),
    line({-73, 47}, {73, 47}, pen(INK, 0.62f, 1.0f)),
    line({-73, 55}, {73, 55}, pen(INK, 0.62f, 1.0f)),
    line({-73, 63}, {73, 63}, pen(INK, 0.62f, 1.0f)),
};

// --- Familiars, in design units about their centre ---------------------------------------------------

constexpr Color CAT_FUR = rgb_hex(0x29272d);
constexpr Color FAMILIAR_MAGIC = rgb_hex(0x6b4d72);
constexpr Color RAVEN_FEATHER = rgb_hex(0x30343a);
// Taken from the palette, as is TOAD_MOSS, so changing those palette colours also recolours the
// raven and the toad.
constexpr Color RAVEN_SHEEN = BLUE_GRAY;  // "#46545b"
constexpr Color TOAD_MOSS = Palette::TOXIN;
constexpr Color TOAD_BELLY = rgb_hex(0xa7a16b);
constexpr Color STOAT_COAT = rgb_hex(0xe6e1d5);
constexpr Color STOAT_SHADOW = rgb_hex(0x8f8a80);

// Later shapes cover earlier ones: the head goes over the body, the ears over the head, and the
// INK pupils over the gold discs with the same centres. The paws end at y 38, the height of the
// shadow line.
constexpr Shape kBlackCat[] = {
    arc({22, 12}, 24, -1.45f, 1.5f, pen(CAT_FUR, 5.0f)),
    disc({0, 11}, 23, fill(CAT_FUR, 0.96f)),
    disc({0, -17}, 18, CAT_FUR),
    // ears: open triangles
    poly({{-15, -27}, {-12, -45}, {-2, -32}}, CAT_FUR, pen(FAMILIAR_MAGIC, 1.8f), OPEN),
    poly({{15, -27}, {12, -45}, {2, -32}}, CAT_FUR, pen(FAMILIAR_MAGIC, 1.8f), OPEN),
    disc({-7, -18}, 3, GOLD),
    disc({-7, -18}, 1, INK),
    disc({7, -18}, 3, GOLD),
    disc({7, -18}, 1, INK),
    line({-9, 31}, {-9, 38}, pen(CAT_FUR, 5.0f)),
    line({9, 31}, {9, 38}, pen(CAT_FUR, 5.0f)),
    arc({0, 0}, 27, 0.12f, PI - 0.12f, pen(FAMILIAR_MAGIC, 0.38f, 1.5f)),
    disc({0, 4}, 3, RED),
};
// The body outline has no stroke from (12, -13) back to (-19, -8), and the head disc painted next
// covers most of that gap. The tail feathers fan out: the outer two start at x -4.95 and 4.95,
// which is 0.55 of the 9 they reach at the bottom.
constexpr Shape kRaven[] = {
    poly({{-19, -8}, {-24, 17}, {-10, 36}, {10, 36}, {22, 13}, {12, -13}}, RAVEN_FEATHER, pen(INK, 2.2f),
         OPEN),
    disc({-2, -20}, 15, RAVEN_FEATHER),
    poly({{10, -25}, {33, -18}, {10, -12}}, fill(GOLD, 0.78f), pen(INK, 1.7f), OPEN),
    poly({{-9, -5}, {16, 3}, {5, 25}, {-14, 14}}, fill(RAVEN_SHEEN, 0.82f), pen(PAPER, 0.46f, 1.3f), OPEN),
    disc({3, -23}, 2.6f, RED),
    line({-8, 34}, {-11, 40}, pen(GOLD, 1.8f)),
    line({6, 34}, {10, 40}, pen(GOLD, 1.8f)),
    line({0.55f * -9, 27}, {-9, 43}, pen(RAVEN_FEATHER, 3.0f)),
    line({0, 27}, {0, 43}, pen(RAVEN_FEATHER, 3.0f)),
    line({0.55f * 9, 27}, {9, 43}, pen(RAVEN_FEATHER, 3.0f)),
    arc({-4, 3}, 25, -1.9f, 0.65f, pen(RAVEN_SHEEN, 0.48f, 1.5f)),
};
// Body, eye bulges and bubbles are pairs of a faint disc and a ring with equal centre and radius,
// to be changed together. The legs mirror each other through the sign of 22: the foot joint is at
// 22 * 1.35 = 29.7 and the toe at 34.1.
constexpr Shape kToad[] = {
    disc({0, 13}, 28, fill(TOAD_MOSS, 0.34f)),
    ring({0, 13}, 28, pen(TOAD_MOSS, 2.8f)),
    disc({-13, -13}, 10, fill(TOAD_MOSS, 0.64f)),
    ring({-13, -13}, 10, pen(TOAD_MOSS, 2.0f)),
    disc({13, -13}, 10, fill(TOAD_MOSS, 0.64f)),
    ring({13, -13}, 10, pen(TOAD_MOSS, 2.0f)),
    disc({-13, -14}, 3.6f, INK),
    disc({13, -14}, 3.6f, INK),
    arc({0, 7}, 13, 0.18f, PI - 0.18f, pen(INK, 2.0f)),
    arc({0, 18}, 14, PI, 2 * PI, pen(TOAD_BELLY, 0.9f, 2.0f)),
    disc({-17, 9}, 3, fill(TOAD_MOSS, 0.8f)),
    disc({15, 13}, 3, fill(TOAD_MOSS, 0.8f)),
    disc({-7, 25}, 3, fill(TOAD_MOSS, 0.8f)),
    line({-22, 32}, {-22 * 1.35f, 39}, pen(TOAD_MOSS, 3.0f)),
    line({-22 * 1.35f, 39}, {-22 * 1.55f, 36}, pen(TOAD_MOSS, 1.5f)),
    line({22, 32}, {22 * 1.35f, 39}, pen(TOAD_MOSS, 3.0f)),
    line({22 * 1.35f, 39}, {22 * 1.55f, 36}, pen(TOAD_MOSS, 1.5f)),
    disc({30, -22}, 2.8f, fill(TOAD_MOSS, 0.16f)),
    ring({30, -22}, 2.8f, pen(TOAD_MOSS, 1.2f)),
    disc({36, -34}, 2.8f, fill(TOAD_MOSS, 0.16f)),
    ring({36, -34}, 2.8f, pen(TOAD_MOSS, 1.2f)),
    disc({-31, -27}, 2.8f, fill(TOAD_MOSS, 0.16f)),
    ring({-31, -27}, 2.8f, pen(TOAD_MOSS, 1.2f)),
};
// The tail is one arc painted twice. The INK pass starts at 2.75 instead of 1.7 and is 7.5 wide
// against 7, so it fully hides the lighter stroke beneath and leaves that colour showing only from
// 1.7 to 2.75.
constexpr Shape kStoat[] = {
    poly({{-25, 23}, {-18, -5}, {-4, -23}, {15, -18}, {22, 5}, {18, 31}, {-10, 35}}, STOAT_COAT,
         pen(INK, 2.4f), OPEN),
    disc({9, -27}, 15, STOAT_COAT),
    ring({9, -27}, 15, pen(INK, 2.2f)),
    disc({-1, -40}, 6, STOAT_COAT),
    ring({-1, -40}, 6, pen(INK, 1.7f)),
    disc({17, -43}, 6, STOAT_COAT),
    ring({17, -43}, 6, pen(INK, 1.7f)),
    disc({14, -29}, 2.4f, INK),
    disc({22, -22}, 2.8f, INK),
    line({-2, -14}, {18, -9}, pen(RED, 4.0f)),
    arc({-25, 13}, 26, 1.7f, 4.7f, pen(STOAT_SHADOW, 7.0f)),
    arc({-25, 13}, 26, 2.75f, 4.7f, pen(INK, 7.5f)),
    line({-10, 33}, {-13, 40}, pen(STOAT_SHADOW, 3.5f)),
    line({12, 31}, {14, 39}, pen(STOAT_SHADOW, 3.5f)),
};
// Kept out of the animals' rows so that it can be painted alone and can be shifted against the
// bob. Like those rows it uses no ACCENT, so draw_shapes gets no accent for either.
constexpr Shape kFamiliarShadow[] = {line({-38, 38}, {39, 38}, pen(INK, 0.16f, 2.0f))};

// Pairs a kind with the props laid over the shared kExpansionBody. The span only views its array,
// which must therefore have static storage, as those in kExpansionProps do.
struct ExpansionProps {
  std::string_view kind;
  std::span<const Shape> props;
};
constexpr ExpansionProps kExpansionProps[] = {
    {"musketeer", kMusketeerProps},    {"clockmaker", kClockmakerProps}, {"chessmaster", kChessmasterProps},
    {"tomb_raider", kTombRaiderProps}, {"astrologer", kAstrologerProps}, {"musician", kMusicianProps},
};

}  // namespace

void draw_figure_ground(Canvas& canvas, Vec2 c, float width, const Color& accent) {
  for (int i = 0; i <= 4; ++i) {
    const float half = width * (1.0f - 0.09f * static_cast<float>(i));
    const float y = c.y + 118.0f + 3.0f * static_cast<float>(i);
    // The slant comes from a sine of the index, not from chance, so repeated paintings match. The
    // right ends shift by about 0, 1.98, -0.51, -1.85 and 0.99.
    const float rise = 2.0f * std::sin(1.7f * static_cast<float>(i));
    // Alpha falls from 0.09 to 0.042 over the five strokes. It would reach zero at i = 7.5, which
    // limits how many strokes this step allows.
    canvas.draw_line({c.x - half, y}, {c.x + half, y + rise},
                     accent.with_alpha(0.09f - 0.012f * static_cast<float>(i)), i == 0 ? 2.0f : 1.0f, true);
  }
}

// Compares the kind with the known names and returns its measurements, colours and views of the
// constant rows above. The player is the one kind whose two colours differ; the others use a
// single colour for the ground wash and for ACCENT shapes.
PortraitRows portrait_rows(std::string_view kind) {
  if (kind == "witch") return {70, RED, RED, kWitch, kWitchProps, kWitchGround};
  if (kind == "player") return {68, INK, BLUE_GRAY, kPlayer, kPlayerProps, kPlayerGround};
  if (kind == "priest") return {70, GOLD, GOLD, kPriest, kPriestProps, kPriestGround};
  if (kind == "ninja") return {72, BLUE_GRAY, BLUE_GRAY, kNinja, kNinjaProps, kNinjaGround};
  const Color accent = character_accent(kind);
  if (kind == "merchant") return {74, accent, accent, kMerchant, kMerchantProps, kMerchantGround};
  if (kind == "swordsman") return {76, accent, accent, kSwordsman, kSwordsmanProps, kSwordsmanGround};
  for (const ExpansionProps& e : kExpansionProps) {
    // These kinds differ only in accent and props. For example, "clockmaker" gets kExpansionBody
    // with kClockmakerProps, so an edit to the body changes all six.
    if (e.kind == kind) return {76, accent, accent, kExpansionBody, e.props, kExpansionGround};
  }
  // An unknown kind gives empty rows, which paint_portrait takes as the sign to draw nothing.
  return {};
}

// Keeps 22 pixels free at the bottom, then fits 112 by 94 design units into the rest by the
// tighter side. A size of 112 by 116 leaves h = 94, so the scale is 1 and the centre (56, 48.88).
// The floor of 1 keeps h positive for boxes of 22 pixels or less.
FamiliarBox familiar_box(Vec2 size) {
  const float h = std::max(1.0f, size.y - 22.0f);
  return {std::min(size.x / 112.0f, h / 94.0f), Vec2(size.x * 0.5f, h * 0.52f)};
}

// Swings 1.6 either way with a period of 2 pi / 2.4, about 2.6 units of t. The sine is taken in
// double and narrowed afterwards, so a large t loses less precision.
float familiar_bob(double t) {
  return static_cast<float>(std::sin(2.4 * t) * 1.6);
}

std::span<const Shape> familiar_rows(std::string_view variant) {
  if (variant == "raven") return kRaven;
  if (variant == "toad") return kToad;
  if (variant == "stoat") return kStoat;
  // Any other variant, an empty one included, gets the cat, so the result is never empty.
  return kBlackCat;
}

// The figure at rest about its anchor; the sway is the placement's.
void paint_portrait(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const PortraitRows rows = portrait_rows(in.kind);
  // Checked before the push, so this return leaves the canvas state balanced and an unknown kind
  // doesn't get a lone ground wash.
  if (rows.figure.empty()) return;
  c.push();
  // The anchor sits a little below the middle: a 300 by 400 picture puts it at (150, 216). No
  // scale follows, so a smaller size moves the figure without shrinking it.
  c.translate({0.5f * in.size.x, 0.54f * in.size.y});
  // The wash lies beneath the body, and the props come after it so that held objects cross in
  // front of the garment.
  draw_figure_ground(c, {0, 0}, rows.ground_width, rows.ground);
  draw_shapes(c, rows.figure, rows.accent);
  draw_shapes(c, rows.props, rows.accent);
  draw_shapes(c, rows.ground_line, rows.accent);
  c.pop();
}

namespace {

// Moves the origin to the familiar's centre raised by `bob` and scales to its box.
bool begin_familiar(Canvas& c, Vec2 size, float bob) {
  // Both false returns come before the push, so a caller must not pop after false and must pop
  // exactly once after true.
  if (!usable_size(size)) return false;
  const FamiliarBox box = familiar_box(size);
  // Written as a negated comparison so that NaN is refused along with zero and negative scales;
  // scale <= 0 would let NaN pass.
  if (!(box.scale > 0)) return false;
  c.push();
  // The translation precedes the scale, so centre and bob count in pixels of the picture while the
  // rows count in design units.
  c.translate(box.centre + Vec2(0, bob));
  c.scale(box.scale);
  return true;
}

}  // namespace

// Passes a bob of 0 and doesn't read in.t, as paint_familiar_animal does too, so either piece can
// be cached and moved by whoever places it.
void paint_familiar_shadow(Canvas& c, const PictureInput& in) {
  if (!begin_familiar(c, in.size, 0)) return;
  draw_shapes(c, kFamiliarShadow);
  c.pop();
}

void paint_familiar_animal(Canvas& c, const PictureInput& in) {
  if (!begin_familiar(c, in.size, 0)) return;
  draw_shapes(c, familiar_rows(in.variant));
  c.pop();
}

void paint_familiar_companion(Canvas& c, const PictureInput& in) {
  const float bob = familiar_bob(in.t);
  if (!begin_familiar(c, in.size, bob)) return;
  // The shadow line stands at design y 38 - bob, so at scale 1 it keeps still while the animal bobs.
  c.push();
  // This shift is scaled while the one in begin_familiar isn't, so the line moves by bob * (1 -
  // scale) pixels in total: nothing at scale 1, and 0.8 at scale 0.5 with a bob of 1.6.
  c.translate({0, -bob});
  draw_shapes(c, kFamiliarShadow);
  // Returns to the bobbing origin before the animal is drawn over the shadow; the last pop then
  // undoes begin_familiar's push.
  c.pop();
  draw_shapes(c, familiar_rows(in.variant));
  c.pop();
}

}  // namespace qv

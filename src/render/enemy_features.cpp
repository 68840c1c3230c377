/*
 * Paints the extra glyphs that tell one enemy figure from another, and maps each feature value to
 * its text name. Every drawer wraps the canvas and the body centre in an At, then issues lines,
 * arcs, discs and polygons as offsets from that centre, so its coordinates stay local and small.
 * Shapes reach the canvas in call order, and since many fills are translucent, moving a call
 * changes how overlaps look. Nothing is kept between calls: colours are shared constants, apart
 * from the accent that the moth wings, bat wings and puppet strings take from the caller.
 */
#include "render/enemy_features.h"

#include <cmath>

#include "render/shapes.h"

namespace qv {

namespace {

// Indexed by the numeric value of EnemyFeature, so the entries must stand in the same order as the
// enumerators. The strings are plain data: renaming a function below does not change its entry
// here.
constexpr std::string_view kNames[] = {
    "_draw_moth_wings",
    "_draw_hound_features",
    "_draw_bat_wings",
    "_draw_child_features",
    "_draw_scroll_coils",
    "_draw_parasite_tendrils",
    "_draw_brute_features",
    "_draw_tide_waves",
    "_draw_devouring_maw",
    "_draw_lantern",
    "_draw_patrol_spear",
    "_draw_hourglass",
    "_draw_bell",
    "_draw_apprentice_quill",
    "_draw_proofreading_marks",
    "_draw_wax_seal",
    "_draw_inquisitor_hood",
    "_draw_redaction_brush",
    "_draw_type_blocks",
    "_draw_twin_heads",
    "_draw_wax_halo",
    "_draw_reverse_script",
    "_draw_chancellor_medal",
    "_draw_puppet_strings",
    "_draw_thief_mask",
    "_draw_reverse_blade",
    "_draw_hunter_bow",
    "_draw_monk_beads",
    "_draw_staples",
    "_draw_book_jaws",
    "_draw_rat_features",
    "_draw_crab_features",
    "_draw_needle_swarm",
    "_draw_mite_features",
    "_draw_page_swarm",
    "_draw_crooked_letter",
    "_draw_snail_shell",
    "_draw_stalker_cloak",
    "_draw_red_margin",
    "_draw_archive_mote",
    "_draw_executioner_axe",
    "_draw_knight_shield",
    "_draw_giant_shoulders",
    "_draw_centipede_legs",
    "_draw_torture_hooks",
    "_draw_general_banner",
    "_draw_needle_crown",
    "_draw_book_gate",
    "_draw_judge_seal",
    "_draw_type_crown",
    "_draw_faceless_mask",
    "_draw_dragon_horns",
    "_draw_celestial_wings",
    "_draw_many_hands",
    "_draw_judgment_rays",
    "_draw_ink_sun",
};
// Stops the build when a feature is added or removed without its name. It compares counts only, so
// two swapped entries would still compile and return each other's names.
static_assert(std::size(kNames) == ENEMY_FEATURE_COUNT);

}  // namespace

// The cast to an unsigned type lets one comparison cover the whole check, as a negative value
// would turn into a huge index. An out-of-range value gives an empty view instead of reading past
// the table.
std::string_view enemy_feature_name(EnemyFeature f) {
  const auto i = static_cast<size_t>(f);
  return i < ENEMY_FEATURE_COUNT ? kNames[i] : std::string_view();
}

// Uses the same range test as enemy_feature_name, so a value is reported as painted exactly when
// it has an entry in the name table. It does not look at the drawers themselves, so a new
// enumerator counts as painted as soon as ENEMY_FEATURE_COUNT covers it.
bool enemy_feature_painted(EnemyFeature f) {
  return static_cast<size_t>(f) < ENEMY_FEATURE_COUNT;
}

namespace {

constexpr Color INK = Palette::INK;
constexpr Color PAPER = Palette::PAPER;
constexpr Color RED = Palette::RED;
constexpr Color GOLD = Palette::GOLD;
constexpr Color BLUE_GRAY = Palette::BLUE_GRAY;
// Mirror factors for paired parts: an x offset multiplied by s lands on the negative side first,
// then on the positive one. Only x takes the factor; y stays the same on both sides.
constexpr float SIDES[] = {-1.0f, 1.0f};

// Draws shapes given as offsets from the body centre.
struct At {
  // Held by reference, so an At must not outlive the canvas it was made from. Each drawer builds
  // its own on the stack.
  Canvas& canvas;
  Vec2 c;
  // The one place where local offsets become canvas positions. Passing coordinates that already
  // include c would shift the shape twice.
  void operator()(const Shape& s) const { draw_shape(canvas, moved(s, c)); }
};

// A disc with its ring, the motes, seals and medals of several glyphs.
void ringed_disc(const At& d, Vec2 p, float r, const Color& fill_color, const Pen& ring_pen) {
  // The fill goes down first so that the ring's stroke stays whole on top of it; both share the
  // same centre and radius.
  d(disc(p, r, fill_color));
  d(ring(p, r, ring_pen));
}

}  // namespace

// The only drawer that takes a size. The offsets are scaled before At adds the centre, so the
// wings grow around c and do not drift away from it.
void _draw_moth_wings(Canvas& canvas, Vec2 c, const Color& accent, float scale) {
  const At d{canvas, c};
  // Positions and dot radii grow with the scale; the pen widths stay as they are.
  auto p = [scale](float x, float y) { return Vec2(x, y) * scale; };
  for (float s : SIDES) {
    d(poly({p(18 * s, -27), p(62 * s, -70), p(92 * s, -18), p(58 * s, 13), p(22 * s, 4)}, fill(accent, 0.06f),
           pen(accent, 2.2f), OPEN));
    // With three arguments the middle one is the opacity and the last the width; with two, the
    // second is the width. Dropping an argument here would turn 0.65 or 1.2 into something else
    // without an error.
    d(line(p(34 * s, -22), p(73 * s, -28), pen(accent, 0.65f, 1.2f)));
    d(disc(p(67 * s, -36), 4 * scale, fill(accent, 0.26f)));
  }
  for (float s : SIDES) {
    d(line(p(8 * s, -69), p(18 * s, -90), pen(accent, 1.6f)));
    d(disc(p(18 * s, -91), 2.3f * scale, accent));
  }
}

void _draw_hound_features(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  constexpr Color accent = rgb_hex(0x59636a);
  for (float s : SIDES)
    d(poly({{28 * s, -57}, {49 * s, -96}, {9 * s, -72}}, fill(accent, 0.08f), pen(INK, 2.5f), OPEN));
  d(line({-13, -25}, {13, -25}, pen(accent, 2.0f)));
  d(poly({{-15, -19}, {15, -19}, {0, 2}}, fill(accent, 0.09f), NO_PEN, OPEN));
  d(disc({0, -9}, 3.5f, RED));
  for (float s : SIDES) {
    d(line({28 * s, 50}, {43 * s, 79}, pen(INK, 3.0f)));
    d(line({43 * s, 79}, {55 * s, 72}, pen(INK, 2.0f)));
  }
}

void _draw_bat_wings(Canvas& canvas, Vec2 c, const Color& accent) {
  const At d{canvas, c};
  for (float s : SIDES) {
    d(poly({{15 * s, -18}, {78 * s, -69}, {60 * s, -2}, {37 * s, 37}, {17 * s, 18}}, fill(accent, 0.07f),
           pen(accent, 2.8f), OPEN));
    // The three ribs share one root at (20, -11) and fan out to the same x of 65, so only the end
    // height varies in the loop.
    for (float y : {-40.2f, -29.16f, -19.56f}) d(line({20 * s, -11}, {65 * s, y}, pen(accent, 0.62f, 1.2f)));
  }
  d(line({-8, -4}, {-5, 22}, pen(INK, 2.0f)));
  d(line({8, -4}, {5, 22}, pen(INK, 2.0f)));
  d(poly({{-12, -25}, {12, -25}, {0, -4}}, fill(RED, 0.08f), NO_PEN, OPEN));
}

void _draw_child_features(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (float s : SIDES) d(disc({11 * s, -31}, 3, fill(BLUE_GRAY, 0.6f)));
  for (float s : SIDES) d(line({14 * s, -25}, {10 * s, -10}, pen(BLUE_GRAY, 1.8f)));
  // The two end angles add up to PI, which keeps the arc symmetric about the vertical axis. Change
  // one and the other has to change by the same amount the opposite way.
  d(arc({0, 6}, 16, 0.12f * PI, 0.88f * PI, pen(RED, 2.0f)));
  d(line({-32, 30}, {32, 30}, pen(BLUE_GRAY, 0.42f, 2.0f)));
}

void _draw_scroll_coils(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  // The two coils are true mirror images: reflecting an angle a gives PI - a, so 0.4 to 1.6 PI
  // becomes -0.6 to 0.6 PI, written one turn later as 1.4 to 2.6 PI. The end runs past 2 PI so
  // that the sweep still increases.
  d(arc({-31, 13}, 23, 0.4f * PI, 1.6f * PI, pen(GOLD, 3.2f)));
  d(arc({31, 13}, 23, 1.4f * PI, 2.6f * PI, pen(GOLD, 3.2f)));
  for (float s : SIDES) d(line({23 * s, -2}, {49 * s, 29}, pen(GOLD, 0.62f, 1.2f)));
  d(line({-34, 48}, {43, 48}, pen(GOLD, 2.0f)));
}

void _draw_parasite_tendrils(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (float s : SIDES) {
    d(line({28 * s, 18}, {68 * s, 49}, pen(BLUE_GRAY, 0.72f, 3.0f)));
    d(line({52 * s, 40}, {73 * s, 78}, pen(BLUE_GRAY, 0.62f, 2.0f)));
    d(line({37 * s, 26}, {78 * s, 11}, pen(RED, 0.58f, 1.8f)));
  }
  ringed_disc(d, {0, -20}, 12, fill(RED, 0.06f), pen(RED, 2.0f));
  d(disc({0, -20}, 3, RED));
}

void _draw_brute_features(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  // The left arc spans 0.76 PI and the right one a full PI, so they are not mirror images and
  // cannot be folded into a SIDES loop without changing the picture. The crab and giant drawers
  // have pairs of the same kind.
  d(arc({-45, 14}, 22, 0.12f * PI, 0.88f * PI, pen(INK, 5.0f)));
  d(arc({45, 14}, 22, 0.88f * PI, 1.88f * PI, pen(INK, 5.0f)));
  for (float s : SIDES) d(line({33 * s, -4}, {63 * s, 25}, pen(INK, 4.0f)));
  d(line({-20, 6}, {20, 6}, pen(RED, 2.6f)));
  d(poly({{-12, 24}, {0, 41}, {12, 24}}, fill(RED, 0.1f), NO_PEN, OPEN));
}

void _draw_tide_waves(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  constexpr float alphas[] = {0.54f, 0.44f, 0.34f};
  for (int i = 0; i < 3; ++i) {
    const float y = 37.0f + 13.0f * static_cast<float>(i);
    // Starts as a chain without points; the inner loop then fills it. The outer index i sets the
    // row (y of 37, 50 and 63), the fading opacity and a phase shift of i radians, so the three
    // waves do not run in step.
    Shape wave = chain({}, pen(BLUE_GRAY, alphas[i], 2.0f));
    // Writes straight into the shape's point storage and raises count with each point, so the
    // storage needs room for all seven. The x values run from -61 to 59 in steps of 20; in the
    // first row k = 1 gives (-41, 42.9), because 6 * sin(1.4) is about 5.9.
    for (int k = 0; k < 7; ++k)
      wave.points[wave.count++] = {-61.0f + 20.0f * static_cast<float>(k),
                                   y + 6.0f * std::sin(1.4f * static_cast<float>(k) + static_cast<float>(i))};
    d(wave);
  }
  ringed_disc(d, {0, -42}, 8, fill(BLUE_GRAY, 0.1f), pen(BLUE_GRAY, 2.0f));
}

void _draw_devouring_maw(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(poly({{-43, -14}, {-18, -35}, {18, -35}, {43, -14}, {18, 10}, {-18, 10}}, fill(RED, 0.08f),
         pen(RED, 3.0f), CLOSED));
  for (float x : {-25.0f, -8.0f, 8.0f, 25.0f}) d(line({x, -29}, {0.85f * x, -18}, pen(INK, 2.3f)));
}

void _draw_lantern(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(line({55, -6}, {75, 19}, pen(INK, 2.5f)));
  // The second pair is a size, not a corner: the box covers x 68 to 93 and y 17 to 50. The flame
  // disc at (80, 33) therefore sits near its middle, and the handle's arc is centred on its top
  // edge at y = 17.
  d(rect({68, 17}, {25, 33}, fill(GOLD, 0.08f), pen(GOLD, 2.0f)));
  ringed_disc(d, {80, 33}, 7, fill(RED, 0.16f), pen(RED, 1.6f));
  d(arc({80, 17}, 10, PI, 2 * PI, pen(GOLD, 1.8f)));
}

void _draw_patrol_spear(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(line({-54, 77}, {57, -83}, pen(INK, 3.2f)));
  d(poly({{57, -98}, {64, -79}, {49, -82}}, fill(RED, 0.11f), pen(RED, 2.0f), OPEN));
  d(arc({0, -79}, 18, PI, 2 * PI, pen(GOLD, 2.2f)));
}

void _draw_hourglass(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(line({-17, -25}, {17, -25}, pen(GOLD, 2.2f)));
  d(line({-17, 22}, {17, 22}, pen(GOLD, 2.2f)));
  // The point order makes the sides cross. The edge from (14, -22) to (-4, 0) and the closing edge
  // from (4, 0) back to (-14, -22) meet at x = 0, and the lower pair does the same, which forms
  // the narrow waist. Sorting the points around the outline would lose it.
  d(chain({{-14, -22}, {14, -22}, {-4, 0}, {14, 19}, {-14, 19}, {4, 0}}, pen(BLUE_GRAY, 2.0f), CLOSED));
  d(poly({{-8, 10}, {8, 10}, {4, 18}, {-4, 18}}, fill(GOLD, 0.16f), NO_PEN, OPEN));
}

void _draw_bell(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  // The radius of 29 equals half the length of the rim line below, so the ends of the arc meet the
  // line at (-29, 24) and (29, 24). Resize both together.
  d(arc({0, 24}, 29, PI, 2 * PI, pen(GOLD, 3.2f)));
  d(line({-29, 24}, {29, 24}, pen(GOLD, 2.4f)));
  d(disc({0, 30}, 4.5f, RED));
  d(line({0, -18}, {0, 4}, pen(GOLD, 2.0f)));
  d(disc({0, -21}, 4, GOLD));
}

void _draw_apprentice_quill(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(line({37, 40}, {76, -72}, pen(RED, 2.8f)));
  d(poly({{72, -77}, {93, -88}, {82, -57}}, fill(GOLD, 0.1f), pen(GOLD, 1.8f), CLOSED));
  d(line({-43, -79}, {34, -79}, pen(RED, 2.3f)));
}

void _draw_proofreading_marks(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  // With centres at 14 either side and a radius of 12, the rings' inner edges lie at x = -2 and 2,
  // which is exactly the gap the short line after them bridges.
  for (float s : SIDES) d(ring({14 * s, -51}, 12, pen(BLUE_GRAY, 2.2f)));
  d(line({-2, -51}, {2, -51}, pen(BLUE_GRAY, 2.0f)));
  d(chain({{31, 25}, {49, 11}, {61, 31}}, pen(RED, 2.5f)));
  d(line({-46, 33}, {-31, 19}, pen(RED, 2.0f)));
}

void _draw_wax_seal(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(line({-28, 13}, {30, 13}, pen(GOLD, 2.3f)));
  ringed_disc(d, {0, 34}, 16, fill(RED, 0.08f), pen(RED, 2.2f));
  d(line({-8, 34}, {8, 34}, pen(RED, 1.8f)));
  d(line({0, 26}, {0, 42}, pen(RED, 1.8f)));
}

void _draw_inquisitor_hood(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(poly({{-44, -54}, {0, -84}, {44, -54}, {32, -18}, {-32, -18}}, fill(RED, 0.055f), pen(RED, 2.6f),
         CLOSED));
  d(line({-19, -42}, {19, -42}, pen(RED, 2.2f)));
  d(line({0, -25}, {0, 17}, pen(GOLD, 2.0f)));
  d(line({-14, -2}, {14, -2}, pen(GOLD, 2.0f)));
}

void _draw_redaction_brush(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(line({-71, 67}, {61, -64}, pen(RED, 4.2f)));
  d(line({-60, 75}, {72, -55}, pen(RED, 0.45f, 1.6f)));
  d(line({-83, 79}, {-63, 59}, pen(GOLD, 3.2f)));
  d(arc({-72, 83}, 11, 1.1f * PI, 1.85f * PI, pen(GOLD, 2.0f)));
}

void _draw_type_blocks(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (Vec2 m : {Vec2(-42, 20), Vec2(-14, 28), Vec2(15, 20), Vec2(43, 29)}) {
    // rect takes a corner and a size, so subtracting half of 22 centres the block on m: for (-42,
    // 20) it covers x -53 to -31 and y 9 to 31.
    d(rect(m - Vec2(11, 11), {22, 22}, fill(GOLD, 0.08f), pen(GOLD, 1.8f)));
    d(line(m - Vec2(5, 0), m + Vec2(5, 0), pen(RED, 1.5f)));
  }
}

void _draw_twin_heads(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (float s : SIDES) d(ring({25 * s, -67}, 22, pen(INK, 2.3f)));
  // The dots are deliberately outside the SIDES scheme: each lies 6 to the left of its own ring's
  // centre, at -25 - 6 = -31 and 25 - 6 = 19, so both heads face the same way. Mirroring them
  // would turn one head around.
  d(disc({-31, -68}, 2.4f, RED));
  d(disc({19, -68}, 2.4f, RED));
  d(line({0, -44}, {0, 20}, pen(GOLD, 2.0f)));
}

void _draw_wax_halo(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (float r : {47.0f, 55.0f}) d(arc({0, -45}, r, 1.12f * PI, 1.88f * PI, pen(GOLD, 2.0f)));
  d(disc({0, -100}, 5, RED));
  d(line({-7, -105}, {7, -105}, pen(RED, 1.8f)));
}

void _draw_reverse_script(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(line({-68, -25}, {68, 25}, pen(RED, 2.5f)));
  d(line({-68, 25}, {68, -25}, pen(RED, 0.5f, 1.5f)));
  // Each stroke runs from x to -x, so all four cross at one point, (0, 62.5), halfway between the
  // two heights.
  for (float x : {-39.0f, -13.0f, 13.0f, 39.0f}) d(line({x, 51}, {-x, 74}, pen(BLUE_GRAY, 1.4f)));
}

void _draw_chancellor_medal(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  // Both ribbons end at (0, 26), just inside the medal, whose upper edge is at 36 - 13 = 23. The
  // medal is drawn afterwards so that its ring runs over the ribbon ends.
  for (float s : SIDES) d(line({49 * s, -15}, {0, 26}, pen(GOLD, 2.0f)));
  ringed_disc(d, {0, 36}, 13, fill(GOLD, 0.1f), pen(GOLD, 2.0f));
  d(line({-6, 36}, {6, 36}, pen(RED, 1.6f)));
}

void _draw_puppet_strings(Canvas& canvas, Vec2 c, const Color& accent) {
  const At d{canvas, c};
  for (float x : {-24.0f, 0.0f, 24.0f}) {
    // The strings draw together on the way down: x = 24 at the top becomes 16.8 at the bottom.
    // They stop at y = -18, the upper edge of the radius 3 disc centred at -15, so a change to one
    // height needs the other to follow.
    d(line({x, -116}, {0.7f * x, -18}, pen(accent, 1.4f)));
    d(disc({0.7f * x, -15}, 3, accent));
  }
  for (float s : SIDES) d(line({22 * s, 5}, {62 * s, 38}, pen(accent, 2.0f)));
}

void _draw_thief_mask(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(poly({{-35, -48}, {35, -48}, {23, -26}, {-23, -26}}, fill(BLUE_GRAY, 0.08f), pen(BLUE_GRAY, 2.4f),
         CLOSED));
  d(line({-16, -39}, {-5, -39}, pen(INK, 2.0f)));
  d(line({5, -39}, {16, -39}, pen(INK, 2.0f)));
  ringed_disc(d, {66, 37}, 10, fill(GOLD, 0.08f), pen(GOLD, 2.0f));
}

void _draw_reverse_blade(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(line({76, 67}, {-83, -72}, pen(RED, 3.0f)));
  d(line({-76, 67}, {83, -72}, pen(BLUE_GRAY, 2.0f)));
  d(arc({0, -54}, 35, 0.15f * PI, 0.85f * PI, pen(RED, 2.0f)));
}

void _draw_hunter_bow(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(arc({36, 5}, 47, -0.45f * PI, 0.45f * PI, pen(RED, 3.0f)));
  d(line({36, -38}, {36, 48}, pen(GOLD, 1.5f)));
  d(line({34, 0}, {88, -36}, pen(INK, 2.2f)));
  d(poly({{88, -36}, {76, -35}, {83, -25}}, fill(RED, 0.1f), pen(RED, 1.6f), OPEN));
}

void _draw_monk_beads(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (int k = 0; k < 7; ++k) {
    // Seven beads leave six gaps, hence the division by 6: k = 0 gives 0.12 PI, k = 3 gives 0.5 PI
    // and k = 6 gives 0.88 PI, a span symmetric about the vertical axis. The bead count and the
    // divisor must change together.
    const double a = 0.12 * std::numbers::pi + k * 0.76 * std::numbers::pi / 6;
    ringed_disc(d, polar({0, 0}, a, 42), 4, fill(RED, 0.18f), pen(RED, 1.4f));
  }
  d(line({-38, 4}, {38, 4}, pen(GOLD, 1.5f)));
}

void _draw_staples(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (Vec2 o : {Vec2(-44, 9), Vec2(-13, 31), Vec2(17, 18), Vec2(44, 35)}) {
    // Each staple is a half circle of radius 10 with two legs of length 10 hung from its ends,
    // which is why the legs start at 10 * s from the same centre o.
    d(arc(o, 10, PI, 2 * PI, pen(RED, 2.8f)));
    for (float s : SIDES) d(line(o + Vec2(10 * s, 0), o + Vec2(10 * s, 10), pen(RED, 2.0f)));
  }
}

void _draw_book_jaws(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(poly({{-48, 3}, {-21, -18}, {0, 4}, {-21, 27}}, fill(GOLD, 0.08f), pen(GOLD, 2.4f), CLOSED));
  for (float x : {-34.0f, -22.0f, -10.0f}) d(line({x, -4}, {x + 4, 7}, pen(RED, 1.8f)));
  d(line({20, 4}, {67, -23}, pen(INK, 3.0f)));
}

void _draw_rat_features(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (float s : SIDES) {
    d(poly({{24 * s, -47}, {42 * s, -83}, {55 * s, -35}}, fill(BLUE_GRAY, 0.09f), pen(BLUE_GRAY, 2.2f),
           OPEN));
    d(line({24 * s, 30}, {69 * s, 54}, pen(RED, 1.8f)));
  }
  d(line({-4, -7}, {-8, 1}, pen(INK, 1.6f)));
  d(line({4, -7}, {8, 1}, pen(INK, 1.6f)));
}

void _draw_crab_features(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(arc({-46, 13}, 18, 0.2f * PI, 0.9f * PI, pen(RED, 3.0f)));
  d(arc({46, 13}, 18, 0.8f * PI, 1.8f * PI, pen(RED, 3.0f)));
  for (float s : SIDES) d(line({55 * s, 20}, {78 * s, 4}, pen(RED, 2.2f)));
  for (float s : SIDES) d(disc({20 * s, -39}, 4.5f, GOLD));
  // These end angles are plain radians, not fractions of PI as in most arcs here: 0.15 is about
  // 8.6 degrees, whereas 0.15 * PI would be 27. The mite drawer's arc is written the same way with
  // 0.1.
  d(arc({0, 10}, 40, 0.15f, PI - 0.15f, pen(BLUE_GRAY, 2.0f)));
}

void _draw_needle_swarm(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (int k = 0; k < 7; ++k) {
    const bool even = k % 2 == 0;
    // The angles run from -1.1 to 1.06 radians, a fan spread almost evenly about the zero
    // direction. Even needles are red and end at 62, odd ones are blue-gray and end at 74; the
    // dots on the tips are red for both.
    const double a = -1.1 + 0.36 * k;
    const Vec2 tip = polar({0, 0}, a, even ? 62 : 74);
    d(line(polar({0, 0}, a, 18), tip, pen(even ? RED : BLUE_GRAY, 2.1f)));
    d(disc(tip, 2.4f, RED));
  }
}

void _draw_mite_features(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (float s : SIDES)
    for (float y : {-8.0f, 10.0f, 28.0f}) d(line({24 * s, y}, {57 * s, y + 13}, pen(RED, 2.0f)));
  for (float s : SIDES) d(disc({11 * s, -45}, 3.5f, RED));
  d(arc({0, 13}, 26, 0.1f, PI - 0.1f, pen(BLUE_GRAY, 1.8f)));
}

void _draw_page_swarm(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (int k = 0; k < 4; ++k) {
    // The upper-left reference point of a page, from which its corners and its text line are
    // measured. The four pages step right by 31, at x -51, -20, 11 and 42, and alternate between y
    // -57 and -29.
    const Vec2 o(-51.0f + 31.0f * static_cast<float>(k), -57.0f + 28.0f * static_cast<float>(k % 2));
    d(poly({o, o + Vec2(22, -10), o + Vec2(26, 17), o + Vec2(4, 25)}, fill(PAPER, 0.12f),
           pen(BLUE_GRAY, 1.8f), OPEN));
    d(line(o + Vec2(6, 8), o + Vec2(18, 5), pen(RED, 1.2f)));
  }
}

void _draw_crooked_letter(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(chain({{-37, 28}, {-12, -49}, {8, 25}, {38, -38}}, pen(RED, 3.4f)));
  ringed_disc(d, {0, -15}, 7, fill(GOLD, 0.1f), pen(GOLD, 1.8f));
}

void _draw_snail_shell(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  ringed_disc(d, {28, 11}, 31, fill(BLUE_GRAY, 0.08f), pen(BLUE_GRAY, 2.6f));
  d(arc({28, 11}, 17, 0.3f, 3.4f * PI, pen(RED, 2.0f)));
  d(line({-3, 28}, {-25, 55}, pen(GOLD, 2.0f)));
  d(line({5, 30}, {0, 62}, pen(GOLD, 2.0f)));
}

void _draw_stalker_cloak(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(poly({{-42, -33}, {0, -71}, {45, -33}, {28, 70}, {-35, 70}}, fill(INK, 0.08f), pen(INK, 2.5f), OPEN));
  d(line({-15, -25}, {15, 19}, pen(RED, 2.2f)));
  d(line({15, -25}, {-15, 19}, pen(RED, 2.2f)));
}

void _draw_red_margin(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(line({-72, -69}, {-72, 65}, pen(RED, 3.0f)));
  d(line({-61, -69}, {-61, 65}, pen(RED, 0.45f, 1.3f)));
  for (float y : {-40.0f, -12.0f, 16.0f, 44.0f}) d(line({-66, y}, {-41, y + 7}, pen(RED, 1.5f)));
}

void _draw_archive_mote(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  // Five motes on a full circle, so the divisor is the count itself and not one less: k = 5 would
  // land on k = 0 again. The floating-point factor comes first in the product, which keeps k / 5
  // from being an integer division that yields 0.
  for (int k = 0; k < 5; ++k)
    ringed_disc(d, polar({0, 0}, 2 * std::numbers::pi * k / 5, 39), 5, fill(BLUE_GRAY, 0.16f),
                pen(BLUE_GRAY, 1.4f));
  ringed_disc(d, {0, -16}, 10, fill(RED, 0.08f), pen(RED, 2.0f));
}

void _draw_executioner_axe(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(line({55, 74}, {-37, -58}, pen(INK, 4.0f)));
  d(poly({{-53, -83}, {-10, -70}, {-27, -37}, {-62, -53}}, fill(RED, 0.09f), pen(RED, 2.8f), CLOSED));
}

void _draw_knight_shield(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(poly({{-48, -16}, {0, -31}, {48, -16}, {37, 46}, {0, 69}, {-37, 46}}, fill(BLUE_GRAY, 0.1f),
         pen(BLUE_GRAY, 3.0f), CLOSED));
  d(line({0, -19}, {0, 49}, pen(BLUE_GRAY, 1.8f)));
  d(line({-27, 10}, {27, 10}, pen(BLUE_GRAY, 1.8f)));
}

void _draw_giant_shoulders(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(arc({-50, -7}, 33, 0.1f * PI, 0.9f * PI, pen(RED, 4.0f)));
  d(arc({50, -7}, 33, 0.9f * PI, 1.9f * PI, pen(RED, 4.0f)));
  for (float s : SIDES) d(line({32 * s, 22}, {74 * s, 49}, pen(RED, 3.5f)));
  d(line({-20, 31}, {20, 31}, pen(RED, 2.5f)));
  d(line({-12, 43}, {7, 61}, pen(INK, 2.0f)));
}

void _draw_centipede_legs(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (int k = 0; k < 5; ++k) {
    const float y = -17.0f + 17.0f * static_cast<float>(k);
    // Even rows reach out to 54 and odd ones to 62, so neighbouring legs differ in length. For k =
    // 1 on the positive side the leg goes from (30, 0) to (62, 18) and its foot on to (70, 12);
    // the foot starts where the leg ends, so both lines must use the same w and y.
    const float w = k % 2 == 0 ? 54.0f : 62.0f;
    for (float s : SIDES) {
      d(line({30 * s, y}, {w * s, y + 18}, pen(RED, 2.0f)));
      d(line({w * s, y + 18}, {(w + 8) * s, y + 12}, pen(RED, 1.5f)));
    }
  }
}

void _draw_torture_hooks(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (float s : SIDES) d(line({42 * s, -7}, {76 * s, 32}, pen(RED, 3.0f)));
  // The two hooks take opposite halves of their circles, so they are not mirror images, and each
  // has its own call.
  d(arc({78, 37}, 10, 0, PI, pen(RED, 2.5f)));
  d(arc({-78, 37}, 10, PI, 2 * PI, pen(RED, 2.5f)));
  d(line({-33, 5}, {33, 5}, pen(RED, 2.6f)));
}

void _draw_general_banner(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(line({-63, 77}, {-63, -102}, pen(GOLD, 3.0f)));
  d(poly({{-61, -95}, {-8, -78}, {-61, -54}}, fill(RED, 0.09f), pen(RED, 2.0f), CLOSED));
  d(line({-49, -77}, {-20, -68}, pen(GOLD, 1.7f)));
}

void _draw_needle_crown(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (int k = 0; k < 9; ++k) {
    // Nine needles from x = -48 to 48. The tip leans 2 left for even k and 2 right for odd k,
    // while its height cycles through -91, -101 and -111, so the combined pattern repeats only
    // after six. For k = 4 the needle goes from (0, -65) to (-2, -101).
    const float x = -48.0f + 12.0f * static_cast<float>(k);
    d(line({x, -65},
           {x + 4.0f * static_cast<float>(k % 2) - 2.0f, -91.0f - 10.0f * static_cast<float>(k % 3)},
           pen(RED, 2.1f)));
  }
}

void _draw_book_gate(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (float s : SIDES) {
    d(line({63 * s, 75}, {63 * s, -101}, pen(GOLD, 4.0f)));
    d(line({63 * s, -101}, {25 * s, -116}, pen(GOLD, 3.0f)));
  }
  d(arc({0, -42}, 66, PI, 2 * PI, pen(GOLD, 3.0f)));
  d(line({-47, 13}, {47, 13}, pen(RED, 2.2f)));
}

void _draw_judge_seal(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  // The ring's centre at y = -112 is also the centre of the cross: the next two lines reach 15
  // from it in each direction and stay well inside the radius of 29.
  d(ring({0, -112}, 29, pen(RED, 3.0f)));
  d(line({-15, -112}, {15, -112}, pen(RED, 2.0f)));
  d(line({0, -127}, {0, -97}, pen(RED, 2.0f)));
  d(line({-60, 28}, {60, 28}, pen(GOLD, 2.0f)));
  for (float s : SIDES) d(line({41 * s, 15}, {60 * s, 28}, pen(GOLD, 1.5f)));
}

void _draw_type_crown(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  d(poly({{-52, -94}, {-30, -130}, {0, -99}, {28, -132}, {53, -94}}, fill(GOLD, 0.1f), pen(GOLD, 3.0f),
         CLOSED));
  d(line({-51, -91}, {51, -91}, pen(GOLD, 2.3f)));
}

void _draw_faceless_mask(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  ringed_disc(d, {0, -42}, 37, fill(PAPER, 0.28f), pen(BLUE_GRAY, 2.8f));
  d(line({-13, -44}, {13, -44}, pen(BLUE_GRAY, 2.2f)));
  d(line({-8, -25}, {8, -25}, pen(BLUE_GRAY, 1.8f)));
  d(line({48, 56}, {91, -65}, pen(RED, 3.2f)));
  d(line({73, -62}, {94, -47}, pen(GOLD, 2.0f)));
}

void _draw_dragon_horns(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (float s : SIDES) {
    d(poly({{27 * s, -55}, {58 * s, -103}, {71 * s, -48}}, fill(BLUE_GRAY, 0.1f), pen(BLUE_GRAY, 3.0f),
           CLOSED));
    for (int k = 0; k < 3; ++k) {
      const auto f = static_cast<float>(k);
      // The side factor multiplies the finished sum, so the step between ridges is mirrored along
      // with the start. On the positive side the ridges go from (42, -79) to (56, -73) for k = 0
      // and from (58, -61) to (70, -57) for k = 2.
      d(line({(42 + 8 * f) * s, -79 + 9 * f}, {(56 + 7 * f) * s, -73 + 8 * f}, pen(RED, 1.5f)));
    }
  }
  d(line({-79, 33}, {79, 33}, pen(BLUE_GRAY, 3.0f)));
}

void _draw_celestial_wings(Canvas& canvas, Vec2 c) {
  // Reuses the moth wings in gold: the outermost corner moves from 92 to about 108.6 and the top
  // from -70 to -82.6. Only the wings follow the factor; the arcs below have fixed radii and are
  // drawn over them, so a new scale means checking the arcs too.
  _draw_moth_wings(canvas, c, GOLD, 1.18f);
  const At d{canvas, c};
  for (float r : {94.0f, 107.0f}) d(arc({0, -43}, r, 1.05f * PI, 1.95f * PI, pen(GOLD, 2.0f)));
}

void _draw_many_hands(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (int k = 0; k < 7; ++k) {
    // Seven arms from -0.9 PI to 0.9 PI in steps of 0.3 PI. The circle is not divided evenly: 0.2
    // PI remains between the last arm and the first.
    const double a = -0.9 * std::numbers::pi + 0.3 * std::numbers::pi * k;
    const Vec2 wrist = polar({0, 0}, a, 93);
    d(line(polar({0, 0}, a, 62), wrist, pen(INK, 3.0f)));
    // The arm's direction turned by a quarter, with length 1, so the factor 12 below is a true
    // distance. At a = 0 it is (0, 1), and the two red strokes reach 12 to either side of the
    // wrist at right angles to the arm.
    const Vec2 across(static_cast<float>(-std::sin(a)), static_cast<float>(std::cos(a)));
    d(line(wrist, wrist + across * 12, pen(RED, 2.0f)));
    d(line(wrist, wrist - across * 12, pen(RED, 2.0f)));
  }
}

void _draw_judgment_rays(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  for (int k = 0; k < 12; ++k) {
    const double a = 2 * std::numbers::pi * k / 12;
    // Rays stand 30 degrees apart and their outer ends cycle through 86, 95 and 104. Twelve is a
    // multiple of three, so the cycle closes without a break between the last ray and the first;
    // another count may not.
    d(line(polar({0, 0}, a, 52), polar({0, 0}, a, 86 + 9 * (k % 3)), pen(GOLD, 0.68f, 2.0f)));
  }
  ringed_disc(d, {0, -32}, 24, fill(PAPER, 0.18f), pen(GOLD, 2.2f));
}

void _draw_ink_sun(Canvas& canvas, Vec2 c) {
  const At d{canvas, c};
  // Used as the centre for both the disc and the rays, so the whole sun moves by changing this one
  // point. The rays start at 39, leaving a gap of 8 outside the ring's radius of 31, and stand
  // 22.5 degrees apart.
  const Vec2 sun(0, -48);
  ringed_disc(d, sun, 31, fill(RED, 0.1f), pen(RED, 3.2f));
  for (int k = 0; k < 16; ++k) {
    const double a = 2 * std::numbers::pi * k / 16;
    d(line(polar(sun, a, 39), polar(sun, a, 57), pen(RED, 2.0f)));
  }
  d(line({-74, 81}, {75, 81}, pen(RED, 3.0f)));
}

}  // namespace qv

// The figure families as the canvas draws them: boxes and scales, the stated edge cases of each
// family on the draw list, and probe pixels where position matters.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/design_box.h"
#include "render/enemies.h"
#include "render/figure_rows.h"
#include "render/picture_probe.h"
#include "render/portraits.h"
#include "render/support/picture_harness.h"
#include "render/text_hash.h"
#include "support/headless_driver.h"

namespace qv {
namespace {

using test::record;

// The first transform the picture sets (its design box).
Transform2D box_of(const DrawList& list) {
  // Relies on the design box being set before any other transform, since later SetTransform
  // commands are never looked at.
  for (const DrawCommand& c : list.commands)
    if (const auto* t = std::get_if<draw::SetTransform>(&c)) return t->transform;
  // A list without a transform, such as an empty one, gives a default transform instead of a
  // failure, so callers compare both the scale and the origin.
  return Transform2D();
}

// The expected box is a 64 unit square fitted to the shorter side and centred in the control: 170
// / 64 = 2.65625 and 36 / 64 = 0.5625, while 100x64 stays at 1 with its origin at (50, 32).
TEST(RelicPictures, BoxAndScale) {
  struct Case {
    Vec2 size;
    float scale;
    Vec2 origin;
  };
  const Case cases[] = {
      {{170, 170}, 2.65625f, {85, 85}},
      {{100, 64}, 1.0f, {50, 32}},  // 18 px free at each side
      {{64, 64}, 1.0f, {32, 32}},
      {{36, 36}, 0.5625f, {18, 18}},
  };
  for (const Case& c : cases) {
    const test::Recorded r = record("collection_relic", "paper_shield", c.size);
    const Transform2D t = box_of(r.list);
    EXPECT_FLOAT_EQ(t.x.x, c.scale);
    EXPECT_TRUE(test::near(t.origin, c.origin));
    // The tolerance is 0, so the picture has to put the previous transform back exactly; a
    // leftover offset would shift whatever is drawn next on the same canvas.
    EXPECT_TRUE(r.end_transform.is_equal_approx(Transform2D(), 0));
  }
  const test::Picture wide = test::render_picture("collection_relic", "lucky_coin", {100, 64});
  EXPECT_EQ(test::ink_inside(wide.image, {0, 0, 18, 64}), 0);
  EXPECT_EQ(test::ink_inside(wide.image, {82, 0, 18, 64}), 0);
  // Without this check an empty picture would pass the two checks on the side strips.
  EXPECT_GT(test::ink_inside(wide.image, {18, 0, 64, 64}), 0);
}

// The look is the id's hash modulo 12, and in these rows it fixes the numbers. Look 5 has 5 % 4 =
// 1, which gives 5 + 1 = 6 outline points and a ring of 4 + 1 = 5; its stroke stands at 5 * 30 =
// 150 degrees.
TEST(RelicPictures, GeneratedLooks) {
  // Ids whose hashes give the looks 0, 3 and 5.
  struct Case {
    const char* id;
    int look;
    Color accent;
    size_t points;
    // One end of the stroke, 13 units from the centre: at 150 degrees that is (13 * -0.866, 13 *
    // 0.5) = (-11.258, 6.5).
    Vec2 stroke_end;
    float ring;
  };
  const Case cases[] = {
      {"relic_1", 0, Palette::RED, 5, {13, 0}, 4},
      {"relic_15", 3, Palette::RED, 8, {0, 13}, 7},
      {"relic_6", 5, Palette::BLUE_GRAY, 6, {-11.258f, 6.5f}, 5},
  };
  for (const Case& c : cases) {
    // Stops the test if the hash no longer gives the row's look, because each expected value below
    // depends on it.
    ASSERT_EQ(text_hash(c.id) % 12, static_cast<uint32_t>(c.look)) << c.id;
    const test::Recorded r = record("collection_relic", c.id, {64, 64});
    const auto polys = r.list.all<draw::Polygon>();
    const auto outline = r.list.all<draw::Polyline>();
    // These two are assertions, not expectations, because the code below indexes element 0 of each
    // list.
    ASSERT_EQ(polys.size(), 1u) << c.id;
    ASSERT_EQ(outline.size(), 1u) << c.id;
    EXPECT_EQ(outline[0]->points.size(), c.points);
    EXPECT_TRUE(outline[0]->closed);
    EXPECT_EQ(outline[0]->color, c.accent);
    EXPECT_FLOAT_EQ(outline[0]->width, 2.7f);
    // The outline starts straight up, as y grows downward, and its points alternate between radius
    // 22 and 18. Five points end on index 4, an outer one; eight points end on index 7, an inner
    // one.
    EXPECT_TRUE(test::near(outline[0]->points[0], {0, -22}));
    EXPECT_NEAR(outline[0]->points[1].length(), 18, 1e-3);
    // With an odd count the last point stands at 22 beside the first.
    EXPECT_NEAR(outline[0]->points.back().length(), c.points % 2 ? 22 : 18, 1e-3);
    const auto lines = r.list.all<draw::Line>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(test::near(lines[0]->to, c.stroke_end, 1e-2f)) << c.id;
    // The stroke is a full diameter, so its start is the end mirrored through the centre.
    EXPECT_TRUE(test::near(lines[0]->from, c.stroke_end * -1.0f, 1e-2f)) << c.id;
    EXPECT_EQ(lines[0]->color, Palette::INK);
    const auto circles = r.list.all<draw::Circle>();
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_FLOAT_EQ(circles[0]->radius, c.ring);
    // The disc keeps RED at 0.15 even for relic_6, whose outline accent is BLUE_GRAY.
    EXPECT_EQ(circles[0]->color, Palette::RED.with_alpha(0.15f));
    EXPECT_FLOAT_EQ(circles[1]->width, 1.8f);
  }
  // "" and a case-changed id are generated, and the same each time.
  for (const char* id : {"", "Paper_Shield", "PAPER_SHIELD"}) {
    const test::Recorded a = record("collection_relic", id, {64, 64});
    EXPECT_EQ(a.list.all<draw::Polyline>().size(), 1u) << id;
    // Compares two separate recordings command by command, so a look that depended on anything but
    // the id and the size would show up here.
    EXPECT_TRUE(a.list == record("collection_relic", id, {64, 64}).list) << id;
  }
}

// The last argument of render_picture adds 16 px around the control, so the ink that leaves it
// stays in the image. The control's lower edge is then at 16 + 64 = 80, and echoing_stamp has to
// end between 89 and 91.
TEST(RelicPictures, TheTwoOverflowsBelowASlot) {
  struct Case {
    const char* id;
    int below;  // pixels of ink below a 64 px control
  };
  for (const Case& c : {Case{"bottomless_inkpot", 2}, Case{"echoing_stamp", 9}}) {
    const test::Picture p = test::render_picture("collection_relic", c.id, {64, 64}, 0, 1, 16);
    const Rect2i box = test::ink_box(p.image, 8);
    const int reach = box.y + box.h - (16 + 64);
    EXPECT_GE(reach, c.below) << c.id;
    EXPECT_LE(reach, c.below + 2) << c.id;  // the stroke's half width
  }
  const test::Picture shield = test::render_picture("collection_relic", "paper_shield", {64, 64}, 0, 1, 16);
  // The counterexample: an ordinary relic leaves no ink outside its control, so the overflow above
  // belongs to the two emblems and not to the box.
  EXPECT_EQ(test::ink_outside(shield.image, shield.control_px), 0);
}

TEST(StatusPictures, EdgeCases) {
  // The bare id and the id with an animal after it must give the same commands.
  EXPECT_TRUE(record("status_icon", "familiar", {28, 28}).list ==
              record("status_icon", "familiar_black_cat", {28, 28}).list);
  EXPECT_TRUE(record("status_icon", "expansion_", {28, 28}).list ==
              record("status_icon", "expansion_xyz", {28, 28}).list);
  // The prefix with nothing after it still counts as an expansion status; without this check two
  // empty lists would satisfy the comparison above.
  EXPECT_FALSE(record("status_icon", "expansion_", {28, 28}).list.empty());
  // Status ids match exactly, including case and trailing spaces, and "expansion" without its
  // underscore is no prefix. Unlike a relic, an unknown status gets no generated picture: the list
  // stays empty.
  for (const char* nothing : {"", "BLOCK", "Block", "expansion", "block "}) {
    EXPECT_TRUE(record("status_icon", nothing, {28, 28}).list.empty()) << nothing;
  }
  // A badge 30 wide gives a 23x26 icon: u = 23/32, centred in the area.
  const Transform2D t = box_of(record("status_icon", "block", {23, 26}).list);
  EXPECT_FLOAT_EQ(t.x.x, 0.71875f);
  EXPECT_TRUE(test::near(t.origin, {11.5f, 13}));
  // The block shield at 28 px: 20 units wide at u = 0.875 is 17.5 px.
  const test::Picture p = test::render_picture("status_icon", "block", {28, 28}, 0, 4, 0);
  const Rect2i box = test::ink_box(p.image, 0);
  // The picture is rendered at four pixels per control pixel, so dividing by 4 measures the width
  // to a quarter pixel. The stroke adds half its width on either side: 17.5 + 1.925 = 19.425.
  const float width = static_cast<float>(box.w) / 4.0f;
  EXPECT_NEAR(width, 17.5f + 2.2f * 0.875f, 1.0f);  // plus the outline's width
}

// A portrait is not fitted to its control as a relic is. The size moves the anchor, while the
// figure keeps its pixel size and may run past the edges.
TEST(PortraitPictures, SameFigureAboutTheAnchorAtAnySize) {
  for (const char* kind : {"witch", "player", "musketeer"}) {
    // The margin of 140 px keeps the overflowing parts in the image; if they were cut off, the two
    // ink boxes could differ for that reason alone.
    const test::Picture small = test::render_picture(kind, "", {170, 232}, 0, 1, 140);
    const test::Picture big = test::render_picture(kind, "", {500, 420}, 0, 1, 140);
    // Cut both about their anchors (0.5 w, 0.54 h) and compare.
    const Vec2i a{140 + 85, 140 + static_cast<int>(std::lround(0.54 * 232))};
    // Half of 500 is 250, and 0.54 * 420 = 226.8 rounds to 227; the small one's 125.28 rounds to
    // 125. The margin is added because image coordinates start at its corner, not at the
    // control's.
    const Vec2i b{140 + 250, 140 + static_cast<int>(std::lround(0.54 * 420))};
    const Rect2i ink_a = test::ink_box(small.image);
    const Rect2i ink_b = test::ink_box(big.image);
    // Within the pixel the anchors' fractions (125.28 and 226.8) put them apart.
    EXPECT_NEAR(ink_a.x - a.x, ink_b.x - b.x, 1) << kind;
    EXPECT_NEAR(ink_a.y - a.y, ink_b.y - b.y, 1) << kind;
    EXPECT_NEAR(ink_a.w, ink_b.w, 1) << kind;
    EXPECT_NEAR(ink_a.h, ink_b.h, 1) << kind;
    EXPECT_GT(test::ink_outside(small.image, small.control_px), 0) << kind << " overflows a small control";
  }
  // The witch's hat tip at (22, -148) from the anchor.
  const test::Recorded w = record("witch", "", {240, 290});
  // Searches the points of every polyline instead of a fixed index, so reordering the figure's
  // rows does not break the check. The points are recorded in the figure's own units, with the
  // anchor as origin.
  bool tip = false;
  for (const auto* p : w.list.all<draw::Polyline>())
    for (Vec2 v : p->points) tip |= test::near(v, {22, -148});
  EXPECT_TRUE(tip);
  EXPECT_TRUE(test::near(box_of(w.list).origin, {120, 0.54f * 290}));
}

TEST(PortraitPictures, ExpansionFiguresShareTheBody) {
  const PortraitRows a = portrait_rows("clockmaker");
  const PortraitRows b = portrait_rows("astrologer");
  // Compares the addresses of the spans: the two characters must use the very same body table, not
  // merely equal shapes, and different prop tables.
  EXPECT_EQ(a.figure.data(), b.figure.data());
  EXPECT_NE(a.props.data(), b.props.data());
  EXPECT_EQ(a.accent, character_accent("clockmaker"));
  EXPECT_EQ(b.accent, rgb_hex(0x66528c));
  // Portrait kinds are matched by exact case, and a miss gives empty rows instead of another
  // character's figure.
  EXPECT_TRUE(portrait_rows("Witch").figure.empty());
  // Player: no face ring, its glint, INK ground and its lighter ground line.
  const PortraitRows p = portrait_rows("player");
  EXPECT_EQ(count_kind(p.figure, ShapeKind::ring), 0u);
  EXPECT_EQ(p.ground, Palette::INK);
  EXPECT_FLOAT_EQ(p.ground_line[0].pen.color.a, 0.35f);
  EXPECT_FLOAT_EQ(portrait_rows("ninja").ground_line[0].pen.color.a, 0.28f);
}

// Sway time has to come from something the canvases share. If each one counted from its own
// creation, the late one would start at zero and move out of step with the others.
TEST(PortraitPictures, TwoSwayInPhaseAndALateOneJoins) {
  test::HeadlessDriver d(/*animations=*/true, 0.25);
  // add_child takes ownership and returns a plain pointer, which is used here while the driver and
  // its root are alive.
  InkCanvas* a = d.root()->add_child(std::make_unique<InkCanvas>());
  a->setup("witch");
  a->set_size({240, 290});
  InkCanvas* b = d.root()->add_child(std::make_unique<InkCanvas>());
  b->setup("player");
  b->set_size({240, 290});
  for (int i = 0; i < 5; ++i) d.step();
  InkCanvas* late = d.root()->add_child(std::make_unique<InkCanvas>());
  late->setup("priest");
  late->set_size({240, 290});
  EXPECT_DOUBLE_EQ(late->idle_time(), a->idle_time());
  EXPECT_DOUBLE_EQ(b->idle_time(), a->idle_time());
  // Rules out the case where all three times agree only because none of them has advanced.
  EXPECT_GT(late->idle_time(), 0);
}

TEST(FamiliarPictures, BoxBobAndShadow) {
  EXPECT_NEAR(familiar_box({116, 126}).scale, 116.0 / 112, 1e-5);
  EXPECT_NEAR(familiar_box({76, 94}).scale, 76.0 / 112, 1e-5);
  EXPECT_NEAR(familiar_box({116, 22}).scale, 1.0 / 94, 1e-6);
  // Even at this smallest scale the familiar is drawn; a low control is not treated as a bad size.
  EXPECT_FALSE(record("familiar_companion", "black_cat", {116, 22}).list.empty());
  // An empty and an unknown id both fall back to the black cat. The raven below shows that a known
  // id is not replaced.
  EXPECT_TRUE(record("familiar_companion", "", {116, 126}).list ==
              record("familiar_companion", "cat", {116, 126}).list);
  EXPECT_TRUE(record("familiar_companion", "", {116, 126}).list ==
              record("familiar_companion", "black_cat", {116, 126}).list);
  EXPECT_FALSE(record("familiar_companion", "raven", {116, 126}).list ==
               record("familiar_companion", "black_cat", {116, 126}).list);
  // At scale 1 the shadow line keeps its place while the animal bobs.
  const Vec2 size(112, 94 + 22);
  // Scale 1 lets the expected height be written without a factor: 0.52 * 94 + 38 = 86.88.
  ASSERT_FLOAT_EQ(familiar_box(size).scale, 1.0f);
  for (double t : {0.0, 0.4, 1.1}) {
    const test::Recorded r = record("familiar_companion", "black_cat", size, t);
    // Line points are recorded in local units, so the loop keeps the latest transform and applies
    // it to each line it meets. Reading the line's y alone would miss any movement that sits in
    // the transform.
    Transform2D at;
    float shadow_y = 0;
    for (const DrawCommand& c : r.list.commands) {
      if (const auto* s = std::get_if<draw::SetTransform>(&c)) at = s->transform;
      if (const auto* l = std::get_if<draw::Line>(&c)) {
        // The shadow is recognised by its alpha. If no line has it, shadow_y stays 0 and the
        // comparison with 86.88 fails.
        if (l->color.a == 0.16f) shadow_y = at.xform(l->from).y;
      }
    }
    EXPECT_NEAR(shadow_y, 0.52f * 94 + 38, 1e-3) << t;
  }
}

TEST(TraitBadges, EdgeCases) {
  struct Case {
    const char* variant;
    Color ring;
    const char* glyph_of;  // the (character, trait) whose glyph it draws
    const char* glyph_trait;
    Color glyph_color;
  };
  const Color musketeer = rgb_hex(0x7a3d32);
  const Color merchant = rgb_hex(0x8a641f);
  // The ring follows the character, the glyph follows the trait name whoever holds it. So
  // musketeer|余烬魔咒 has the musketeer's ring around the witch's glyph, which keeps its RED, while
  // 商路 takes the holder's colour. An empty first piece is skipped: in "|烟遁" the trait name lands
  // in the character's place and yields the fallback in GOLD. A third piece changes nothing.
  const Case cases[] = {
      {"priest|信仰转化", Palette::GOLD, "priest", "信仰转化", Palette::GOLD},
      {"merchant|商路", merchant, "merchant", "商路", merchant},
      {"ninja|", Palette::BLUE_GRAY, "ninja", "", Palette::BLUE_GRAY},
      {"ninja", Palette::BLUE_GRAY, "ninja", "", Palette::BLUE_GRAY},
      {"musketeer|余烬魔咒", musketeer, "witch", "余烬魔咒", Palette::RED},
      {"musketeer|商路", musketeer, "merchant", "商路", musketeer},
      {"", Palette::GOLD, "", "", Palette::GOLD},
      {"|烟遁", Palette::GOLD, "烟遁", "", Palette::GOLD},
      {"ninja|烟遁|extra", Palette::BLUE_GRAY, "ninja", "烟遁", Palette::BLUE_GRAY},
  };
  for (const Case& c : cases) {
    const test::Recorded r = record("passive", c.variant, {40, 40});
    const auto circles = r.list.all<draw::Circle>();
    ASSERT_GE(circles.size(), 2u) << c.variant;
    // The order matters: the PAPER disc comes first and the ring second, so the disc cannot cover
    // the ring.
    EXPECT_EQ(circles[0]->color, Palette::PAPER.with_alpha(0.94f)) << c.variant;
    EXPECT_EQ(circles[1]->color, c.ring) << c.variant;
    const TraitGlyph want = trait_glyph(c.glyph_of, c.glyph_trait);
    // Splits the variant again and guards each index, because a variant may have fewer than two
    // pieces. Equal data pointers mean that both lookups reached the same glyph table.
    const TraitGlyph got =
        trait_glyph(variant_pieces(c.variant).size() > 0 ? variant_pieces(c.variant)[0] : "",
                    variant_pieces(c.variant).size() > 1 ? variant_pieces(c.variant)[1] : "");
    EXPECT_EQ(got.shapes.data(), want.shapes.data()) << c.variant;
    EXPECT_EQ(got.color, c.glyph_color) << c.variant;
  }
  // The smoke only for its trait name; the ninja's fallback is the shuriken.
  EXPECT_NE(trait_glyph("ninja", "").shapes.data(), trait_glyph("ninja", "烟遁").shapes.data());
  // 48x30: u = 0.75, centred at (24, 15), radius 12.75.
  const Transform2D t = box_of(record("passive", "witch|余烬魔咒", {48, 30}).list);
  EXPECT_FLOAT_EQ(t.x.x, 0.75f);
  EXPECT_TRUE(test::near(t.origin, {24, 15}));
  EXPECT_FLOAT_EQ(17 * t.x.x, 12.75f);
}

TEST(EnemyPictures, EdgeCases) {
  struct Case {
    const char* variant;
    std::span<const Shape> body;
    Color ground;
    bool badge;
    Color badge_ring;
  };
  // Art and id are resolved separately. An unknown art such as "ghost" falls back to the wraith
  // body, yet ink_moth_larva still gets its badge; generic ids such as "drifter" and "boss" style
  // names carry none. An id without a row, like no_such_enemy, also gets a badge.
  const Case cases[] = {
      {"wraith|drifter", enemy_body("wraith"), Palette::INK, false, {}},
      {"armor|elite_armor", enemy_body("armor"), Palette::RED, false, {}},
      {"armor|pageless_knight", enemy_body("armor"), Palette::RED, true, Palette::RED},
      {"scribe|margin_inkling", enemy_body("scribe"), Palette::RED, true, Palette::RED},
      {"", enemy_body("wraith"), Palette::INK, false, {}},
      {"ghost|drifter", enemy_body("wraith"), Palette::INK, false, {}},
      {"ghost|ink_moth_larva", enemy_body("wraith"), Palette::INK, true, Palette::BLUE_GRAY},
      {"|drifter", enemy_body("wraith"), Palette::INK, false, {}},  // "drifter" is the art
      {"guard|no_such_enemy", enemy_body("guard"), Palette::INK, true, Palette::BLUE_GRAY},
  };
  for (const Case& c : cases) {
    const test::Recorded r = record("enemy", c.variant, {240, 290});
    DrawList want;
    {
      Canvas cv(want);
      // At 240x290 the scale is 1, so a plain move to (120, 159.5) equals the enemy's design box.
      cv.translate({120, 0.55f * 290});
      draw_figure_ground(cv, {0, 0}, 82, c.ground);
      draw_shapes(cv, c.body);
    }
    // Guards the copy below, which would read past the end of a shorter list.
    ASSERT_GE(r.list.size(), want.size()) << c.variant;
    DrawList head;
    head.commands.assign(r.list.commands.begin(), r.list.commands.begin() + static_cast<long>(want.size()));
    EXPECT_TRUE(head == want) << c.variant;
    // What remains after ground and body. An enemy without a badge must end exactly there, so this
    // also catches stray commands after the body.
    const size_t rest = r.list.size() - want.size();
    EXPECT_EQ(rest > 0, c.badge) << c.variant;
    if (c.badge) {
      // The badge is the last thing drawn: the PAPER disc, then its ring in the accent.
      const auto circles = r.list.all<draw::Circle>();
      bool found = false;
      // Written as i + 1 < size because size() - 1 would wrap around on an empty list, and
      // circles[i + 1] has to exist.
      for (size_t i = 0; i + 1 < circles.size(); ++i)
        if (test::near(circles[i]->center, {58, -48}) &&
            circles[i]->color == Palette::PAPER.with_alpha(0.88f))
          found = circles[i + 1]->color == c.badge_ring;
      EXPECT_TRUE(found) << c.variant;
    }
  }
  // The heavy guard: half width 52, fill 0.065, RED shoulder bar.
  const std::span<const Shape> heavy = enemy_body("armor");
  // The shapes are picked by index, so the order of the body tables matters here: 0 is the torso
  // of width 2 * 52 = 104, and 8 is the shoulder bar for both armor and guard.
  EXPECT_FLOAT_EQ(heavy[0].size.x, 104);
  EXPECT_FLOAT_EQ(heavy[0].fill.a, 0.065f);
  EXPECT_EQ(heavy[8].pen.color, Palette::RED);
  EXPECT_EQ(enemy_body("guard")[8].pen.color, Palette::INK);
}

TEST(EnemyPictures, ScalesAndCentres) {
  struct Case {
    Vec2 size;
    float scale;
    Vec2 centre;
  };
  const Case cases[] = {
      {{108, 145}, 0.45f, {54, 79.75f}},
      {{204, 246.5f}, 0.85f, {102, 135.575f}},
      {{300, 290}, 1.0f, {150, 159.5f}},
  };
  for (const Case& c : cases) {
    const Transform2D t = box_of(record("enemy", "boss|boss", c.size).list);
    EXPECT_NEAR(t.x.x, c.scale, 1e-5);
    EXPECT_TRUE(test::near(t.origin, c.centre));
  }
}

TEST(EnemyPictures, TheBadgeIsTheSameEveryTime) {
  const IdentityBadge a = identity_badge("origami_hound");
  const IdentityBadge b = identity_badge("origami_hound");
  // The signature is the plain hash of the id, so changing text_hash would change the badges as
  // well as the generated relics.
  EXPECT_EQ(a.sig, text_hash("origami_hound"));
  EXPECT_EQ(a.radius, b.radius);
  EXPECT_EQ(a.spokes, b.spokes);
  EXPECT_EQ(a.phase, b.phase);
  EXPECT_EQ(a.disc_mark, b.disc_mark);
  EXPECT_GE(a.radius, 8);
  EXPECT_LE(a.radius, 11);
  EXPECT_GE(a.spokes, 3);
  EXPECT_LE(a.spokes, 7);
  EXPECT_TRUE(record("enemy", "wraith|origami_hound", {240, 290}).list ==
              record("enemy", "wraith|origami_hound", {240, 290}).list);
}

// The ring radii grow with the control, 0.37 * 142 = 52.54 and 0.29 * 142 = 41.18, but the cross
// keeps arms of 32 px at any size. At 60 px the outer ring shrinks to 22.2, and the arms end 2 px
// beyond the control's half width of 30.
TEST(SealPicture, RingsAndFixedCross) {
  const test::Recorded r = record("seal", "", {142, 142});
  const auto circles = r.list.all<draw::Circle>();
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_NEAR(circles[0]->radius, 52.54f, 1e-3);
  EXPECT_FLOAT_EQ(circles[0]->width, 5);
  EXPECT_NEAR(circles[1]->radius, 41.18f, 1e-3);
  EXPECT_EQ(circles[1]->color, Palette::RED.with_alpha(0.6f));
  const auto lines = r.list.all<draw::Line>();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(test::near(lines[0]->from, {71 - 32, 71}));
  EXPECT_FLOAT_EQ(lines[0]->width, 4);
  // Inside the inner ring at 142 px; beyond both rings at 60 px.
  EXPECT_LT(32.0f, circles[1]->radius);
  // Kept in a named variable because all() hands out pointers into the list; calling it on a
  // temporary would leave them dangling after the statement.
  const test::Recorded small_seal = record("seal", "", {60, 60});
  const auto small = small_seal.list.all<draw::Circle>();
  EXPECT_GT(32.0f, small[0]->radius);
  const test::Picture p = test::render_picture("seal", "", {60, 60}, 0, 1, 12);
  EXPECT_GT(test::ink_outside(p.image, p.control_px), 0);
}

TEST(FigureWashes, FaintFillsOnTheDrawList) {
  // Washes this faint barely show in pixels, so their colour is read from the list.
  struct Case {
    const char* kind;
    const char* variant;
    Color wash;
  };
  const Case cases[] = {
      {"collection_relic", "paper_shield", Palette::BLUE_GRAY.with_alpha(0.08f)},
      {"collection_relic", "page_corner", Palette::BLUE_GRAY.with_alpha(0.035f)},
      {"collection_relic", "twin_seal", Palette::RED.with_alpha(0.055f)},
      {"status_icon", "script_layer", rgb_hex(0x6b4d72).with_alpha(0.06f)},
      {"status_icon", "block", Palette::BLUE_GRAY.with_alpha(0.08f)},
      {"witch", "", Palette::RED.with_alpha(0.045f)},
      {"merchant", "", rgb_hex(0x8a641f).with_alpha(0.045f)},
      {"chessmaster", "", rgb_hex(0x343a46).with_alpha(0.06f)},
      {"enemy", "wraith|drifter", Palette::BLUE_GRAY.with_alpha(0.05f)},
      {"enemy", "armor|elite_armor", Palette::BLUE_GRAY.with_alpha(0.065f)},
      {"enemy", "boss|boss", Palette::RED.with_alpha(0.055f)},
      {"passive", "chessmaster|八格棋盘", rgb_hex(0x343a46).with_alpha(0.08f)},
  };
  for (const Case& c : cases) {
    // One size serves all kinds, since the colour of a wash does not depend on the scale.
    const test::Recorded r = record(c.kind, c.variant, {240, 290});
    bool found = false;
    for (const DrawCommand& cmd : r.list.commands) {
      if (const auto* p = std::get_if<draw::Polygon>(&cmd)) found |= test::near_color(p->color, c.wash);
      // A width of 0 or less marks a filled circle. A ring in the same faint colour does not count
      // as a wash.
      if (const auto* d = std::get_if<draw::Circle>(&cmd))
        found |= d->width <= 0 && test::near_color(d->color, c.wash);
      if (const auto* q = std::get_if<draw::Rect>(&cmd))
        found |= q->filled && test::near_color(q->color, c.wash);
    }
    EXPECT_TRUE(found) << c.kind << " " << c.variant;
  }
  // The ground under every figure fades from 0.09 in steps of 0.012, widths 2 then 1.
  const test::Recorded ninja = record("ninja", "", {240, 290});
  const auto ground = ninja.list.all<draw::Line>();
  // The ground is drawn before the figure, so its five strokes are the first five lines in the
  // list.
  ASSERT_GE(ground.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    // For i = 2 the alpha is 0.09 - 0.024 = 0.066, the stroke starts at y = 118 + 6 = 124, its
    // right end is 2 * sin(3.4) = -0.51 off that height, and it reaches x = 72 * 0.82 = 59.04.
    EXPECT_NEAR(ground[i]->color.a, 0.09f - 0.012f * i, 1e-5) << i;
    EXPECT_EQ(ground[i]->width, i == 0 ? 2.0f : 1.0f);
    EXPECT_NEAR(ground[i]->from.y, 118 + 3 * i, 1e-4);
    EXPECT_NEAR(ground[i]->to.y - ground[i]->from.y, 2 * std::sin(1.7f * i), 1e-4);
    EXPECT_NEAR(ground[i]->to.x, 72 * (1 - 0.09f * i), 1e-4);
  }
}

TEST(FigureSizes, BadSizesDrawNothingAndTransformsComeBack) {
  const char* kinds[][2] = {{"collection_relic", "paper_shield"},
                            {"status_icon", "block"},
                            {"passive", "witch|余烬魔咒"},
                            {"enemy", "boss|boss"},
                            {"seal", ""},
                            {"witch", ""},
                            {"familiar_companion", "toad"}};
  for (const auto& k : kinds) {
    // NaN and infinity are listed apart from zero and negative sizes because a test like w <= 0 is
    // false for both and would let them through.
    for (Vec2 bad : {Vec2(0, 0), Vec2(-5, 40), Vec2(NAN, 40), Vec2(INFINITY, 40)}) {
      EXPECT_TRUE(record(k[0], k[1], bad).list.empty()) << k[0];
    }
    // The same kinds at a good size must draw something, which ties the empty lists above to the
    // size and not to a wrong id. A time other than 0 also checks that the transform comes back in
    // mid-motion.
    const test::Recorded r = record(k[0], k[1], {120, 120}, 0.7);
    EXPECT_FALSE(r.list.empty()) << k[0];
    EXPECT_TRUE(r.end_transform.is_equal_approx(Transform2D(), 0)) << k[0];
  }
}

}  // namespace
}  // namespace qv

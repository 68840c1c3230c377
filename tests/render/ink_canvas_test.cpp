// The ink canvas: its kinds table, moving rules, processing, the idle clock and the design boxes.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "picture_probe.h"
#include "platform/animations.h"
#include "platform/scene_tree.h"
#include "render/design_box.h"
#include "render/idle_clock.h"
#include "render/ink_canvas.h"
#include "render/kinds.h"
#include "render/talent_icons.h"
#include "support/headless_driver.h"

namespace qv {
namespace {

using test::HeadlessDriver;

// Builds a canvas, hands its ownership to the parent and returns a plain pointer. The pointer
// stays valid after the move because only the unique_ptr moves, not the canvas; it must not be
// used once the node has been freed.
InkCanvas* add_canvas(Node* parent, const std::string& kind, const std::string& variant = "",
                      Vec2 size = {}) {
  auto owned = std::make_unique<InkCanvas>();
  InkCanvas* c = owned->setup(kind, variant);
  // With the default size set_size is not called at all, which lets a test begin with a canvas
  // that has no size yet.
  if (size.x > 0 || size.y > 0) c->set_size(size);
  parent->add_child(std::move(owned));
  return c;
}

TEST(InkKinds, TableHoldsTheTwentyThreeKindsThenTheTwelvePortraits) {
  const char* names[] = {"background",
                         "menu",
                         "hub",
                         "hub_building",
                         "tower_intro",
                         "ink_drift",
                         "character_stage",
                         "map",
                         "map_node",
                         "card",
                         "collection_lock",
                         "character_lock",
                         "header_icon",
                         "energy_icon",
                         "intent_icon",
                         "talent_icon",
                         "ink_drop",
                         "collection_relic",
                         "status_icon",
                         "familiar_companion",
                         "passive",
                         "enemy",
                         "seal"};
  const auto kinds = ink_kinds();
  // 23 general kinds plus 12 portraits. The size is asserted first because the loops below index
  // up to kinds[34].
  ASSERT_EQ(kinds.size(), 35u);
  for (size_t i = 0; i < 23; ++i) EXPECT_EQ(kinds[i].name, names[i]) << i;
  const char* portraits[] = {"player",      "witch",       "priest",     "ninja",
                             "merchant",    "swordsman",   "musketeer",  "clockmaker",
                             "chessmaster", "tomb_raider", "astrologer", "musician"};
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(PORTRAIT_KINDS[i], portraits[i]);
    // Portraits start right after the 23 general kinds, in the order of PORTRAIT_KINDS, so witch,
    // at index 1 there, sits at index 24 of the table.
    EXPECT_EQ(kinds[23 + i].name, portraits[i]);
    EXPECT_FLOAT_EQ(kinds[23 + i].idle_amount, 2.4f);
  }
  // Names must match exactly: a capital letter or a trailing space finds nothing.
  EXPECT_EQ(find_kind("Witch"), nullptr);
  EXPECT_EQ(find_kind("witch "), nullptr);
}

TEST(InkKinds, EveryKindDraws) {
  // One member of each family that shows something; the map with a two-row tower.
  const std::map<std::string_view, std::string> variants = {
      {"background", "combat"},   {"hub_building", "forge"},       {"map_node", "combat|available"},
      {"card", "攻击|稀有|base"}, {"collection_lock", "witch"},    {"header_icon", "deck"},
      {"intent_icon", "attack"},  {"talent_icon", "wealth"},       {"collection_relic", "ink_lotus"},
      {"status_icon", "freeze"},  {"familiar_companion", "raven"}, {"enemy", "wraith|drifter"},
  };
  auto map = std::make_shared<MapState>();
  // Two rows of one node each; the first node links to index 0 in the row above it in the tower,
  // and the second has no links.
  map->rows = Value::parse(R"([[{"x":0.5,"links":[0]}],[{"x":0.5,"links":[]}]])");
  map->path = Value::parse("[0, 0]");
  for (const KindInfo& k : ink_kinds()) {
    const auto it = variants.find(k.name);
    // Kinds without an entry are recorded with an empty variant, so they must draw something
    // without one.
    const std::string variant = it == variants.end() ? "" : it->second;
    const auto rec = test::record(std::string(k.name), variant, {240, 290}, 0.5, Palette::GOLD, map);
    EXPECT_GT(test::drawing_count(rec.list), 0u) << k.name;
  }
}

TEST(InkKinds, WhichPicturesMove) {
  struct Case {
    const char* kind;
    Vec2 size;
    bool moves;
  };
  // The enemy and energy_icon cases sit on both sides of their limits, 80 and 24, which are
  // inclusive and apply to the smaller side: 80x80 moves, 79x290 does not. A NaN side counts as
  // too small. Portraits have no such limit, as musician at 10x10 shows, and unknown kinds do not
  // move at any size.
  const Case cases[] = {
      {"familiar_companion", {116, 126}, true},
      {"character_stage", {628, 420}, true},
      {"character_lock", {350, 300}, true},
      {"ink_drift", {1280, 720}, true},
      {"menu", {650, 565}, true},
      {"witch", {240, 290}, true},
      {"musician", {10, 10}, true},
      {"enemy", {240, 290}, true},
      {"enemy", {80, 80}, true},
      {"enemy", {79, 290}, false},
      {"enemy", {0, 0}, false},
      {"energy_icon", {24, 24}, true},
      {"energy_icon", {30, 30}, true},
      {"energy_icon", {23, 40}, false},
      {"energy_icon", {16, 16}, false},
      {"energy_icon", {NAN, 30}, false},
      {"background", {1280, 720}, false},
      {"map", {710, 900}, false},
      {"card", {120, 172}, false},
      {"seal", {142, 142}, false},
      {"talent_icon", {64, 64}, false},
      {"Witch", {240, 290}, false},
      {"dragon", {240, 290}, false},
      {"", {240, 290}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(kind_moves(c.kind, c.size), c.moves) << c.kind << " " << c.size.x;
}

TEST(InkCanvas, SetupStoresIgnoresTheMouseAndReturnsItself) {
  InkCanvas c;
  // A canvas is usable before setup: it starts as background and still stops the mouse. It is
  // setup that switches the filter to ignore.
  EXPECT_EQ(c.kind(), "background");
  EXPECT_EQ(c.get_mouse_filter(), MouseFilter::stop);
  EXPECT_EQ(c.setup("map_node", "shop|available"), &c);
  EXPECT_EQ(c.kind(), "map_node");
  EXPECT_EQ(c.variant(), "shop|available");
  EXPECT_EQ(c.get_mouse_filter(), MouseFilter::ignore);
  EXPECT_EQ(c.energy_icon_color(), Palette::GOLD);
  EXPECT_EQ(c.active_col(), -1);
  EXPECT_EQ(c.active_row(), 0);
}

TEST(InkCanvas, ChangesAskForARedrawAndAnUnchangedSetupDoesNot) {
  InkCanvas c;
  c.setup("card", "攻击|稀有|base");
  // Taken after the first setup, so the test counts only later changes and does not depend on how
  // many redraws the first one asked for.
  const auto v0 = c.draw_version();
  c.setup("card", "攻击|稀有|base");
  EXPECT_EQ(c.draw_version(), v0);
  // Each real change raises the version by exactly one, whether it touches the variant, the kind
  // or the colour.
  c.setup("card", "技能|稀有|base");
  EXPECT_EQ(c.draw_version(), v0 + 1);
  c.setup("map_node", "技能|稀有|base");
  EXPECT_EQ(c.draw_version(), v0 + 2);
  c.set_variant("event|available_hover");
  EXPECT_EQ(c.variant(), "event|available_hover");
  EXPECT_EQ(c.draw_version(), v0 + 3);
  c.set_energy_icon_color(Palette::PAPER);
  EXPECT_EQ(c.energy_icon_color(), Palette::PAPER);
  EXPECT_EQ(c.draw_version(), v0 + 4);
  // The row comes before the column in the arguments: 2 is the row and 1 the column. Rows,
  // position and path change together and cost one redraw, not one each.
  c.set_map_state(Value::array(), 2, 1, Value::parse("[0, 1]"));
  EXPECT_EQ(c.active_row(), 2);
  EXPECT_EQ(c.active_col(), 1);
  EXPECT_EQ(c.reached(), Value::parse("[0, 1]"));
  EXPECT_EQ(c.draw_version(), v0 + 5);
}

TEST(InkCanvas, ProcessingFollowsTheSizeSetAfterSetup) {
  HeadlessDriver d(/*animations=*/true);
  InkCanvas* enemy = add_canvas(d.root(), "enemy", "wraith|ghost");
  EXPECT_FALSE(enemy->is_processing());  // no size yet
  // The size limit is judged again on each resize, so processing switches on and off without
  // another setup.
  enemy->set_size({240, 290});
  EXPECT_TRUE(enemy->is_processing());
  enemy->set_size({79, 290});
  EXPECT_FALSE(enemy->is_processing());
  enemy->set_size({80, 80});
  EXPECT_TRUE(enemy->is_processing());

  InkCanvas* flame = add_canvas(d.root(), "energy_icon");
  for (float side : {16.0f, 22.0f, 23.0f}) {
    flame->set_size({side, side});
    EXPECT_FALSE(flame->is_processing()) << side;
  }
  flame->set_size({24, 24});
  EXPECT_TRUE(flame->is_processing());

  // Setting a live canvas up again re-decides.
  enemy->setup("card", "攻击|稀有|base");
  EXPECT_FALSE(enemy->is_processing());
  enemy->setup("witch");
  EXPECT_TRUE(enemy->is_processing());
  enemy->setup("dragon");
  EXPECT_FALSE(enemy->is_processing());
  EXPECT_FALSE(enemy->uses_idle_motion());
}

TEST(InkCanvas, WithoutADisplayNothingProcessesAndTheClockStandsStill) {
  HeadlessDriver d(/*animations=*/false);
  InkCanvas* stage = add_canvas(d.root(), "character_stage", "witch", {628, 420});
  InkCanvas* lock = add_canvas(d.root(), "character_lock", "", {350, 300});
  EXPECT_FALSE(stage->is_processing());
  EXPECT_FALSE(lock->is_processing());
  // Both canvases are of kinds that would otherwise move. After thirty frames the shared clock has
  // not advanced, so pictures stay in their rest pose.
  d.pump(30);
  EXPECT_EQ(idle_clock_for(&d.tree()).time, 0.0);
  EXPECT_EQ(stage->idle_time(), 0.0);
}

TEST(InkCanvas, MoversAdvanceTheClockOncePerFrameAndShareItsPhase) {
  // The second argument is the time each frame adds, here a quarter of a second.
  HeadlessDriver d(/*animations=*/true, 0.25);
  InkCanvas* a = add_canvas(d.root(), "character_stage", "witch", {628, 420});
  InkCanvas* b = add_canvas(d.root(), "character_lock", "", {350, 300});
  InkCanvas* still = add_canvas(d.root(), "card", "攻击|稀有|base", {120, 172});
  d.pump(4);
  // Four frames of 0.25 give 1.0. With two movers in the tree, a clock advanced by each of them
  // would read 2.0.
  EXPECT_DOUBLE_EQ(idle_clock_for(&d.tree()).time, 1.0);
  EXPECT_DOUBLE_EQ(a->idle_time(), 1.0);
  EXPECT_DOUBLE_EQ(b->idle_time(), 1.0);
  EXPECT_DOUBLE_EQ(b->familiar_idle_time(), 1.0);
  EXPECT_FALSE(still->is_processing());

  // A canvas set up later joins the current phase at once.
  InkCanvas* late = add_canvas(d.root(), "witch", "", {240, 290});
  // No frame has run since the canvas was added, so the phase must be taken over on joining.
  // Otherwise the new picture would sit at phase 0 until its first frame and then jump.
  EXPECT_DOUBLE_EQ(late->idle_time(), 1.0);
  d.step();
  EXPECT_DOUBLE_EQ(late->idle_time(), 1.25);
  EXPECT_DOUBLE_EQ(a->idle_time(), 1.25);

  // With no mover left the clock waits where it stopped, and goes on from there.
  const double kept = idle_clock_for(&d.tree()).time;
  a->queue_free();
  b->queue_free();
  late->queue_free();
  // The queued nodes go away during this frame. Whether the clock still advances in it is left
  // open, which is why after_free is only required not to be below kept.
  d.pump(1);
  const double after_free = idle_clock_for(&d.tree()).time;
  d.pump(5);
  // The card is still in the tree but does not move, so it must not drive the clock.
  EXPECT_DOUBLE_EQ(idle_clock_for(&d.tree()).time, after_free);
  EXPECT_GE(after_free, kept);
  // A new mover resumes from the stopped value, not from 0 and not from the time that passed in
  // between.
  InkCanvas* again = add_canvas(d.root(), "ink_drift", "", {1280, 720});
  EXPECT_DOUBLE_EQ(again->idle_time(), after_free);
  d.step();
  EXPECT_DOUBLE_EQ(again->idle_time(), after_free + 0.25);
}

TEST(InkCanvas, UnderAnAlwaysParentCanvasesMoveDuringAPause) {
  HeadlessDriver d(/*animations=*/true, 0.5);
  Node* game_root = d.root()->make_child<Node>("main");
  // The mode is set on the parent only; the canvas below takes it over. The page node keeps its
  // default and so stops with the pause.
  game_root->set_process_mode(ProcessMode::always);
  Node* pausable = d.root()->make_child<Node>("page");
  InkCanvas* moving = add_canvas(game_root, "character_lock", "", {350, 300});
  InkCanvas* held = add_canvas(pausable, "character_stage", "witch", {628, 420});
  d.tree().set_paused(true);
  d.pump(2);
  // Two frames of 0.5 during the pause, driven by the one canvas still running.
  EXPECT_DOUBLE_EQ(moving->idle_time(), 1.0);
  EXPECT_DOUBLE_EQ(held->idle_time(), 0.0);  // did not run; reads the clock when it next does
  d.tree().set_paused(false);
  d.step();
  // After one more frame the held canvas reads 1.5, not 0.5: it copies the shared clock instead of
  // adding up its own frames, so both canvases are in phase again after a pause.
  EXPECT_DOUBLE_EQ(held->idle_time(), 1.5);
}

TEST(InkCanvas, EachTreeHasItsOwnClock) {
  HeadlessDriver one(true, 0.5);
  add_canvas(one.root(), "ink_drift", "", {1280, 720});
  one.pump(2);
  EXPECT_DOUBLE_EQ(idle_clock_for(&one.tree()).time, 1.0);
  HeadlessDriver two(true, 0.5);
  // The first tree is still alive with its clock at 1.0, so a clock shared by the whole process
  // would fail here.
  EXPECT_DOUBLE_EQ(idle_clock_for(&two.tree()).time, 0.0);
}

TEST(InkCanvas, IdleOffsets) {
  struct Case {
    double t;
    float amount;
  };
  const Case cases[] = {{0.0, 2.4f}, {1.0, 2.4f}, {0.75, 1.8f}, {2.3, 1.4f}};
  // The sway is two sines of different speed, with the sideways one at 0.45 of the amount. At time
  // 1 and amount 2.4 that gives x = sin(1.35) * 1.08, about 1.05, and y = sin(2.05) * 2.4, about
  // 2.13.
  for (const Case& c : cases) {
    const Vec2 o = idle_offset_at(c.t, c.amount);
    EXPECT_NEAR(o.x, std::sin(1.35 * c.t) * 0.45 * c.amount, 1e-5);
    EXPECT_NEAR(o.y, std::sin(2.05 * c.t) * c.amount, 1e-5);
  }
  // The widest sway of each amount.
  const double tx = std::numbers::pi / 2 / 1.35, ty = std::numbers::pi / 2 / 2.05;
  EXPECT_NEAR(idle_offset_at(tx, 2.4f).x, 1.08, 1e-5);
  EXPECT_NEAR(idle_offset_at(ty, 1.8f).y, 1.8, 1e-5);
  EXPECT_NEAR(idle_offset_at(tx, 1.4f).x, 0.63, 1e-5);
}

TEST(InkCanvas, ThePadlockIsPlacedAtTheIdleOffsetUnscaled) {
  HeadlessDriver d(true, 0.4);
  InkCanvas* lock = add_canvas(d.root(), "character_lock", "", {350, 300});
  // Three frames of 0.4 bring the clock to 1.2, the time used for the expected offset, about
  // (0.63, 0.88).
  d.pump(3);
  DrawList list;
  Canvas c(list);
  lock->draw(c);
  const auto cached = list.all<draw::Cached>();
  // The whole padlock is recorded as one cached picture, so the sway shows up only in where it is
  // placed. An x scale of 1 means the canvas size does not stretch it.
  ASSERT_EQ(cached.size(), 1u);
  const Vec2 want = idle_offset_at(1.2, 1.4f);
  EXPECT_TRUE(test::near(cached[0]->where.origin, want, 1e-5f));
  EXPECT_FLOAT_EQ(cached[0]->where.x.x, 1.0f);
}

TEST(VariantSplitting, CompoundVariants) {
  struct Case {
    const char* variant;
    size_t part;
    const char* want;
  };
  // Without a separator, any part asked for returns the whole text, so "event" answers for parts
  // 0, 1 and 2. Once there is a separator, a part that is empty or past the end returns an empty
  // string.
  const Case cases[] = {{"event", 0, "event"},
                        {"event", 1, "event"},
                        {"event", 2, "event"},
                        {"|烟遁", 0, ""},
                        {"|烟遁", 1, "烟遁"},
                        {"|烟遁", 2, ""},
                        {"shop|available", 1, "available"},
                        {"a|b|c|d", 2, "c"},
                        {"a|b|c|d", 3, "d"},
                        {"a||c", 1, ""},
                        {"", 0, ""},
                        {"a|", 1, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(variant_part(c.variant, c.part), c.want) << c.variant << " " << c.part;
  // Unlike variant_part, this drops empty pieces, so positions are lost: here the second part
  // comes out as the first piece.
  EXPECT_EQ(variant_pieces("|烟遁"), std::vector<std::string>{"烟遁"});
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(variant_pieces("ninja||影分身|"), (std::vector<std::string>{"ninja", "影分身"}));
  EXPECT_TRUE(variant_pieces("||").empty());
  EXPECT_TRUE(variant_pieces("").empty());
}

TEST(DesignBoxes, UnusableSizesDrawNothingForEveryKind) {
  // Covers zero, a single zero side, a negative side, NaN and infinity. One bad side is enough,
  // even when the other is usable.
  const Vec2 sizes[] = {{0, 0}, {0, 100}, {100, -1}, {NAN, 50}, {INFINITY, 50}};
  for (const KindInfo& k : ink_kinds())
    for (Vec2 s : sizes) {
      const test::Recorded r = test::record(std::string(k.name), "", s);
      EXPECT_EQ(test::drawing_count(r.list), 0u) << k.name << " " << s.x << "x" << s.y;
    }
}

TEST(DesignBoxes, TheTransformIsBackAtIdentityAfterEachPicture) {
  const char* kinds[] = {
      "map_node",       "intent_icon", "ink_drop",        "energy_icon",     "card",
      "character_lock", "background",  "character_stage", "collection_lock", "header_icon"};
  for (const char* k : kinds) {
    // An odd, non-square size gives scales and offsets that do not cancel by luck, and the zero
    // tolerance below demands an exact identity. A leftover transform would shift whatever is
    // drawn next on the same canvas.
    const test::Recorded r = test::record(k, "attack", {37, 53});
    EXPECT_TRUE(r.end_transform.is_equal_approx(Transform2D(), 0)) << k;
  }
}

TEST(DesignBoxes, BoxesScaleAsStated) {
  struct Case {
    Vec2 size;
    float square, capped;
  };
  // Both boxes scale by the smaller side: 34x50 gives 34/32 in the square box. The capped box
  // never enlarges, so 26/22 becomes 1, while 16/22 still shrinks.
  const Case cases[] = {
      {{26, 26}, 26 / 32.0f, 26 / 22.0f}, {{34, 50}, 34 / 32.0f, 1}, {{16, 16}, 0.5f, 16 / 22.0f}};
  for (const Case& c : cases) {
    DrawList l;
    Canvas cv(l);
    EXPECT_FLOAT_EQ(*begin_square_box(cv, c.size, 32), c.square);
    EXPECT_TRUE(cv.transform().origin.is_equal_approx(c.size * 0.5f));
    // Each box is ended before the next begins, because both use the same canvas and would
    // otherwise stack their transforms.
    end_box(cv);
    EXPECT_FLOAT_EQ(*begin_capped_box(cv, c.size, 22), std::min(1.0f, c.capped));
    end_box(cv);
  }
  DrawList l;
  Canvas cv(l);
  // The scale is the tighter of the two ratios, min(480/240, 290/290) = 1. The anchor is a
  // fraction of the actual size, which puts the origin at (0.5 * 480, 0.55 * 290) = (240, 159.5).
  EXPECT_FLOAT_EQ(*begin_rect_box(cv, {480, 290}, {240, 290}, {0.5f, 0.55f}), 1.0f);
  EXPECT_TRUE(cv.transform().origin.is_equal_approx({240, 159.5f}));
  end_box(cv);
  // An unusable size yields no scale at all, so a caller must check the result before reading it
  // and before drawing.
  EXPECT_FALSE(begin_rect_box(cv, {0, 290}, {240, 290}, {0.5f, 0.55f}).has_value());
}

TEST(InkDrop, DrawnAtItsUnitAndOutlinedOpen) {
  for (float side : {26.0f, 34.0f}) {
    const test::Recorded r = test::record("ink_drop", "", {side, side});
    const auto transforms = r.list.all<draw::SetTransform>();
    ASSERT_FALSE(transforms.empty());
    // At side 26 the scale is 0.8125 with the origin at (13, 13). The points checked below are the
    // same for both sides, because only the transform carries the size.
    EXPECT_FLOAT_EQ(transforms[0]->transform.x.x, side / 32);
    EXPECT_TRUE(transforms[0]->transform.origin.is_equal_approx({side / 2, side / 2}));
    const auto fills = r.list.all<draw::Polygon>();
    const auto outlines = r.list.all<draw::Polyline>();
    const auto discs = r.list.all<draw::Circle>();
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_TRUE(test::near_color(fills[0]->color, with_alpha(Palette::RED, 0.15f)));
    // The outline must not be closed by the flag, and its first and last points differ, so a gap
    // remains between (9, 1) and the tip at (0, -13).
    EXPECT_FALSE(outlines[0]->closed);
    ASSERT_EQ(outlines[0]->points.size(), 6u);
    EXPECT_EQ(outlines[0]->points.front(), Vec2(0, -13));
    EXPECT_EQ(outlines[0]->points.back(), Vec2(9, 1));
    EXPECT_FLOAT_EQ(outlines[0]->width, 2);
    EXPECT_EQ(discs[0]->center, Vec2(-2.5f, 3));
    EXPECT_FLOAT_EQ(discs[0]->radius, 2.2f);
    EXPECT_TRUE(test::near_color(discs[0]->color, with_alpha(Palette::RED, 0.72f)));
  }
}

TEST(SwordGlyph, BladeGuardAndPoint) {
  DrawList list;
  Canvas c(list);
  _draw_icon_sword(c, {0, 0}, {0, -10}, Palette::RED);
  const auto lines = list.all<draw::Line>();
  // One line each for the blade and the guard, then two for the point. The index checks below rely
  // on that order.
  ASSERT_EQ(lines.size(), 4u);
  // d = (0, -1), n = (1, 0).
  EXPECT_TRUE(test::near(lines[0]->from, {0, 0}) && test::near(lines[0]->to, {0, -10}));
  EXPECT_FLOAT_EQ(lines[0]->width, 2.5f);
  // The guard crosses the blade's start, 4.5 to each side along n.
  EXPECT_TRUE(test::near(lines[1]->from, {-4.5f, 0}) && test::near(lines[1]->to, {4.5f, 0}));
  EXPECT_FLOAT_EQ(lines[1]->width, 2.0f);
  // The two strokes of the point end 5 back from the tip at (0, -10) and 3 to each side.
  EXPECT_TRUE(test::near(lines[2]->to, {3, -5}));
  EXPECT_TRUE(test::near(lines[3]->to, {-3, -5}));
  EXPECT_FLOAT_EQ(lines[3]->width, 1.8f);
}

}  // namespace
}  // namespace qv

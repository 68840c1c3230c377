// The last families rendered: contact sheets in render_out/ink_scenes/ for looking at (talent
// icons, glyphs, the fallback grid, the front-end scenes, the enemies with their features), the
// structural checks and the reviewed goldens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "content/game_data.h"
#include "platform/render.h"
#include "platform/scene_tree.h"
#include "render/enemies.h"
#include "render/enemy_features.h"
#include "render/kinds.h"
#include "render/support/picture_harness.h"
#include "render/talent_compositions.h"
#include "render/talent_icons.h"
#include "render/text_hash.h"
#include "support/image_compare.h"

namespace qv {
namespace {

using test::Picture;
using test::render_picture;

// Renders the scene families into contact sheets for the eye, checks their structure by pixels and
// by computed stroke extents, and compares a chosen few with stored PNGs. A Sheet owns its
// pictures in a deque because each cell points at an image inside it, and appending to a deque
// leaves earlier elements where they are; a vector could move them. Add every picture before
// calling write, and don't copy a Sheet, since the copied cells would still point into the first
// one. Glyphs and features without a picture kind go through render_drawn, which runs a callback
// as the only control of a small tree.
struct Sheet {
  std::deque<Picture> pictures;
  std::vector<test::SheetCell> cells;
  void add(std::string label, Picture p) {
    pictures.push_back(std::move(p));
    cells.push_back({std::move(label), &pictures.back().image});
  }
  void write(const std::string& name, int columns, float scale = 1.0f) {
    EXPECT_FALSE(test::contact_sheet("ink_scenes", name, cells, columns, scale, true).empty()) << name;
  }
};

// A control that draws one thing through a painter of the test's own, for glyphs and features
// shown alone.
class Drawn : public Control {
 public:
  explicit Drawn(std::function<void(Canvas&)> paint) : paint_(std::move(paint)) {}
  void draw(Canvas& c) override { paint_(c); }

 private:
  // The callback may hold references, as the one from render_direct does, so whatever it captured
  // must outlive the drawing. render_drawn keeps to this by finishing the image before it returns.
  std::function<void(Canvas&)> paint_;
};

// The image is size times window_scale, rounded up so that a fractional last pixel is kept: 80x80
// at 2 gives 160x160. Only the image of the returned Picture is filled in, so checks that need
// control_px must use render_picture.
Picture render_drawn(Vec2 size, float window_scale, const std::function<void(Canvas&)>& paint) {
  SceneTree tree;
  auto owned = std::make_unique<Drawn>(paint);
  owned->set_size(size);
  // The tree takes ownership here and owned is empty afterwards, so the size has to be set before
  // this line.
  tree.root()->add_child(std::move(owned));
  Picture p;
  p.image = render_to_image(tree.root(),
                            {static_cast<int>(std::ceil(size.x * window_scale)),
                             static_cast<int>(std::ceil(size.y * window_scale))},
                            Transform2D::scaling({window_scale, window_scale}));
  return p;
}

// Each name is also the prefix of its talent ids. fallback_ids indexes this array modulo 11, its
// present length, so that number must change along with the list.
const char* kCharacters[] = {"witch",       "priest",     "ninja",      "merchant",
                             "swordsman",   "musketeer",  "clockmaker", "chessmaster",
                             "tomb_raider", "astrologer", "musician"};

// A glyph alone, with what the sheets need of radius and count.
GlyphUse sample_use(Glyph g, const Color& c) {
  // Both colours start out the same; only yinyang swaps in a different second colour, so that its
  // two parts can be told apart.
  GlyphUse u = use(g, c, c);
  switch (g) {
    case Glyph::ring:
      return u.r(11);
    case Glyph::gear:
      return u.r(9);
    case Glyph::star:
      return u.r(10);
    case Glyph::rays:
      return u.n(5);
    case Glyph::slashes:
      return u.n(3);
    case Glyph::bullets:
      return u.n(4);
    case Glyph::yinyang:
      return use(g, c, TalentIcons::PAPER_COLOR());
    case Glyph::slash:
      // The slash needs explicit end points, and point_count must match the number of points
      // filled in.
      u.points[0] = {-10, 8};
      u.points[1] = {10, -8};
      u.point_count = 2;
      return u;
    default:
      return u;
  }
}

TEST(SceneSheets, TalentIcons) {
  for (const char* ch : kCharacters) {
    Sheet s;
    // The label drops the character's name and the underscore after it: "witch_cat_pact" becomes
    // "cat_pact". An id shorter than that prefix would make substr throw.
    for (const std::string& id : GameData::character_buff_ids(ch))
      s.add(id.substr(std::string(ch).size() + 1), render_picture("talent_icon", id, {64, 64}, 0, 2, 8));
    s.write(std::string("talents_") + ch, 5);
  }
  Sheet samples;
  // Six ids at two sizes make twelve cells, so with four columns each row shows two icons, small
  // beside large.
  for (const char* id : {"witch_cat_pact", "priest_dawn_codex", "ninja_smoke_opening", "merchant_credit_line",
                         "clockmaker_spare_parts", "astrologer_duality_guard"})
    for (float px : {54.0f, 132.0f})
      samples.add(std::string(id) + " " + std::to_string(static_cast<int>(px)),
                  render_picture("talent_icon", id, {px, px}, 0, 1, 16));
  samples.write("talent_samples_54_132", 4);
}

TEST(SceneSheets, GlyphsAlone) {
  for (const auto& [name, color] :
       {std::pair<std::string, Color>("glyphs_ink", TalentIcons::INK),
        std::pair<std::string, Color>("glyphs_blue_045", TalentIcons::BLUE.with_alpha(0.45f))}) {
    Sheet s;
    // Starting at PRIMITIVE_COUNT skips the primitives. The cast relies on the remaining glyphs
    // having consecutive values up to GLYPH_KIND_COUNT.
    for (size_t i = PRIMITIVE_COUNT; i < GLYPH_KIND_COUNT; ++i) {
      const auto g = static_cast<Glyph>(i);
      // The glyph's origin sits in the middle of the 80x80 control. Canvas scale 2 and window
      // scale 2 together make one glyph unit 4 px, so the ring of radius 11 has a 44 px radius in
      // a 160 px image.
      s.add(std::string(glyph_name(g)), render_drawn({80, 80}, 2, [g, color](Canvas& c) {
              c.translate({40, 40});
              c.scale(2.0f);
              TalentIcons::draw_use(c, sample_use(g, color));
            }));
    }
    s.write(name, 10);
  }
}

// Ids whose hash gives each of the 24 fallback looks, in family colours.
std::map<std::pair<int, int>, std::string> fallback_ids() {
  std::map<std::pair<int, int>, std::string> out;
  // Tries made-up ids until all 24 looks have turned up. The cap of 100000 ends the search even if
  // some look never appears, and the caller then sees a map that is too small.
  for (int i = 0; out.size() < 24 && i < 100000; ++i) {
    // For example, i = 0 gives "witch_x0" and i = 12 gives "priest_x12".
    const std::string id = std::string(kCharacters[i % 11]) + "_x" + std::to_string(i);
    const auto look = TalentIcons::fallback_look(id);
    // emplace keeps the first id found for a look and ignores later ones, so the grid stays the
    // same from run to run as long as the hash does.
    out.emplace(std::pair(look.shape, look.mark), id);
  }
  return out;
}

TEST(SceneSheets, FallbackGrid) {
  const auto ids = fallback_ids();
  ASSERT_EQ(ids.size(), 24u);
  Sheet s;
  for (const auto& [look, id] : ids)
    s.add("s" + std::to_string(look.first) + " m" + std::to_string(look.second) + " " + id,
          render_picture("talent_icon", id, {64, 64}, 0, 2, 8));
  s.write("talent_fallback_grid", 4);
}

TEST(SceneSheets, FrontEndScenes) {
  Sheet menu;
  // Cutting to five characters turns "0.714000" into "0.714" for the label.
  for (double t : {0.0, 0.714, 2.142})
    menu.add("menu t=" + std::to_string(t).substr(0, 5), render_picture("menu", "", {650, 565}, t, 1, 0));
  menu.write("menu", 3, 0.8f);
  Sheet hub;
  hub.add("hub 1280x720", render_picture("hub", "", {1280, 720}));
  hub.write("hub", 1);
  Sheet buildings;
  const std::pair<const char*, Vec2> sizes[] = {{"library", {260, 232}},
                                                {"forge", {260, 182}},
                                                {"tower", {270, 322}},
                                                {"guild", {250, 217}},
                                                {"stable", {260, 232}}};
  for (const auto& [id, size] : sizes) buildings.add(id, render_picture("hub_building", id, size, 0, 1, 40));
  buildings.write("hub_buildings", 5);
  Sheet intro;
  for (float h : {720.0f, 900.0f})
    intro.add("intro 1280x" + std::to_string(static_cast<int>(h)),
              render_picture("tower_intro", "witch", {1280, h}));
  intro.write("tower_intro", 2, 0.5f);
}

TEST(SceneSheets, EnemiesWithFeatures) {
  Sheet s;
  // The enemy variant is the art name and the row id joined by a bar. Only the label is shortened
  // to 22 characters; the id passed to the renderer stays whole.
  for (const EnemyRow& r : enemy_rows())
    s.add(std::string(r.id.substr(0, 22)),
          render_picture("enemy", std::string(r.art) + "|" + std::string(r.id), {240, 290}, 0, 1, 0));
  s.write("enemies_240x290", 10, 0.6f);
  Sheet wings;
  for (float scale : {0.72f, 0.78f, 1.12f, 1.18f})
    wings.add("moth wings x" + std::to_string(scale).substr(0, 4),
              render_drawn({240, 290}, 1, [scale](Canvas& c) {
                c.translate({120, 160});
                _draw_moth_wings(c, {0, 0}, Palette::RED, scale);
              }));
  wings.write("moth_wings", 4);
}

// --- Structure ---------------------------------------------------------------------------------

// How far a list's strokes reach, exactly as drawn: butt caps, miter joins up to cairo's limit of
// 10, discs and rect borders. In the list's control units.
struct Extent {
  // The box starts inside out, so the first point added sets all four sides. With no points it
  // stays that way, and x0 is greater than x1.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  void add(Vec2 p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
};

// Adds the outline of one stroke: first the four corners of every segment, then the outer tip of
// every mitred join. Points are offset in local units and transformed afterwards, so the stroke
// width scales with the path.
void add_path(Extent& e, const Transform2D& t, std::vector<Vec2> pts, bool closed, float width) {
  const float half = width / 2;
  // A closed path may repeat its first point at the end. Left in, the zero-length segment would
  // make the join loop skip the seam and lose its miter tip. A square given as five points becomes
  // four points and four segments.
  if (closed && pts.size() > 2 && pts.front().distance_to(pts.back()) < 1e-4f) pts.pop_back();
  const size_t n = pts.size();
  const size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % n];
    // A segment of no length has no direction to offset from.
    if (a.distance_to(b) < 1e-6f) continue;
    const Vec2 d = (b - a).normalized();
    const Vec2 side(-d.y * half, d.x * half);
    for (Vec2 p : {a + side, a - side, b + side, b - side}) e.add(t.xform(p));
  }
  for (size_t i = 0; i < n; ++i) {
    // The two ends of an open path have butt caps and no join.
    if (!closed && (i == 0 || i + 1 == n)) continue;
    const Vec2 prev = pts[(i + n - 1) % n], at = pts[i], next = pts[(i + 1) % n];
    if (prev.distance_to(at) < 1e-6f || next.distance_to(at) < 1e-6f) continue;
    const Vec2 d1 = (at - prev).normalized(), d2 = (next - at).normalized();
    // theta is the angle between the two segments at the corner. A right-angle turn has a dot
    // product of 0, so theta is 90 degrees, s is about 0.707 and the tip lies 1.414 half-widths
    // from the point. The clamp keeps rounding from pushing the dot product outside what acos
    // accepts.
    const float theta = std::numbers::pi_v<float> - std::acos(std::clamp(d1.dot(d2), -1.0f, 1.0f));
    const float s = std::sin(theta / 2);
    // The ratio 1 / s passes 10 when the corner is sharper than about 11.5 degrees. The first test
    // also avoids dividing by zero when the path turns straight back.
    if (s <= 1e-6f || 1 / s > 10) continue;  // bevelled: the segments' corners cover it
    // The difference of the directions points to the outside of the turn: going right (1, 0) and
    // then (0, 1) gives (1, -1), normalized.
    const Vec2 out = (d1 - d2).normalized();
    e.add(t.xform(at + out * (half / s)));
  }
}

Extent stroked_extent(const DrawList& list) {
  Extent e;
  Transform2D t;
  for (const DrawCommand& cmd : list.commands) {
    std::visit(
        [&](const auto& c) {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, draw::SetTransform>) {
            // A transform command replaces the current transform instead of adding to it, and
            // holds for all commands until the next one.
            t = c.transform;
          } else if constexpr (std::is_same_v<C, draw::Line>) {
            add_path(e, t, {c.from, c.to}, false, c.width);
          } else if constexpr (std::is_same_v<C, draw::Polyline>) {
            add_path(e, t, c.points, c.closed, c.width);
          } else if constexpr (std::is_same_v<C, draw::Arc>) {
            // An arc whose ends meet counts as closed, so its seam gets a join like any other
            // point.
            const bool closed = c.points.size() > 2 && c.points.front().distance_to(c.points.back()) < 1e-4f;
            add_path(e, t, c.points, closed, c.width);
          } else if constexpr (std::is_same_v<C, draw::Polygon>) {
            for (Vec2 p : c.points) e.add(t.xform(p));
          } else if constexpr (std::is_same_v<C, draw::Circle>) {
            const float r = c.radius + (c.width > 0 ? c.width / 2 : 0);
            e.add(t.xform(c.center - Vec2(r, r)));
            e.add(t.xform(c.center + Vec2(r, r)));
          } else if constexpr (std::is_same_v<C, draw::Rect>) {
            // An outlined rect reaches half its border width beyond its edges; a filled one ends
            // at them.
            const float g = c.filled ? 0 : c.width / 2;
            e.add(t.xform(c.rect.position - Vec2(g, g)));
            e.add(t.xform(c.rect.end() + Vec2(g, g)));
          } else {
            // A new command type fails the test here, since ignoring it would make the measured
            // reach too small without notice.
            ADD_FAILURE() << "a talent icon draws a command the extent does not know";
          }
        },
        cmd);
  }
  return e;
}

// The composition's reach from the icon's centre, in design units.
float reach_of(std::string_view id) {
  // The icon is recorded as commands instead of being rasterized, so the reach is exact and free
  // of antialiasing. The 32x32 box has its centre at 16, so 16 means touching the border, and an
  // edge at -3 gives a reach of 19.
  DrawList list;
  Canvas c(list);
  TalentIcons::draw(c, id, {32, 32});
  const Extent e = stroked_extent(list);
  return std::max({16 - e.x0, 16 - e.y0, e.x1 - 16, e.y1 - 16});
}

// The same picture drawn straight into the control, without the cache.
Picture render_direct(const std::string& kind, const std::string& variant, Vec2 size, float margin) {
  InkCanvas picture;
  picture.setup(kind, variant);
  picture.set_size(size);
  // The control grows by the margin on each side, 64 to 112 for a margin of 24, so ink beyond the
  // picture's own box still shows. The window scale is fixed at 1, so only pictures rendered at
  // scale 1 can be compared with the result.
  return render_drawn(size + Vec2(2 * margin, 2 * margin), 1, [&picture, margin](Canvas& c) {
    c.translate({margin, margin});
    picture.paint_uncached(c);
  });
}

bool same_ink_box(const Image& a, const Image& b) {
  // Only the extents are compared, so slight differences in shading between cached and direct
  // drawing don't matter.
  const Rect2i x = test::ink_box(a, 4), y = test::ink_box(b, 4);
  return x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h;
}

TEST(SceneStructure, TalentIconsAreDistinctStableAndReachOutOnlyWhereTheTablesSay) {
  const float margin = 24;
  std::vector<Image> looks;
  std::vector<std::string> beyond;
  for (const Composition& comp : talent_compositions()) {
    const std::string id(comp.id);
    const Picture a = render_picture("talent_icon", id, {64, 64}, 0, 1, margin);
    const Picture again = render_picture("talent_icon", id, {64, 64}, 0, 1, margin);
    EXPECT_FALSE(test::is_blank(a.image)) << id;
    EXPECT_TRUE(test::same_pixels(a.image, again.image)) << id << " differs when drawn twice";
    // Nothing clips: the cached picture inks as far as the one drawn straight.
    EXPECT_TRUE(same_ink_box(a.image, render_direct("talent_icon", id, {64, 64}, margin).image)) << id;
    const float reach = reach_of(id);
    const int outside = test::ink_outside(a.image, a.control_px, 2);
    // At 64 px one design unit is 2 px, so 16.25 means half a pixel past the border, enough to
    // demand ink outside. Up to 16.001 no ink may be there. Reaches in between are left unchecked,
    // because antialiasing could decide either way.
    if (reach > 16.25f) {
      beyond.push_back(id);
      EXPECT_GT(test::ink_outside(a.image, a.control_px, 8), 0) << id << " reaches " << reach;
    } else if (reach <= 16.001f) {
      EXPECT_EQ(outside, 0) << id << " reaches only " << reach;
    }
    // looks must stay in step with talent_compositions(), since the failure message below finds
    // the ids by the same index.
    looks.push_back(a.image.clone());
  }
  for (size_t i = 0; i < looks.size(); ++i)
    for (size_t j = i + 1; j < looks.size(); ++j)
      EXPECT_FALSE(test::same_pixels(looks[i], looks[j]))
          << talent_compositions()[i].id << " vs " << talent_compositions()[j].id;
  // The calculation itself: the dawn codex's fan is 3 units out, the celestial cycle's sun inside.
  EXPECT_NEAR(reach_of("priest_dawn_codex"), 19, 1e-3);
  EXPECT_LT(reach_of("astrologer_celestial_cycle"), 16);
  EXPECT_GE(talent_icon_reach(), reach_of("priest_dawn_codex"));
  std::string list;
  for (const std::string& id : beyond) list += id + " ";
  RecordProperty("icons_reaching_out", list);
  // Guards against a measurement that puts every icon inside, in which case the check for ink
  // outside would never have run.
  EXPECT_FALSE(beyond.empty());
}

TEST(SceneStructure, ScenesAreStillExceptTheMenuAndNothingClips) {
  struct Entry {
    const char* kind;
    const char* variant;
    Vec2 size;
    bool may_overflow;
  };
  // The last field excuses a scene from the check for ink outside its control. Among the buildings
  // only the stable must stay inside.
  const Entry entries[] = {
      {"menu", "", {650, 565}, false},
      {"hub", "", {1280, 720}, false},
      {"tower_intro", "witch", {1280, 720}, false},
      {"tower_intro", "", {1280, 900}, false},
      {"hub_building", "library", {260, 232}, true},
      {"hub_building", "forge", {260, 182}, true},
      {"hub_building", "tower", {270, 322}, true},
      {"hub_building", "guild", {250, 217}, true},
      {"hub_building", "stable", {260, 232}, false},
  };
  const float margin = 48;
  for (const Entry& e : entries) {
    const std::string name = std::string(e.kind) + "|" + e.variant;
    const Picture a = render_picture(e.kind, e.variant, e.size, 0, 1, margin);
    EXPECT_FALSE(test::is_blank(a.image)) << name;
    EXPECT_TRUE(test::same_pixels(a.image, render_picture(e.kind, e.variant, e.size, 0, 1, margin).image))
        << name;
    const Picture later = render_picture(e.kind, e.variant, e.size, 1.0, 1, margin);
    // Movement is checked both ways: the menu has to differ after one second, and every other
    // scene has to be identical.
    EXPECT_EQ(!test::same_pixels(a.image, later.image), std::string(e.kind) == "menu") << name;
    if (!e.may_overflow) {
      EXPECT_EQ(test::ink_outside(a.image, a.control_px), 0) << name;
    }
    if (std::string(e.kind) != "menu") {
      EXPECT_TRUE(same_ink_box(a.image, render_direct(e.kind, e.variant, e.size, margin).image))
          << name << " is clipped by its cache";
    }
  }
  // The forge's smoke and sparks rise well above its canvas.
  const Picture forge = render_picture("hub_building", "forge", {260, 182}, 0, 1, margin);
  // y grows downwards, so this asks for ink more than 20 px above the control's top edge. The 48
  // px margin leaves room for it to show.
  EXPECT_LT(test::ink_box(forge.image, 8).y, forge.control_px.y - 20);
  // Variants the scenes do not read.
  for (const char* kind : {"menu", "hub", "tower_intro"}) {
    const Vec2 size = std::string(kind) == "menu" ? Vec2(650, 565) : Vec2(1280, 720);
    EXPECT_TRUE(
        test::same_pixels(render_picture(kind, "", size).image, render_picture(kind, "ninja", size).image))
        << kind;
  }
  // The buildings differ from each other at one size.
  std::vector<Image> buildings;
  // All five share one size here, so a difference must come from the drawing and not from the
  // image dimensions.
  for (const char* id : {"library", "forge", "tower", "guild", "stable"})
    buildings.push_back(render_picture("hub_building", id, {260, 232}).image.clone());
  for (size_t i = 0; i < buildings.size(); ++i)
    for (size_t j = i + 1; j < buildings.size(); ++j)
      EXPECT_FALSE(test::same_pixels(buildings[i], buildings[j]));
}

struct Golden {
  const char* name;
  const char* kind;
  const char* variant;
  Vec2 size;
  double t;
};

// These sizes are all at least 128 px on each side, so the rows need no window scale and are
// rendered at 1. "nofamily_x" begins with none of the names in kCharacters. The menu's time
// matches the second cell of its contact sheet.
const Golden kGoldens[] = {
    {"talent_fourfold_harmony", "talent_icon", "witch_fourfold_harmony", {128, 128}, 0},
    {"talent_yin_lifeline", "talent_icon", "tomb_raider_yin_lifeline", {128, 128}, 0},
    {"talent_spare_parts", "talent_icon", "clockmaker_spare_parts", {128, 128}, 0},
    {"talent_dawn_codex", "talent_icon", "priest_dawn_codex", {128, 128}, 0},
    {"talent_smooth_action", "talent_icon", "musketeer_smooth_action", {128, 128}, 0},
    {"talent_fallback", "talent_icon", "nofamily_x", {128, 128}, 0},
    {"menu_ring_largest", "menu", "", {650, 565}, 0.714},
    {"hub", "hub", "", {1280, 720}, 0},
    {"building_forge", "hub_building", "forge", {260, 182}, 0},
    {"building_library", "hub_building", "library", {260, 232}, 0},
    {"tower_intro", "tower_intro", "", {1280, 720}, 0},
    {"enemy_phoenix", "enemy", "boss|boss_crimson_archive_phoenix", {240, 290}, 0},
    {"enemy_echo_quill_duelist", "enemy", "duelist|elite_echo_quill_duelist", {240, 290}, 0},
};

TEST(SceneGoldens, MatchTheReviewedPictures) {
  const char* update = std::getenv("QUORVALE_UPDATE_GOLDEN");
  // Any value other than exactly "1", or no value at all, leaves the test comparing.
  const bool updating = update && std::string(update) == "1";
  for (const Golden& g : kGoldens) {
    // The 32 px margin is part of the stored picture, so changing it means rendering every PNG of
    // this table again.
    const Picture p = render_picture(g.kind, g.variant, g.size, g.t, 1, 32);
    const std::string path =
        std::string(QV_SOURCE_DIR) + "/tests/render/golden/ink_scenes/" + g.name + ".png";
    if (updating) {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      EXPECT_TRUE(p.image.save_png(path)) << path;
      continue;
    }
    const Image want = Image::load_png(path);
    ASSERT_FALSE(want.empty()) << "missing golden " << path << " (render it with QUORVALE_UPDATE_GOLDEN=1)";
    const auto cmp = test::compare_images(p.image, want, std::string("ink_scenes_golden_") + g.name);
    EXPECT_TRUE(cmp.pass) << g.name << ": " << cmp.message;
  }
}

}  // namespace
}  // namespace qv

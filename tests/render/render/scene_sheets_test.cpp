// The last families rendered: contact sheets in render_out/ink_scenes/ for looking at (talent
// icons, glyphs, the fallback grid, the front-end scenes, the enemies with their features), the
// structural checks and the reviewed goldens.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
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
  std::function<void(Canvas&)> paint_;
};

Picture render_drawn(Vec2 size, float window_scale, const std::function<void(Canvas&)>& paint) {
  SceneTree tree;
  auto owned = std::make_unique<Drawn>(paint);
  owned->set_size(size);
  tree.root()->add_child(std::move(owned));
  Picture p;
  p.image = render_to_image(tree.root(),
                            {static_cast<int>(std::ceil(size.x * window_scale)),
                             static_cast<int>(std::ceil(size.y * window_scale))},
                            Transform2D::scaling({window_scale, window_scale}));
  return p;
}

const char* kCharacters[] = {"witch",       "priest",     "ninja",      "merchant",
                             "swordsman",   "musketeer",  "clockmaker", "chessmaster",
                             "tomb_raider", "astrologer", "musician"};

// A glyph alone, with what the sheets need of radius and count.
GlyphUse sample_use(Glyph g, const Color& c) {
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
    for (const std::string& id : GameData::character_buff_ids(ch))
      s.add(id.substr(std::string(ch).size() + 1), render_picture("talent_icon", id, {64, 64}, 0, 2, 8));
    s.write(std::string("talents_") + ch, 5);
  }
  Sheet samples;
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
    for (size_t i = PRIMITIVE_COUNT; i < GLYPH_KIND_COUNT; ++i) {
      const auto g = static_cast<Glyph>(i);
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
  for (int i = 0; out.size() < 24 && i < 100000; ++i) {
    const std::string id = std::string(kCharacters[i % 11]) + "_x" + std::to_string(i);
    const auto look = TalentIcons::fallback_look(id);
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

}  // namespace
}  // namespace qv

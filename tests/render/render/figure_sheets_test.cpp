// The figure families rendered: contact sheets in render_out/ink_figures/ for looking at, the
// structural checks over every (kind, variant), and the reviewed goldens.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "render/design_box.h"
#include "render/enemies.h"
#include "render/figure_rows.h"
#include "render/kinds.h"
#include "render/support/picture_harness.h"
#include "render/text_hash.h"
#include "support/image_compare.h"

namespace qv {
namespace {

using test::Picture;
using test::render_picture;

// The cells point into the deque, whose elements stay in place as more are added at the end.
// Storing the picture before its cell is therefore required.
struct Sheet {
  std::deque<Picture> pictures;
  std::vector<test::SheetCell> cells;
  void add(std::string label, Picture p) {
    pictures.push_back(std::move(p));
    cells.push_back({std::move(label), &pictures.back().image});
  }
  void write(const std::string& name, int columns, float scale = 1.0f) {
    EXPECT_FALSE(test::contact_sheet("ink_figures", name, cells, columns, scale, true).empty()) << name;
  }
};

// Used by both the sheet and the structural checks, so a familiar added here is covered by both.
const char* kFamiliars[] = {"black_cat", "raven", "toad", "stoat"};

// Shows the table's relics at two sizes, then as small header buttons, and last the looks
// generated for ids outside the table.
TEST(FigureSheets, Relics) {
  for (float px : {64.0f, 170.0f}) {
    Sheet s;
    for (const GlyphRow& r : relic_rows())
      s.add(std::string(r.id), render_picture("collection_relic", std::string(r.id), {px, px}, 0, 1, 10));
    // The large pictures get fewer columns to keep the sheet's width within reason.
    s.write("relics_" + std::to_string(static_cast<int>(px)), px > 100 ? 8 : 11);
  }
  // The run header: 36 px buttons shown at 0.62 of their size.
  Sheet header;
  for (const GlyphRow& r : relic_rows())
    header.add(std::string(r.id).substr(0, 10),
               render_picture("collection_relic", std::string(r.id), {36, 36}, 0, 0.62f, 4));
  header.write("relics_header_36_at_0.62", 13, 2.0f);
  Sheet generated;
  std::map<uint32_t, std::string> looks;
  // Tries relic_0, relic_1 and so on until each of the 12 remainders has an id. emplace keeps the
  // first id found for a remainder, and the map puts them in order from 0. The limit of 1000 ends
  // the loop even if some remainder never turns up.
  for (int i = 0; looks.size() < 12 && i < 1000; ++i) {
    const std::string id = "relic_" + std::to_string(i);
    looks.emplace(text_hash(id) % 12, id);
  }
  for (const auto& [k, id] : looks)
    generated.add("k=" + std::to_string(k), render_picture("collection_relic", id, {64, 64}, 0, 2, 10));
  generated.write("relics_generated", 6);
}

TEST(FigureSheets, StatusGlyphs) {
  for (Vec2 size : {Vec2(23, 26), Vec2(28, 28), Vec2(56, 56)}) {
    Sheet s;
    for (const GlyphRow& r : status_glyph_rows())
      s.add(std::string(r.id).substr(0, 12), render_picture("status_icon", std::string(r.id), size, 0, 2, 4));
    // The expansion glyph is chosen by prefix, so an example is added by hand.
    s.add("expansion_", render_picture("status_icon", "expansion_x", size, 0, 2, 4));
    s.write(
        "status_" + std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)),
        14);
  }
}

// Each portrait appears at rest and one second later, side by side, to make the sway visible.
TEST(FigureSheets, PortraitsAndFamiliars) {
  for (Vec2 size : {Vec2(240, 290), Vec2(500, 420)}) {
    Sheet s;
    for (std::string_view k : PORTRAIT_KINDS)
      for (double t : {0.0, 1.0})
        s.add(std::string(k) + " t=" + std::to_string(static_cast<int>(t)),
              render_picture(std::string(k), "", size, t, 1, 0));
    // Six columns hold three portraits with their two moments each. The wider size is shrunk more.
    s.write("portraits_" + std::to_string(static_cast<int>(size.x)), 6, size.x > 300 ? 0.5f : 0.8f);
  }
  Sheet f;
  for (Vec2 size : {Vec2(116, 126), Vec2(76, 94)})
    for (const char* v : kFamiliars)
      f.add(std::string(v), render_picture("familiar_companion", v, size, 0, 2, 4));
  f.write("familiars", 4);
}

TEST(FigureSheets, TraitBadges) {
  Sheet s;
  for (float px : {40.0f, 48.0f}) {
    for (const TraitRow& r : trait_rows())
      s.add(std::string(r.character),
            render_picture("passive", std::string(r.character) + "|" + std::string(r.trait), {px, px}, 0, 2,
                           2));
  }
  // Variants written by hand with an odd, empty or missing trait or character, to see what the
  // badge falls back to. An empty variant gets a visible label, or its cell could not be told
  // apart.
  for (const char* v : {"witch|?", "ninja|", "merchant|", "swordsman|", "priest|", "musician|", "", "|烟遁",
                        "musketeer|余烬魔咒", "musketeer|商路"})
    s.add(std::string(v).empty() ? "(empty)" : v, render_picture("passive", v, {48, 48}, 0, 2, 2));
  s.write("trait_badges", 12);
}

// An enemy variant is its art and its id joined by a bar, as in "armor|pageless_knight". Long ids
// are cut to fit under their cells.
TEST(FigureSheets, EnemiesAndSeal) {
  Sheet s;
  for (const EnemyRow& r : enemy_rows()) {
    const std::string label(r.id.substr(0, 22));
    s.add(label, render_picture("enemy", std::string(r.art) + "|" + std::string(r.id), {240, 290}, 0, 1, 0));
  }
  s.write("enemies_240x290", 12, 0.5f);
  Sheet small;
  for (const EnemyRow& r : enemy_rows())
    small.add(std::string(r.id.substr(0, 14)),
              render_picture("enemy", std::string(r.art) + "|" + std::string(r.id), {108, 145}, 0, 1, 0));
  small.write("enemies_108x145", 15);
  Sheet seal;
  for (float px : {142.0f, 188.0f, 310.0f}) {
    seal.add(std::to_string(static_cast<int>(px)), render_picture("seal", "", {px, px}, 0, 1, 4));
    // The tint is set on the canvas through the callback, so the same seal picture is shown both
    // plain and coloured.
    seal.add(std::to_string(static_cast<int>(px)) + " tinted",
             render_picture("seal", "", {px, px}, 0, 1, 4,
                            [](InkCanvas& c) { c.set_modulate(Color(0.64f, 0.2f, 0.18f, 0.34f)); }));
  }
  seal.add("60", render_picture("seal", "", {60, 60}, 0, 1, 12));
  seal.write("seal", 7, 0.7f);
}

// One picture with the exceptions it is allowed. What is not stated here is held to the strict
// rule: it draws something, stays inside its control and looks like no other member of its family.
struct Entry {
  std::string kind, variant;
  Vec2 size;
  // Such a picture must come out empty, and it is left out of the motion and likeness checks.
  bool blank = false;
  // Written the way name_of writes it, "kind|variant". Entries that name the same third look are
  // also expected to equal each other.
  std::string same_as;        // a stated equal look
  int overflow_below = 0;     // pixels allowed under the control
  int miter = 0;              // pixels a sharp corner's miter tip may reach past the control
  bool about_anchor = false;  // a portrait: anywhere about its anchor
};

// Lists the table rows together with the ids that fall outside the tables, because the fallbacks
// need checking as much as the rows do.
std::vector<Entry> figure_entries() {
  std::vector<Entry> e;
  for (const GlyphRow& r : relic_rows()) {
    const std::string id(r.id);
    // Sharp corners of the bolt carry miter tips past the control.
    const int below = id == "echoing_stamp" ? 11 : id == "bottomless_inkpot" ? 4 : 0;
    // Allowances are kept per id, so a relic that newly spills over its box fails until it is
    // listed here.
    e.push_back({"collection_relic", id, {64, 64}, false, "", below, id == "storm_splinter" ? 3 : 0});
  }
  // An empty id, one in the wrong case and a made-up one. With no equal look stated, each must
  // differ from the table's relics and from the other two.
  for (const char* id : {"", "Paper_Shield", "relic_1"}) e.push_back({"collection_relic", id, {64, 64}});
  for (const GlyphRow& r : status_glyph_rows()) {
    const std::string id(r.id);
    // The plain "familiar" status shows the black cat, so these two rows are expected to be equal.
    const std::string same = id == "familiar" ? "status_icon|familiar_black_cat" : "";
    e.push_back(
        {"status_icon", id, {28, 28}, false, same, 0, id == "paralyze" || id == "instability" ? 3 : 0});
  }
  e.push_back({"status_icon", "expansion_", {28, 28}});
  // The text after the prefix must not change the glyph.
  e.push_back({"status_icon", "expansion_mana", {28, 28}, false, "status_icon|expansion_"});
  // Ids that draw nothing. "BLOCK" in capitals shows that the match is exact.
  for (const char* nothing : {"", "BLOCK"}) e.push_back({"status_icon", nothing, {28, 28}, true});
  // Portraits are placed about an anchor and may reach past their control, so the check for stray
  // ink skips them.
  for (std::string_view k : PORTRAIT_KINDS)
    e.push_back({std::string(k), "", {240, 290}, false, "", 0, 0, true});
  for (const char* v : kFamiliars) e.push_back({"familiar_companion", v, {116, 126}});
  e.push_back({"familiar_companion", "", {116, 126}, false, "familiar_companion|black_cat"});
  // The priest's own badge is the GOLD cross in a GOLD ring, which is also every unknown id's.
  for (const TraitRow& r : trait_rows())
    e.push_back({"passive",
                 std::string(r.character) + "|" + std::string(r.trait),
                 {48, 48},
                 false,
                 r.character == "priest" ? "passive|" : ""});
  e.push_back({"passive", "", {48, 48}});
  e.push_back({"passive", "|烟遁", {48, 48}, false, "passive|"});
  e.push_back({"passive", "ninja|", {48, 48}});
  // The two sizes share one name, "seal|", so they are never compared with each other, and only
  // the first is kept in the table of looks.
  e.push_back({"seal", "", {142, 142}});
  e.push_back({"seal", "", {310, 310}});
  for (const EnemyRow& r : enemy_rows())
    e.push_back({"enemy", std::string(r.art) + "|" + std::string(r.id), {240, 290}, false, "", 3});
  // An enemy with no variant must look exactly like the drifter, including the 3 pixels allowed
  // below.
  e.push_back({"enemy", "", {240, 290}, false, "enemy|wraith|drifter", 3});
  return e;
}

// Gives the key used by the looks map and by same_as. The variant may hold bars of its own, as in
// "enemy|wraith|drifter".
std::string name_of(const Entry& e) {
  return e.kind + "|" + e.variant;
}

// Works in two passes. The first checks each picture by itself and stores its look; the second
// compares looks within a family, so that two ids cannot come out the same unnoticed.
TEST(FigureStructure, EveryPictureOfTheFamilies) {
  // The families hold pointers into this vector, so it must stay unchanged until the last
  // comparison.
  const std::vector<Entry> entries = figure_entries();
  std::map<std::string, std::vector<const Entry*>> families;
  std::map<std::string, Image> looks;
  const float margin = 24;
  for (const Entry& e : entries) {
    const std::string name = name_of(e);
    const Picture a = render_picture(e.kind, e.variant, e.size, 0.0, 1.0f, margin);
    const Picture again = render_picture(e.kind, e.variant, e.size, 0.0, 1.0f, margin);
    // Two draws at the same time must agree to the pixel; without that, the later comparisons
    // would mean nothing.
    EXPECT_TRUE(test::same_pixels(a.image, again.image)) << name << " differs when drawn twice";
    EXPECT_EQ(test::is_blank(a.image), e.blank) << name;
    const bool moves = kind_moves(e.kind, e.size);
    const Picture later = render_picture(e.kind, e.variant, e.size, 1.0, 1.0f, margin);
    if (!e.blank) {
      // Works in both directions: a kind declared as moving must differ after one second, and a
      // still kind must not.
      EXPECT_EQ(!test::same_pixels(a.image, later.image), moves)
          << name << (moves ? " does not move" : " moves");
    }
    if (!e.about_anchor) {
      // Checked at both times, as a sway could carry ink past the edge that the rest pose stays
      // within.
      for (const Picture* p : {&a, &later}) {
        Rect2i allowed = p->control_px;
        allowed.h += e.overflow_below;
        // The overflow extends only the bottom, while the miter widens all four sides. A 64 by 64
        // box becomes 64 by 75 with an overflow of 11, or 70 by 70 with a miter of 3.
        allowed = Rect2i{allowed.x - e.miter, allowed.y - e.miter, allowed.w + 2 * e.miter,
                         allowed.h + 2 * e.miter};
        EXPECT_EQ(test::ink_outside(p->image, allowed, 8), 0) << name << " inks outside its control";
      }
    }
    looks.emplace(name, a.image.clone());
    // Portraits are kinds of their own with an empty variant. Grouped by kind, each would be alone
    // and never compared, so they are gathered in one family.
    families[e.kind.size() && find_kind(e.kind) && is_portrait_kind(e.kind) ? "portrait" : e.kind].push_back(
        &e);
  }
  for (const auto& [kind, members] : families)
    for (size_t i = 0; i < members.size(); ++i)
      for (size_t j = i + 1; j < members.size(); ++j) {
        const Entry& a = *members[i];
        const Entry& b = *members[j];
        if (a.blank || b.blank || name_of(a) == name_of(b)) continue;
        // Likeness counts as stated if either entry names the other, or if both name the same
        // third one. The priest's badges and "|烟遁" are linked in the last way, through "passive|".
        const bool stated = a.same_as == name_of(b) || b.same_as == name_of(a) ||
                            (!a.same_as.empty() && a.same_as == b.same_as);
        const bool same = test::same_pixels(looks.at(name_of(a)), looks.at(name_of(b)));
        // Fails on an unstated likeness, and also on a stated one that no longer holds, so
        // outdated entries show up.
        EXPECT_EQ(same, stated) << name_of(a) << " vs " << name_of(b);
      }
}

// Walks the features through the enemies that use them. Each must be known to the painter and must
// leave something in the list when drawn alone at the origin.
TEST(FigureStructure, EveryFeatureOfTheTableDraws) {
  for (const EnemyRow& r : enemy_rows())
    for (const FeatureUse& u : r.features()) {
      EXPECT_TRUE(enemy_feature_painted(u.feature)) << enemy_feature_name(u.feature);
      DrawList list;
      Canvas c(list);
      draw_enemy_feature(c, {0, 0}, u);
      EXPECT_GE(list.size(), 2u) << r.id << " " << enemy_feature_name(u.feature);
    }
}

// The name serves as both the file name and the label of the comparison, so it must be unique in
// the table.
struct Golden {
  const char* name;
  const char* kind;
  const char* variant;
  Vec2 size;
  float window_scale;
  double t;
};

// A small selection across the families, with table rows as well as fallbacks. The familiars are
// drawn at twice the scale because their controls are small.
const Golden kGoldens[] = {
    {"relic_ink_lotus", "collection_relic", "ink_lotus", {170, 170}, 1, 0},
    {"relic_mist_ribbon", "collection_relic", "mist_ribbon", {170, 170}, 1, 0},
    {"relic_generated", "collection_relic", "relic_6", {170, 170}, 1, 0},
    {"status_freeze", "status_icon", "freeze", {128, 128}, 1, 0},
    {"status_familiar", "status_icon", "familiar_black_cat", {128, 128}, 1, 0},
    {"portrait_witch", "witch", "", {240, 290}, 1, 0},
    {"portrait_swordsman", "swordsman", "", {240, 290}, 1, 0},
    {"portrait_musketeer", "musketeer", "", {240, 290}, 1, 0},
    {"familiar_black_cat", "familiar_companion", "black_cat", {116, 126}, 2, 0},
    {"familiar_raven", "familiar_companion", "raven", {116, 126}, 2, 0},
    {"badge_clockmaker", "passive", "clockmaker|精密机芯", {128, 128}, 1, 0},
    {"badge_ninja_fallback", "passive", "ninja|", {128, 128}, 1, 0},
    {"enemy_boss", "enemy", "boss|boss_ninefold_script_dragon", {240, 290}, 1, 0},
    {"enemy_armor", "enemy", "armor|pageless_knight", {240, 290}, 1, 0},
    {"seal_188", "seal", "", {188, 188}, 1, 0},
};

// Compares each picture with its stored image, or writes the stored images anew when asked to.
TEST(FigureGoldens, MatchTheReviewedPictures) {
  const char* update = std::getenv("QUORVALE_UPDATE_GOLDEN");
  // Only the exact value "1" starts an update. An unset variable gives a null pointer, which is
  // tested before the string is built.
  const bool updating = update && std::string(update) == "1";
  for (const Golden& g : kGoldens) {
    // The margin of 8 is part of the stored images, so changing it means rendering them all again.
    const Picture p = render_picture(g.kind, g.variant, g.size, g.t, g.window_scale, 8);
    const std::string path =
        std::string(QV_SOURCE_DIR) + "/tests/render/golden/ink_figures/" + g.name + ".png";
    if (updating) {
      // Creates the folder when it is missing, so that the first update in a new tree can save its
      // files.
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      EXPECT_TRUE(p.image.save_png(path)) << path;
      // An update run compares nothing and passes as long as the files can be written.
      continue;
    }
    const Image want = Image::load_png(path);
    // A missing file ends the whole test at once, while a mismatch below is reported and the loop
    // goes on to the next picture.
    ASSERT_FALSE(want.empty()) << "missing golden " << path << " (render it with QUORVALE_UPDATE_GOLDEN=1)";
    const auto cmp = test::compare_images(p.image, want, std::string("ink_figures_golden_") + g.name);
    EXPECT_TRUE(cmp.pass) << g.name << ": " << cmp.message;
  }
}

}  // namespace
}  // namespace qv

// Structural checks over every picture of the first families: not blank unless stated, distinct
// within a family unless stated, the same when drawn twice, still unless moving, and inside the
// control unless allowed to overflow.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "render/kinds.h"
#include "render/support/picture_harness.h"

namespace qv {
namespace {

using test::render_picture;

struct Entry {
  std::string kind, variant;
  Vec2 size;
  bool blank = false;   // stated blank
  std::string same_as;  // stated equal to another entry's look ("kind|variant")
  bool may_overflow = false;
};

std::vector<Entry> catalogue() {
  std::vector<Entry> e;
  for (const char* id : {"main_menu", "game_hub", "character_select", "combat", "map", "rest", "shop",
                         "event", "reward", "settings"})
    e.push_back({"background", id, {1280, 720}, false, "", true});
  e.push_back({"background", "deck", {1280, 720}, false, "background|map", true});
  e.push_back({"background", "upgrade", {1280, 720}, false, "background|map", true});
  e.push_back({"background", "remove", {1280, 720}, false, "background|shop", true});
  e.push_back({"background", "event_remove", {1280, 720}, false, "background|event", true});
  e.push_back({"background", "ending", {1280, 720}, false, "background|settings", true});
  e.push_back({"ink_drift", "", {1280, 720}, false, "", true});
  for (const char* ch : {"witch", "ninja", "merchant", "swordsman", "priest"})
    e.push_back({"character_stage", ch, {628, 420}, false, "", true});
  e.push_back({"character_stage", "musician", {628, 420}, false, "character_stage|priest", true});
  for (const char* type : {"combat", "elite", "event", "shop", "rest", "boss"}) {
    const std::string t = type;
    e.push_back({"map_node", t + "|available", {116, 116}});
    e.push_back({"map_node", t + "|legend", {116, 116}, false, "map_node|" + t + "|available"});
    e.push_back({"map_node", t + "|available_hover", {116, 116}});
    e.push_back(
        {"map_node", t + "|visited", {116, 116}, false, t == "combat" ? "" : "map_node|combat|visited"});
  }
  e.push_back({"map_node", "event", {116, 116}, false, "map_node|event|available"});
  e.push_back({"map_node", "dragon|available", {116, 116}, true});
  for (const char* type : {"攻击", "技能", "防御"})
    for (const char* rarity : {"基础", "罕见", "稀有"})
      for (const char* up : {"base", "upgraded"})
        e.push_back({"card", std::string(type) + "|" + rarity + "|" + up, {120, 172}});
  e.push_back({"card", "诅咒|稀有|base", {120, 172}});
  for (const char* v : {"witch", "ninja", "merchant", "swordsman"})
    e.push_back({"collection_lock", v, {120, 172}});
  e.push_back({"collection_lock", "relics", {120, 172}});
  e.push_back({"collection_lock", "priest", {120, 172}, false, "collection_lock|relics"});
  e.push_back({"collection_lock", "elite", {250, 168}});
  e.push_back({"collection_lock", "event", {350, 148}});
  e.push_back({"character_lock", "", {350, 300}});
  e.push_back({"header_icon", "deck", {48, 44}});
  e.push_back({"header_icon", "settings", {48, 44}});
  e.push_back({"header_icon", "map", {48, 44}, true});
  for (const char* v : {"attack", "block", "buff", "freeze"}) e.push_back({"intent_icon", v, {30, 30}});
  e.push_back({"intent_icon", "special", {30, 30}, true});
  for (float px : {16.0f, 22.0f, 30.0f, 44.0f}) e.push_back({"energy_icon", "", {px, px}});
  e.push_back({"ink_drop", "", {26, 26}});
  e.push_back({"ink_drop", "", {34, 34}});
  // Kinds outside the table: transparent and still.
  e.push_back({"dragon", "", {120, 120}, true});
  e.push_back({"Witch", "", {240, 290}, true});
  e.push_back({"background ", "combat", {1280, 720}, true});
  return e;
}

std::string name_of(const Entry& e) {
  return e.kind + "|" + e.variant;
}

TEST(InkStructure, EveryPictureOfTheFamilies) {
  const std::vector<Entry> entries = catalogue();
  std::map<std::string, std::vector<const Entry*>> families;
  std::map<std::string, Image> looks;  // at idle time 0, by name (first size wins)
  for (const Entry& e : entries) {
    const std::string name = name_of(e) + " " + std::to_string(static_cast<int>(e.size.x));
    const float margin = 24;
    const test::Picture a = render_picture(e.kind, e.variant, e.size, 0.0, 1.0f, margin);
    const test::Picture again = render_picture(e.kind, e.variant, e.size, 0.0, 1.0f, margin);
    EXPECT_TRUE(test::same_pixels(a.image, again.image)) << name << " differs when drawn twice";
    EXPECT_EQ(test::is_blank(a.image), e.blank) << name;
    const bool moves = kind_moves(e.kind, e.size);
    const test::Picture later = render_picture(e.kind, e.variant, e.size, 1.0, 1.0f, margin);
    EXPECT_EQ(!test::same_pixels(a.image, later.image), moves)
        << name << (moves ? " does not move" : " moves");
    if (e.kind == "background" && e.variant != "shop" && e.variant != "remove") {
      // Only the ruled rows may run on below the page (the shop's last pennant reaches past the
      // right edge by its own formula).
      const Rect2i down{a.control_px.x, a.control_px.y, a.control_px.w, a.image.height() - a.control_px.y};
      EXPECT_EQ(test::ink_outside(a.image, down), 0) << name << " inks beside or above the page";
    }
    if (!e.may_overflow) {
      EXPECT_EQ(test::ink_outside(a.image, a.control_px), 0) << name << " inks outside its control";
      if (moves) {
        EXPECT_EQ(test::ink_outside(later.image, later.control_px), 0) << name << " at 1 s";
      }
    }
    if (!looks.count(name_of(e))) looks.emplace(name_of(e), a.image.clone());
    families[e.kind].push_back(&e);
  }
  // Distinct within each family, except the stated equalities.
  for (const auto& [kind, members] : families) {
    for (size_t i = 0; i < members.size(); ++i)
      for (size_t j = i + 1; j < members.size(); ++j) {
        const Entry& a = *members[i];
        const Entry& b = *members[j];
        if (a.size.x != b.size.x || a.size.y != b.size.y || a.blank || b.blank) continue;
        const bool stated = a.same_as == name_of(b) || b.same_as == name_of(a) ||
                            (!a.same_as.empty() && a.same_as == b.same_as);
        const bool same = test::same_pixels(looks.at(name_of(a)), looks.at(name_of(b)));
        EXPECT_EQ(same, stated) << name_of(a) << " vs " << name_of(b);
      }
  }
}

TEST(InkStructure, OverflowOnlyWhereAllowed) {
  // Backdrop rows run below a short page; the stage halo leaves the compendium's 280x374 box, and
  // the 628x420 box when a long spoke nears vertical.
  const test::Picture page = render_picture("background", "settings", {1280, 600}, 0, 1, 24);
  const Rect2i below{0, 24 + 600 + 2, page.image.width(), page.image.height() - 626};
  EXPECT_GT(test::ink_inside(page.image, below), 0);
  const Rect2i left{0, 0, 22, page.image.height()};
  EXPECT_EQ(test::ink_inside(page.image, left), 0);  // no left edge, no overflow there
  for (double t : {0.0, 1.0, 2.0}) {
    const test::Picture small = render_picture("character_stage", "witch", {280, 374}, t, 1, 80);
    EXPECT_GT(test::ink_outside(small.image, small.control_px), 0) << t;
    const test::Picture big = render_picture("character_stage", "witch", {628, 420}, t, 1, 80);
    const Rect2i box = test::ink_box(big.image);
    EXPECT_GE(box.y, 80 - 12) << t;  // the halo reaches at most a few pixels above
    EXPECT_GE(box.x, 80) << t;
  }
}

}  // namespace
}  // namespace qv

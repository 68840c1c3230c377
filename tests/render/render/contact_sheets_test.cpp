// Contact sheets of every picture of the first families, written to render_out/ink_core/ for
// looking at.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/palette.h"
#include "render/pictures.h"
#include "render/support/picture_harness.h"

namespace qv {
namespace {

using test::Picture;
using test::render_picture;
using test::SheetCell;

// Keeps pictures alive while a sheet refers to them.
struct Sheet {
  // A deque, because adding at its end leaves the existing elements in place. The cells point at
  // images inside it, and a growing vector would move them and leave those pointers dangling.
  std::deque<Picture> pictures;
  std::vector<SheetCell> cells;
  // The picture must be stored first, because the cell takes the address of the stored copy and
  // not of the argument.
  void add(std::string label, Picture p) {
    pictures.push_back(std::move(p));
    cells.push_back({std::move(label), &pictures.back().image});
  }
  // Fails only if no sheet could be produced; how the pictures look is left to the person who
  // opens the file.
  void write(const std::string& name, int columns, float scale = 1.0f, bool on_paper = false) {
    EXPECT_FALSE(test::ink_sheet(name, cells, columns, scale, on_paper).empty()) << name;
  }
};

const std::vector<std::string> kScreens = {
    "main_menu", "game_hub", "character_select", "combat", "map",          "deck",   "upgrade",
    "rest",      "shop",     "remove",           "event",  "event_remove", "reward", "settings"};

// Draws each screen at two window heights to show how a backdrop adapts, then the screens with
// motifs of their own at a larger scale.
TEST(InkSheets, Backdrops) {
  for (float h : {720.0f, 800.0f}) {
    Sheet s;
    // The numbers after the size are the time, the window scale and the margin around the control.
    for (const std::string& id : kScreens) s.add(id, render_picture("background", id, {1280, h}, 0, 1, 0));
    // The height goes through int so that the name reads 1280x720 without decimals.
    s.write("backdrops_1280x" + std::to_string(static_cast<int>(h)), 4, 0.3f);
  }
  Sheet motifs;
  for (const char* id :
       {"main_menu", "game_hub", "character_select", "combat", "map", "rest", "shop", "event", "reward"})
    motifs.add(id, render_picture("background", id, {1280, 720}));
  motifs.write("backdrop_motifs", 2, 0.5f);
}

// Moving pictures are shown at several times side by side, so that the extent of the motion can be
// judged from still images.
TEST(InkSheets, DriftAndStage) {
  Sheet drift;
  for (double t : {0.0, 3.0, 7.0})
    drift.add("drift t=" + std::to_string(static_cast<int>(t)),
              render_picture("ink_drift", "", {1280, 720}, t, 1, 0));
  drift.write("ink_drift", 1, 0.6f, true);

  Sheet stage;
  for (const char* ch : {"witch", "ninja", "merchant", "swordsman", "priest"})
    for (double t : {0.0, 2.0})
      stage.add(std::string(ch) + " t=" + std::to_string(static_cast<int>(t)),
                render_picture("character_stage", ch, {628, 420}, t, 1, 40));
  // The same stage in a narrower, taller box, with a margin of 80 instead of 40 to show more of
  // what spills past the control.
  stage.add("compendium 280x374", render_picture("character_stage", "witch", {280, 374}, 0, 1, 80));
  stage.write("character_stage", 2, 0.6f, true);
}

// Each link is a column index in the next row. Both the overlay and the icons are built from this
// map, which keeps them in step.
Value small_map() {
  // Three rows: 2 nodes, 3 nodes, 1 node.
  return Value::parse(R"([
    [{"type":"combat","x":0.3,"links":[0,1]},{"type":"event","x":0.7,"links":[1,2]}],
    [{"type":"shop","x":0.2,"links":[0]},{"type":"elite","x":0.5,"links":[0]},{"type":"rest","x":0.8,"links":[0]}],
    [{"type":"boss","x":0.5,"links":[]}]
  ])");
}

// The overlay with node icons on it, as the map page lays them out (without its diamonds).
Picture map_moment(int row, int col, const char* path) {
  // Builds the lines first and then one icon per node. The two share the size, the offsets and the
  // 4 unit margin, and changing one of these in a single place would pull the icons away from the
  // line ends.
  SceneTree tree;
  const Vec2 size(300, 260);
  auto overlay = std::make_unique<InkCanvas>();
  InkCanvas* map = overlay->setup("map");
  map->set_rect({{4, 4}, size});
  map->set_meta("row_offsets", Value::parse("[0, 72, 144]"));
  map->set_map_state(small_map(), row, col, Value::parse(path));
  tree.root()->add_child(std::move(overlay));
  const Value rows = small_map();
  const Value taken = Value::parse(path);
  // Serves only to ask map_node_point for positions, so the active row and the path are left
  // unset.
  MapState state;
  state.rows = rows;
  state.row_offsets = Value::parse("[0, 72, 144]");
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      // The size check must come first, as the path is shorter than the map until the run ends.
      // With path [1], node (0,1) is visited and rows 1 and 2 are not looked up.
      const bool visited = r < taken.size() && taken[r] == static_cast<int>(c);
      // Opens the whole active row, whatever the links say. After row 0 it also needs a column to
      // have come from.
      const bool open = static_cast<int>(r) == row && (row == 0 || col >= 0);
      const std::string type = rows[r][c]["type"].get<std::string>();
      auto icon = std::make_unique<InkCanvas>();
      // Visited wins over available, and the remaining nodes are drawn as in the legend.
      icon->setup("map_node", type + "|" + (visited ? "visited" : open ? "available" : "legend"));
      // Centres the 34 unit icon on its node by taking off 17, and adds the overlay's own offset
      // of 4. Node (0,0) is at (90, 204), so its icon starts at (77, 191).
      icon->set_rect({map_node_point(state, size, r, c) + Vec2(4 - 17, 4 - 17), {34, 34}});
      tree.root()->add_child(std::move(icon));
    }
  Picture p;
  // The 300 by 260 map with 4 units on each side.
  p.image = render_to_image(tree.root(), {308, 268}, Transform2D());
  return p;
}

TEST(InkSheets, Map) {
  Sheet s;
  struct Moment {
    const char* label;
    int row, col;
    const char* path;
  };
  // The same moments as in a run: nothing taken, one node taken, then two, each with the active
  // row one further on.
  const Moment moments[] = {{"start", 0, -1, "[]"}, {"after one", 1, 1, "[1]"}, {"after two", 2, 2, "[1,2]"}};
  for (const Moment& m : moments) s.add(m.label, map_moment(m.row, m.col, m.path));
  s.write("map_overlay", 3);

  Sheet icons;
  // Six types in four states on four columns put one type in each row. The entry added after the
  // loop has no state at all.
  for (const char* type : {"combat", "elite", "event", "shop", "rest", "boss"})
    for (const char* state : {"available", "available_hover", "visited", "legend"})
      icons.add(std::string(type) + "|" + state, render_picture("map_node", std::string(type) + "|" + state,
                                                                {96, 96}, 0, 1, 0, [&](InkCanvas&) {}));
  icons.add("event (compendium)", render_picture("map_node", "event", {116, 116}));
  icons.write("map_nodes", 4);
}

TEST(InkSheets, CardsLocksAndIcons) {
  Sheet cards;
  // Three rarities, each base and upgraded, fill the six columns, so each row shows one type. The
  // card added afterwards, with a type outside these three, stands alone in the last row.
  for (const char* type : {"攻击", "技能", "防御"})
    for (const char* rarity : {"基础", "罕见", "稀有"})
      for (const char* up : {"base", "upgraded"}) {
        const std::string v = std::string(type) + "|" + rarity + "|" + up;
        cards.add(v, render_picture("card", v, {120, 172}, 0, 1, 4));
      }
  cards.add("诅咒|稀有|upgraded", render_picture("card", "诅咒|稀有|upgraded", {120, 172}, 0, 1, 4));
  cards.write("cards", 6, 1.0f, true);

  // Padlocks in their different boxes: the card shape, the wide entry and the wider event. The
  // character lock is a kind of its own and is added to compare it with them.
  Sheet locks;
  for (const char* v : {"witch", "ninja", "merchant", "swordsman", "priest", "musician"})
    locks.add(std::string(v) + " 120x172", render_picture("collection_lock", v, {120, 172}, 0, 1, 4));
  for (const char* v : {"relics", "normal", "elite", "boss"})
    locks.add(std::string(v) + " 250x168", render_picture("collection_lock", v, {250, 168}, 0, 1, 4));
  locks.add("event 350x148", render_picture("collection_lock", "event", {350, 148}, 0, 1, 4));
  locks.add("character_lock", render_picture("character_lock", "", {350, 300}, 0, 1, 4));
  locks.write("padlocks", 4, 1.0f, true);

  Sheet small;
  for (const char* v : {"deck", "settings"})
    small.add(std::string("header ") + v, render_picture("header_icon", v, {96, 88}));
  for (const char* v : {"attack", "block", "buff", "freeze"})
    small.add(std::string("intent ") + v, render_picture("intent_icon", v, {96, 96}));
  for (float px : {26.0f, 34.0f, 96.0f})
    small.add("ink_drop " + std::to_string(static_cast<int>(px)), render_picture("ink_drop", "", {px, px}));
  small.write("small_icons", 4);

  Sheet flames;
  const std::pair<const char*, Color> colours[] = {
      {"GOLD", Palette::GOLD}, {"PAPER", Palette::PAPER}, {"RED", Palette::RED}};
  for (const auto& [name, colour] : colours)
    for (float px : {16.0f, 22.0f, 30.0f, 44.0f}) {
      // Before C++20 a lambda cannot capture a structured binding, so the colour is first copied
      // into an ordinary variable.
      const Color col = colour;
      // Drawn at three times the window scale, because a 16 unit flame would be too small to
      // judge. The colour is set on the canvas by the callback, as it is not part of the variant.
      flames.add(std::string(name) + " " + std::to_string(static_cast<int>(px)),
                 render_picture("energy_icon", "", {px, px}, 0.2, 3, 2,
                                [col](InkCanvas& c) { c.set_energy_icon_color(col); }));
    }
  flames.write("flames", 4);
}

}  // namespace
}  // namespace qv

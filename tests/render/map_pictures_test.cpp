// The route overlay over hand-made maps, and the node icons.

#include <gtest/gtest.h>

#include "picture_probe.h"
#include "render/ink_canvas.h"

namespace qv {
namespace {

using test::near;
using test::near_color;

// Row 0: two nodes; row 1: three; row 2: one.
const char* kMap = R"([
  [{"type":"combat","x":0.25,"links":[0,1]},{"type":"event","x":0.75,"links":[1,2]}],
  [{"type":"shop","x":0.2,"links":[0]},{"type":"elite","x":0.5,"links":[0]},{"type":"rest","x":0.8,"links":[0]}],
  [{"type":"boss","x":0.5,"links":[]}]
])";
// The expected points in NodePoints spell out 710 and 400 as plain numbers, so changing this size
// means changing them too.
const Vec2 kSize(710, 400);

// Parses the JSON texts into the shape the map painter reads. path holds one column index per row
// already taken, counted from row 0, and row_offsets one height per row. A text of "null" gives a
// null value, which stands for offsets that were never supplied.
std::shared_ptr<MapState> state(const std::string& rows, int row, int col, const std::string& path,
                                const std::string& offsets = "[0, 72, 144]") {
  auto m = std::make_shared<MapState>();
  m->rows = Value::parse(rows);
  m->active_row = row;
  m->active_col = col;
  m->path = Value::parse(path);
  m->row_offsets = Value::parse(offsets);
  return m;
}

// The overlay's line ends sorted by colour, each pair running from start to end in the order
// drawn.
struct Lines {
  std::vector<std::pair<Vec2, Vec2>> red, gold;
};
// Records the overlay through its painter and sorts the lines by colour. A line that is neither
// plain RED nor GOLD at 0.65 alpha fails the test by itself, so callers need to check only the two
// counts and the ends.
Lines overlay(const std::shared_ptr<MapState>& m) {
  const auto r = test::record("map", "", kSize, 0, Palette::GOLD, m);
  Lines out;
  for (const draw::Line* l : r.list.all<draw::Line>()) {
    EXPECT_FLOAT_EQ(l->width, 3);
    if (near_color(l->color, Palette::RED))
      out.red.emplace_back(l->from, l->to);
    else if (near_color(l->color, with_alpha(Palette::GOLD, 0.65f)))
      out.gold.emplace_back(l->from, l->to);
    else
      ADD_FAILURE() << "unexpected colour " << l->color.to_hex();
  }
  // A command that is not a line enters neither list. Comparing the totals therefore fails if the
  // painter starts to emit anything besides lines and transforms.
  EXPECT_EQ(test::drawing_count(r.list), out.red.size() + out.gold.size());
  return out;
}

// Takes expected line ends from map_node_point itself, so the line test settles which nodes are
// joined, while NodePoints checks the positions against worked numbers.
Vec2 pt(const std::shared_ptr<MapState>& m, size_t r, size_t c) {
  return map_node_point(*m, kSize, r, c);
}

// Red joins successive path entries where the earlier node links to the later one. Gold leaves the
// node at col in the row before the active row and follows its links. With row 2, col 2 and path
// [1, 2], red runs from (0,1) to (1,2) and gold from (1,2) to (2,0).
TEST(MapOverlay, LinesThroughARun) {
  struct Case {
    const char* name;
    int row, col;
    const char* path;
    size_t red, gold;
  };
  // Gold depends on col and not on the path: the negative column has a path entry yet draws
  // nothing. In the unlinked case node (0,0) links to columns 0 and 1 but not 2, so the red line
  // is dropped. When finished, the active row lies past the last one and the boss has no links,
  // leaving two red lines.
  const Case cases[] = {
      {"run start", 0, -1, "[]", 0, 0},
      {"after one entry", 1, 1, "[1]", 0, 2},
      {"after two entries", 2, 2, "[1, 2]", 1, 1},
      {"unlinked path entries", 2, 0, "[0, 2]", 0, 1},
      {"path entries not whole numbers", 2, 1, "[1.0, \"1\"]", 0, 1},
      {"negative column", 1, -1, "[1]", 0, 0},
      {"finished", 3, 0, "[1, 2, 0]", 2, 0},
  };
  for (const Case& c : cases) {
    const auto m = state(kMap, c.row, c.col, c.path);
    const Lines l = overlay(m);
    EXPECT_EQ(l.red.size(), c.red) << c.name;
    EXPECT_EQ(l.gold.size(), c.gold) << c.name;
  }
  // The current node on the path: red in, gold out.
  const auto m = state(kMap, 2, 2, "[1, 2]");
  const Lines l = overlay(m);
  ASSERT_EQ(l.red.size(), 1u);
  // The order of the ends matters here: a line starts in the earlier row and ends in the later
  // one.
  EXPECT_TRUE(near(l.red[0].first, pt(m, 0, 1)) && near(l.red[0].second, pt(m, 1, 2)));
  ASSERT_EQ(l.gold.size(), 1u);
  EXPECT_TRUE(near(l.gold[0].first, pt(m, 1, 2)) && near(l.gold[0].second, pt(m, 2, 0)));
}

// A node's x is its fraction of the width, and its y is the height less 56 less the row's offset.
// Row 1 with offset 62 sits at 400 - 56 - 62 = 282.
TEST(MapOverlay, NodePoints) {
  const auto m = state(kMap, 0, -1, "[]", "[0, 62]");  // short: row 2 falls back to 72 r
  EXPECT_TRUE(near(pt(m, 0, 0), {710 * 0.25f, 400 - 56}));
  EXPECT_TRUE(near(pt(m, 1, 2), {710 * 0.8f, 400 - 56 - 62}));
  EXPECT_TRUE(near(pt(m, 2, 0), {355, 400 - 56 - 144}));
  // Without a list of offsets, rows stand 72 apart, so row 1 is at 400 - 56 - 72 = 272.
  const auto none = state(kMap, 0, -1, "[]", "null");
  EXPECT_TRUE(near(pt(none, 1, 0), {142, 400 - 56 - 72}));
  // The fallback works entry by entry: row 1 has a text and gets 72, while row 2 keeps its own 10.
  // The offsets need not rise, so row 2 ends up lower on the canvas than row 1 here.
  const auto odd = state(kMap, 0, -1, "[]", "[0, \"x\", 10]");
  EXPECT_TRUE(near(pt(odd, 1, 0), {142, 400 - 56 - 72}));
  EXPECT_TRUE(near(pt(odd, 2, 0), {355, 400 - 56 - 10}));
}

// Bad data costs only the lines that depend on it; the sound ones must still appear.
TEST(MapOverlay, MalformedMapsDrawWhatIsSoundAndNeverCrash) {
  struct Case {
    const char* name;
    const char* rows;
    int row, col;
    const char* path;
    size_t lines;
  };
  // Of the seven odd links only the final 0 names a real column; 18446744073709551615 is the
  // largest unsigned 64-bit value and would become -1 if narrowed to a signed type. A path that is
  // not a list loses the red lines but keeps the gold one from (1,1). The huge row is the largest
  // 32-bit int, where adding one would overflow; there the gold goes and the red line of path [1,
  // 2] stays.
  const Case cases[] = {
      {"not a list", R"({"a":1})", 1, 0, "[0]", 0},
      {"empty", "[]", 1, 0, "[0]", 0},
      {"rows not lists", R"(["a", 3, null])", 1, 0, "[0]", 0},
      {"node not a record", R"([[5, {"x":0.5,"links":[0]}], [{"x":0.5}]])", 1, 1, "[1]", 1},
      {"links not a list", R"([[{"x":0.5,"links":"0"}], [{"x":0.5}]])", 1, 0, "[0]", 0},
      {"links out of range or odd", R"([[{"x":0.5,"links":[-1, 7, 0.5, "0", null, 18446744073709551615, 0]}],
                                       [{"x":0.5}]])",
       1, 0, "[0]", 1},
      {"x not a number", R"([[{"x":"left","links":[0]}], [{"links":[]}]])", 1, 0, "[0]", 1},
      {"next row missing", R"([[{"x":0.5,"links":[0]}], "gone"])", 1, 0, "[0]", 0},
      {"path not a list", kMap, 2, 1, R"({"0":1})", 1},
      {"huge row", kMap, 2147483647, 2147483647, "[1, 2]", 1},
  };
  for (const Case& c : cases) {
    const auto m = state(c.rows, c.row, c.col, c.path);
    const auto r = test::record("map", "", kSize, 0, Palette::GOLD, m);
    EXPECT_EQ(test::drawing_count(r.list), c.lines) << c.name;
  }
  // A non-record node sits at the middle; a non-number x counts as a half.
  const auto m = state(R"([[5, {"x":"l","links":[0]}], [{"x":0.1}]])", 1, 1, "[1]");
  // Half of 710 is 355 and row 0 stands at 400 - 56 = 344, so the two nodes share one point.
  EXPECT_TRUE(near(pt(m, 0, 0), {355, 344}));
  EXPECT_TRUE(near(pt(m, 0, 1), {355, 344}));
}

// Follows the map data through a real canvas instead of the bare painter: the row_offsets meta
// must reach the picture input, and a new map state must reach the cache key.
TEST(MapOverlay, TheCanvasReadsItsTagAndCachesPerState) {
  InkCanvas c;
  c.setup("map");
  c.set_size(kSize);
  c.set_meta("row_offsets", Value::parse("[0, 10, 20]"));
  c.set_map_state(Value::parse(kMap), 1, 0, Value::parse("[0]"));
  const PictureInput in = c.picture_input();
  ASSERT_TRUE(in.map);
  EXPECT_EQ(in.map->row_offsets, Value::parse("[0, 10, 20]"));
  DrawList first, second;
  Canvas a(first), b(second);
  c.draw(a);
  // The rows stay the same and only the column and path change, which must be enough to give
  // another key. With an equal key the second draw could show the first state's lines.
  c.set_map_state(Value::parse(kMap), 1, 1, Value::parse("[1]"));
  c.draw(b);
  const auto ca = first.all<draw::Cached>(), cb = second.all<draw::Cached>();
  ASSERT_EQ(ca.size(), 1u);
  ASSERT_EQ(cb.size(), 1u);
  EXPECT_EQ(ca[0]->scope, draw::CacheScope::control);
  EXPECT_NE(ca[0]->key, cb[0]->key);
}

// ---- Node icons ----------------------------------------------------------------------------------

TEST(MapNodeIcons, VisitedIsTheTickOnlyWhateverTheType) {
  // An unknown type such as "dragon", or an empty one, still gets its tick once visited, although
  // in the available state it draws nothing.
  for (const char* type : {"combat", "elite", "event", "shop", "rest", "boss", "dragon", ""}) {
    const auto r = test::record("map_node", std::string(type) + "|visited", {34, 34});
    ASSERT_EQ(test::drawing_count(r.list), 1u) << type;
    const auto ticks = r.list.all<draw::Polyline>();
    ASSERT_EQ(ticks.size(), 1u);
    // Transforms are recorded as commands of their own, so these points are in the painter's local
    // coordinates and not in pixels of the 34 by 34 control.
    EXPECT_EQ(ticks[0]->points, (std::vector<Vec2>{{-11, 1}, {-3, 9}, {13, -10}}));
    EXPECT_EQ(ticks[0]->color, Palette::RED);
    EXPECT_FLOAT_EQ(ticks[0]->width, 3.2f);
    EXPECT_FALSE(ticks[0]->closed);
  }
}

// Every colour a picture draws with.
std::vector<Color> colours(const DrawList& list) {
  // Collects distinct colours in the order first met, going through lines, then polylines, arcs
  // and circles, which need not be the order of painting.
  std::vector<Color> out;
  auto add = [&](const Color& c) {
    for (const Color& o : out)
      if (o == c) return;
    out.push_back(c);
  };
  for (const auto* l : list.all<draw::Line>()) add(l->color);
  for (const auto* l : list.all<draw::Polyline>()) add(l->color);
  // Arcs are compared at full alpha, because the campfire's inner flame uses the accent at 0.72
  // and would otherwise count as a second colour.
  for (const auto* l : list.all<draw::Arc>()) add(l->color.with_alpha(1));
  for (const auto* l : list.all<draw::Circle>()) add(l->color);
  return out;
}

TEST(MapNodeIcons, AccentsByTypeAndState) {
  struct Case {
    const char* variant;
    Color accent;
  };
  const Color white(1, 1, 1, 1);
  // State names match exactly, so "Available_hover" keeps the type's accent and does not turn
  // white. A missing or unknown state also leaves the accent alone.
  const Case cases[] = {{"combat|available", Palette::INK},     {"elite|legend", Palette::RED},
                        {"boss|legend", Palette::RED},          {"shop|available", Palette::GOLD},
                        {"shop|available_hover", white},        {"event", Palette::BLUE_GRAY},
                        {"rest|available", Palette::BLUE_GRAY}, {"event|whatever", Palette::BLUE_GRAY},
                        {"boss|available_hover", white},        {"combat|Available_hover", Palette::INK}};
  for (const Case& c : cases) {
    const auto r = test::record("map_node", c.variant, {48, 48});
    // Comparing with a list of one colour also proves that the icon uses no second one.
    EXPECT_EQ(colours(r.list), std::vector<Color>{c.accent}) << c.variant;
  }
  // Types match exactly too: a capital letter or a leading space makes the type unknown, and
  // nothing is drawn.
  for (const char* v : {"dragon|available", "Shop|available", " shop|available", "|available", ""})
    EXPECT_EQ(test::drawing_count(test::record("map_node", v, {48, 48}).list), 0u) << v;
}

TEST(MapNodeIcons, ClosedOnlyWhereTheGlyphIsClosed) {
  struct Case {
    const char* type;
    std::vector<bool> closed;  // per polyline, in order
  };
  // The length of each list fixes the number of polylines as well, one per type. Combat is left
  // out because its swords are separate lines, counted below.
  const Case cases[] = {
      {"elite", {true}}, {"boss", {true}}, {"shop", {false}}, {"rest", {false}}, {"event", {false}}};
  for (const Case& c : cases) {
    const auto r = test::record("map_node", std::string(c.type) + "|available", {48, 48});
    std::vector<bool> got;
    for (const auto* p : r.list.all<draw::Polyline>()) got.push_back(p->closed);
    EXPECT_EQ(got, c.closed) << c.type;
  }
  // The crown and its jewel; the campfire's inner flame at 0.72 of the accent.
  const auto boss = test::record("map_node", "boss|legend", {48, 48});
  EXPECT_EQ(boss.list.all<draw::Polyline>()[0]->points.size(), 7u);
  EXPECT_FLOAT_EQ(boss.list.all<draw::Circle>()[0]->radius, 2);
  const auto rest = test::record("map_node", "rest|available", {48, 48});
  EXPECT_FLOAT_EQ(rest.list.all<draw::Arc>()[0]->color.a, 0.72f);
  // Two crossed swords of four strokes each.
  EXPECT_EQ(test::record("map_node", "combat|available", {48, 48}).list.all<draw::Line>().size(), 8u);
}

}  // namespace
}  // namespace qv

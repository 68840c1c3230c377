// The tower map: floor counts, node types, the fixed lattice, seeding, row offsets, positions and
// the conversion of maps stored with 20-row chapters.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/rng.h"
#include "game/game.h"
#include "game/tower_map.h"

namespace qv {
namespace {

// Checks tower maps against rules worked out again here from the row number. A chapter has 19
// rows, so r % 19 gives a row's place in its chapter, and generated maps are read through
// TowerMapView. game_at fixes difficulty and seed so that a map can be repeated, and a second
// generator replayed beside the first shows how many numbers were drawn. The later tests alter
// maps or build them by hand, with damaged entries or 20-row chapters, to check reading, position
// repair and conversion.
Game game_at(int64_t difficulty, uint64_t seed) {
  Game g;
  g.run.selected_difficulty = difficulty;
  g.shell.rng.seed(seed);
  return g;
}

TEST(TowerFloors, CountsAndSpecialRows) {
  struct Case {
    int64_t difficulty, floors;
  };
  // Three, four and five chapters of 19 rows, tested on both sides of each change: 4 to 5 and 14
  // to 15.
  for (const Case c : {Case{0, 57}, Case{4, 57}, Case{5, 76}, Case{14, 76}, Case{15, 95}}) {
    EXPECT_EQ(tower_floor_count_for_difficulty(c.difficulty), c.floors) << c.difficulty;
  }
  // Rows count from 0, so a boss stands where r % 19 is 18: 18, and 94 = 4 * 19 + 18.
  EXPECT_TRUE(is_boss_row(18));
  EXPECT_TRUE(is_boss_row(94));
  EXPECT_FALSE(is_boss_row(19));
  EXPECT_TRUE(is_pre_boss_rest_row(17));
  EXPECT_TRUE(is_post_boss_rest_row(19));
  // 95 is a multiple of 19 too, but the tallest tower ends at row 94.
  EXPECT_FALSE(is_post_boss_rest_row(95));
}

// Every shape rule over many seeds and the five difficulties that change the floor count.
TEST(TowerGenerator, ShapeTypesAndLinksHoldForEverySeed) {
  for (int64_t difficulty : {0, 4, 5, 14, 15}) {
    for (uint64_t seed = 1; seed <= 1000; ++seed) {
      Game g = game_at(difficulty, seed);
      const Value map = generate_tower_map(g);
      const TowerMapView view(map);
      const int64_t rows = view.row_count();
      ASSERT_EQ(rows, tower_floor_count_for_difficulty(difficulty));
      int bosses = 0;
      // Row 0 has a single node, so the walk starts from column 0.
      std::set<int64_t> reachable = {0};
      for (int64_t r = 0; r < rows; ++r) {
        const int64_t c = r % 19;
        const int64_t n = view.node_count(r);
        // The width grows from 1 to 10 at chapter row 9 and shrinks again to 2 at row 17, before
        // the single boss node: 10 gives 9, since 19 - 10 is smaller than 11.
        ASSERT_EQ(n, c == 18 ? 1 : std::min(c + 1, 19 - c)) << "row " << r;
        ASSERT_LE(n, 10);
        std::set<int64_t> next;
        for (int64_t col = 0; col < n; ++col) {
          const std::string type = view.type(r, col);
          // Floors count from 1, so row 18 is floor 19 and the boss test becomes floor % 19 == 0.
          const int64_t floor = r + 1;
          if (floor % 19 == 0) {
            ASSERT_EQ(type, "boss");
            ++bosses;
          } else if (floor % 19 == 18 || (floor % 19 == 1 && r > 0)) {
            // The floor before a boss and the floor after one. The r > 0 test leaves out the very
            // first floor, which follows no boss.
            ASSERT_EQ(type, "rest") << floor;
          } else {
            ASSERT_NE(type, "boss") << floor;
          }
          const int64_t f = c + 1;
          if (f == 2 || f == 3) {
            ASSERT_NE(type, "elite");
          }
          if (f == 6 || f == 12) {
            ASSERT_NE(type, "shop");
          }
          if (reachable.count(col)) {
            // The view drops links that point outside the next row, so once this set is as large
            // as that row it holds every column of it.
            for (int64_t l : view.links(r, col)) next.insert(l);
          }
        }
        if (r + 1 < rows) {
          // Every node of the next row is reached from row 0.
          ASSERT_EQ(static_cast<int64_t>(next.size()), view.node_count(r + 1)) << "row " << r + 1;
          reachable = next;
        } else {
          // The last row is a boss row with nothing above it to link to.
          ASSERT_TRUE(view.links(r, 0).empty());
        }
      }
      EXPECT_EQ(bosses, rows / 19);
    }
  }
}

TEST(TowerGenerator, LinkShapeAndOuterPositions) {
  Game g = game_at(0, 7);
  const Value map = generate_tower_map(g);
  const TowerMapView view(map);
  // Chapter row 9 has ten nodes; the next row nine.
  ASSERT_EQ(view.node_count(9), 10);
  // Where the next row is narrower, column c links to c - 1 and c as far as they exist: 4 gives 3
  // and 4, but 0 has no left target and 9 no right one.
  EXPECT_EQ(view.links(9, 0), (std::vector<int64_t>{0}));
  EXPECT_EQ(view.links(9, 9), (std::vector<int64_t>{8}));
  EXPECT_EQ(view.links(9, 4), (std::vector<int64_t>{3, 4}));
  // Widening rows link up to c and c + 1.
  EXPECT_EQ(view.links(2, 1), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(view.links(17, 0), (std::vector<int64_t>{0}));
  EXPECT_EQ(view.links(17, 1), (std::vector<int64_t>{0}));
  // A boss links on to the single rest node that opens the next chapter.
  EXPECT_EQ(view.links(18, 0), (std::vector<int64_t>{0}));
  // x is 0.5 plus the distance from the row's middle in steps of 68 / 710. Ten nodes have their
  // middle at 4.5, so column 0 lies 4.5 steps to the left.
  EXPECT_DOUBLE_EQ(view.x(9, 0), 0.5 - 4.5 * 68.0 / 710.0);
  EXPECT_DOUBLE_EQ(view.x(9, 9), 0.5 + 4.5 * 68.0 / 710.0);
  EXPECT_DOUBLE_EQ(view.x(18, 0), 0.5);
}

TEST(TowerGenerator, SeededMapsRepeatAndLeaveTheRunGeneratorAlone) {
  Game a = game_at(0, 11);
  // Seeded differently from `a`, so equal maps can come only from the seed passed in.
  Game b = game_at(0, 99);
  const uint64_t before = a.shell.rng.state();
  EXPECT_EQ(generate_tower_map(a, 424242), generate_tower_map(b, 424242));
  EXPECT_EQ(a.shell.rng.state(), before);
  EXPECT_NE(generate_tower_map(a, 424242), generate_tower_map(a, 424243));
}

// Seed 0 draws from `rng`: 96 bounded draws per chapter, row by row, with each floor's pool size.
TEST(TowerGenerator, UnseededDrawsMatchReplayedPoolDraws) {
  Game g = game_at(0, 5);
  // Copied before the map is generated, so both generators start from the same state.
  Rng replay = g.shell.rng;
  const Value map = generate_tower_map(g);
  int draws = 0;
  const TowerMapView view(map);
  for (int64_t r = 0; r < view.row_count(); ++r) {
    const int64_t f = r % 19 + 1;
    // These rows have a set type and use no draw; counting one here would shift the replay.
    const bool fixed = r == 0 || f == 19 || f == 18 || (f == 1 && r > 0);
    if (fixed) continue;
    // Pool sizes by chapter floor: floors 6 and 12 have 8 entries, 5, 11 and 16 have 7, those
    // below 4 have 7, the rest 10.
    const int64_t size = (f == 6 || f == 12) ? 8 : (f == 5 || f == 11 || f == 16) ? 7 : f < 4 ? 7 : 10;
    for (int64_t col = 0; col < view.node_count(r); ++col) {
      replay.randi_range(0, size - 1);
      ++draws;
    }
  }
  // A chapter has 100 nodes, of which four are fixed: one on its first floor, two on floor 18 and
  // the boss.
  EXPECT_EQ(draws, 96 * 3);
  EXPECT_EQ(g.shell.rng.state(), replay.state());
}

TEST(TowerGenerator, NodeTypePoolsAreTestedInOrder) {
  // The draw index picks the pool entry: replay one draw per pool.
  struct Case {
    int64_t row;
    std::vector<std::string> pool;
  };
  // Repeated entries are weights: on row 5 an elite comes up for 3 of 8 indices. The order matters
  // as well, since the index drawn is compared with the entry at that place.
  const std::vector<Case> cases = {
      {5, {"combat", "combat", "elite", "elite", "elite", "event", "event", "rest"}},
      {4, {"combat", "combat", "event", "rest", "rest", "shop", "shop"}},
      {15, {"combat", "combat", "event", "rest", "rest", "shop", "shop"}},
      {1, {"combat", "combat", "combat", "combat", "event", "event", "shop"}},
      {3, {"combat", "combat", "combat", "combat", "event", "event", "elite", "elite", "shop", "rest"}},
  };
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed < 40; ++seed) {
      Rng a(seed), b(seed);
      const std::string type = random_node_type_with_rng(c.row, a);
      const int64_t i = b.randi_range(0, static_cast<int64_t>(c.pool.size()) - 1);
      ASSERT_EQ(type, c.pool[static_cast<size_t>(i)]) << "row " << c.row;
      // Equal states show that picking a type costs exactly one draw.
      ASSERT_EQ(a.state(), b.state());
    }
  }
  Rng r(3);
  const uint64_t before = r.state();
  // Fixed rows must return before drawing, so the state stays as it was.
  EXPECT_EQ(random_node_type_with_rng(0, r), "combat");
  EXPECT_EQ(random_node_type_with_rng(18, r), "boss");
  EXPECT_EQ(random_node_type_with_rng(17, r), "rest");
  EXPECT_EQ(random_node_type_with_rng(19, r), "rest");
  EXPECT_EQ(r.state(), before);
}

TEST(TowerMapOffsets, RowsStepByParityAndTheListIsARunningSum) {
  Game g = game_at(0, 1);
  const Value map = generate_tower_map(g);
  const auto offsets = map_row_offsets(map);
  ASSERT_EQ(offsets.size(), 57u);
  // 57 rows have 56 steps between them: the two that cross from a boss to the next chapter are 62,
  // the other 54 are 36.
  EXPECT_DOUBLE_EQ(offsets.back(), 54 * 36.0 + 2 * 62.0);
  EXPECT_DOUBLE_EQ(offsets[1], 36.0);
  EXPECT_DOUBLE_EQ(offsets[19] - offsets[18], 62.0);
  for (int64_t r : {0, 1, 18, 19, 56})
    EXPECT_DOUBLE_EQ(map_row_offset(map, r), offsets[static_cast<size_t>(r)]);
}

TEST(TowerMapView, DamagedEntriesAreSkippedNeverIndexed) {
  const Value map = Value::parse(R"([
    [{"type": "combat", "x": 0.5, "links": [0, 1.0, "1", -1, 7, 1]}],
    "not a row",
    [{"type": "elite", "links": [0]}, 3]
  ])");
  const TowerMapView view(map);
  EXPECT_EQ(view.row_count(), 3);
  // A row that is no list still counts as a row, so later rows keep their numbers, but it has no
  // nodes.
  EXPECT_EQ(view.node_count(1), 0);
  EXPECT_TRUE(view.links(0, 0).empty());  // the next row has no nodes
  EXPECT_EQ(view.type(2, 1), "");
  EXPECT_TRUE(view.links(2, 1).empty());
  EXPECT_EQ(view.type(9, 0), "");
  // The next row has columns 0 and 1, so -1 and 7 fall outside. The entries 1.0, "1" and 1 yield a
  // single 1 between them.
  const Value two = Value::parse(R"([[{"links": [0, 1.0, "1", -1, 7, 1]}], [{}, {}]])");
  EXPECT_EQ(TowerMapView(two).links(0, 0), (std::vector<int64_t>{0, 1}));
  EXPECT_EQ(TowerMapView(Value("x")).row_count(), 0);
}

TEST(TowerMapPositions, SanitizerRewritesEveryXAndKeepsLinks) {
  Game g = game_at(0, 1);
  g.run.tower_map = generate_tower_map(g);
  // A wrong x, a link the generator would not make for this node, and a missing x: only the
  // positions may be rewritten.
  g.run.tower_map[9][3]["x"] = 7.0;
  g.run.tower_map[9][3]["links"] = Value::array({5});
  g.run.tower_map[18][0].erase("x");
  sanitize_tower_map_positions(g);
  EXPECT_DOUBLE_EQ(g.run.tower_map[9][3]["x"].get<double>(), 0.5 + (3 - 4.5) * 68.0 / 710.0);
  EXPECT_EQ(g.run.tower_map[9][3]["links"], Value::array({5}));
  EXPECT_DOUBLE_EQ(g.run.tower_map[18][0]["x"].get<double>(), 0.5);
}

// Builds three chapters of 20 rows. Row 0 of each is a one-node entrance; without it the widths
// equal those of a 19-row chapter. With break_entrance row 20 gets a second node and no longer has
// the form of an entrance.
Value old_layout_map(bool break_entrance) {
  Value rows = Value::array();
  for (int r = 0; r < 60; ++r) {
    Value row = Value::array();
    const int c = r % 20;
    const int n = c == 0 || c == 19 ? 1 : std::min(c, 20 - c);
    for (int i = 0; i < std::max(1, n); ++i)
      row.push_back(Value{{"type", c == 19 ? "boss" : "combat"}, {"links", {0}}});
    if (break_entrance && r == 20) row.push_back(Value{{"type", "combat"}});
    rows.push_back(row);
  }
  return rows;
}

TEST(TowerMapMigration, TwentyRowChaptersLoseTheirEntranceRows) {
  Game g;
  g.run.tower_map = old_layout_map(false);
  // Two entrance rows, 0 and 20, lie below row 25, so it becomes row 23.
  g.run.current_row = 25;
  for (int i = 0; i < 25; ++i) g.run.path_taken.push_back(i % 2);
  migrate_map_entrances(g);
  EXPECT_EQ(TowerMapView(g.run.tower_map).row_count(), 57);
  EXPECT_EQ(g.run.current_row, 23);
  ASSERT_EQ(g.run.path_taken.size(), 23u);
  // Rows 0 and 20 were dropped: entries 1..19 and 21..24 stay.
  EXPECT_EQ(g.run.path_taken.front(), 1);
  EXPECT_EQ(g.run.current_col, g.run.path_taken.back());
  EXPECT_EQ(g.run.current_col, 0);  // entry 24

  Game untouched;
  // One chapter whose entrance does not fit is enough to leave the whole map and the current row
  // alone.
  untouched.run.tower_map = old_layout_map(true);
  untouched.run.current_row = 25;
  const Value before = untouched.run.tower_map;
  migrate_map_entrances(untouched);
  EXPECT_EQ(untouched.run.tower_map, before);
  EXPECT_EQ(untouched.run.current_row, 25);

  // A map that already has 19-row chapters must pass through unchanged.
  Game today = game_at(0, 1);
  today.run.tower_map = generate_tower_map(today);
  const Value kept = today.run.tower_map;
  migrate_map_entrances(today);
  EXPECT_EQ(today.run.tower_map, kept);
}

TEST(TowerMapPath, RoundKeyText) {
  EXPECT_EQ(path_taken_text({}), "[]");
  EXPECT_EQ(path_taken_text({0, 1, 1}), "[0, 1, 1]");
}

}  // namespace
}  // namespace qv

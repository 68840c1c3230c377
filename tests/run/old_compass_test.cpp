// The old compass: gained, the fights the player can enter next become rest sites, and nothing
// else of the map changes; the rewritten map is what the run save keeps.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/config_file.h"
#include "profile/profile_services.h"
#include "profile/run_save.h"
#include "run/old_compass.h"
#include "run/relic_grant.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// Every relic but the compass is held, so the next grant is the compass.
void hold_all_but_compass(Game& g) {
  g.run.relics.clear();
  for (const auto& [id, row] : GameData::RELICS())
    if (id != "old_compass") g.run.relics.push_back(id);
}

// Walks the run up to `row` (the node just entered), along each node's first link.
void stand_on(Game& g, int64_t row) {
  const TowerMapView view(g.run.tower_map);
  g.run.path_taken = {0};
  for (int64_t r = 1; r <= row; ++r)
    g.run.path_taken.push_back(view.links(r - 1, g.run.path_taken.back()).front());
  g.run.current_col = g.run.path_taken.back();
  g.run.current_row = row + 1;
}

TEST(OldCompass, TurnsTheNextEnterableFightsIntoRests) {
  RunFixture f;
  begin_test_run(f.game, "witch");
  Game& g = f.game;
  const int64_t row = 4;  // the node just entered; the compass acts on row 5
  stand_on(g, row);
  const int64_t next = g.run.current_row;
  const TowerMapView view(g.run.tower_map);
  const std::vector<int64_t> linked = view.links(row, g.run.current_col);
  ASSERT_FALSE(linked.empty());
  // Every node of the next row a fight, one reachable one an event, so both kinds are seen.
  Value& nodes = g.run.tower_map[static_cast<size_t>(next)];
  for (Value& n : nodes) n["type"] = "combat";
  nodes[static_cast<size_t>(linked.front())]["type"] = linked.size() > 1 ? "event" : "elite";
  if (linked.size() > 1) nodes[static_cast<size_t>(linked.back())]["type"] = "elite";
  const Value before = g.run.tower_map;

  hold_all_but_compass(g);
  ASSERT_EQ(grant_random_relic(g), "old_compass");

  for (int64_t r = 0; r < view.row_count(); ++r) {
    for (int64_t c = 0; c < view.node_count(r); ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      const Value& was = before[static_cast<size_t>(r)][static_cast<size_t>(c)];
      const Value& now = g.run.tower_map[static_cast<size_t>(r)][static_cast<size_t>(c)];
      const bool reachable = r == next && std::find(linked.begin(), linked.end(), c) != linked.end();
      const std::string old_type = get_string(was, "type");
      if (reachable && (old_type == "combat" || old_type == "elite")) {
        EXPECT_EQ(get_string(now, "type"), "rest");
        Value same = now;
        same["type"] = old_type;
        EXPECT_EQ(same, was);  // links and position kept
      } else {
        EXPECT_EQ(now, was);
      }
    }
  }
  // An event there is entered as it is.
  if (linked.size() > 1) {
    EXPECT_EQ(view.type(next, linked.front()), "event");
  }
}

TEST(OldCompass, LeavesBossRowsAndTheEndOfTheMapAlone) {
  RunFixture f;
  begin_test_run(f.game, "witch");
  Game& g = f.game;
  const TowerMapView view(g.run.tower_map);
  int64_t boss = -1;
  for (int64_t r = 0; r < view.row_count(); ++r)
    if (is_boss_row(r)) boss = r;
  ASSERT_GT(boss, 0);
  stand_on(g, boss - 1);
  g.run.tower_map[static_cast<size_t>(boss)][0]["type"] = "boss";
  const Value before = g.run.tower_map;
  EXPECT_EQ(apply_old_compass(g), 0);
  EXPECT_EQ(g.run.tower_map, before);
  g.run.current_row = view.row_count();
  EXPECT_EQ(apply_old_compass(g), 0);
  EXPECT_EQ(g.run.tower_map, before);
}

TEST(OldCompass, TheRewrittenMapSurvivesASaveWithNoNewKey) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("quorvale_compass_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "run.cfg").string();
  auto saved_keys = [&] {
    ConfigFile cfg;
    EXPECT_TRUE(cfg.load(path));
    return cfg.get_value("run", "data").size();
  };
  RunFixture f;
  install_profile(f.game);
  f.game.save_paths.run = path;
  begin_test_run(f.game, "witch");
  stand_on(f.game, 2);
  for (Value& n : f.game.run.tower_map[3]) n["type"] = "combat";
  ASSERT_TRUE(f.game.hooks.save_run_game(f.game));
  const size_t keys = saved_keys();

  hold_all_but_compass(f.game);
  ASSERT_EQ(grant_random_relic(f.game), "old_compass");
  ASSERT_TRUE(f.game.hooks.save_run_game(f.game));
  EXPECT_EQ(saved_keys(), keys);

  RunFixture restored;
  install_profile(restored.game);
  restored.game.save_paths.run = path;
  ASSERT_TRUE(restored.game.hooks.load_run_game(restored.game));
  EXPECT_EQ(restored.game.run.tower_map, f.game.run.tower_map);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv

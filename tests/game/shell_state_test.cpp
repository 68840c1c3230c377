// The shell's part of the root object: start values, the build switches, the screen names and the
// run's generator surviving a run reset.
#include <gtest/gtest.h>

#include "game/game.h"
#include "game/screen_id.h"

namespace qv {
namespace {

TEST(RootState, FreshShellAndRngSurvivesARunReset) {
  Game g;
  EXPECT_FALSE(g.shell.game_initialized);
  EXPECT_EQ(g.shell.rendered_screen, "");
  EXPECT_TRUE(g.shell.page_transitions_enabled);
  EXPECT_DOUBLE_EQ(g.shell.steam_presence_elapsed, 0.5);
  EXPECT_EQ(g.shell.controller_device_id, -1);
  EXPECT_EQ(g.shell.controller_family, "xbox");
  ASSERT_EQ(g.shell.tutorial_completed.size(), 7u);
  for (const auto& [k, v] : g.shell.tutorial_completed.items()) EXPECT_EQ(v, false) << k;
  EXPECT_TRUE(g.distribution.PELMAR);
  EXPECT_FALSE(g.distribution.STEAM_ENABLED);
  EXPECT_FALSE(g.distribution.MULTIPLAYER_ENABLED);

  g.shell.rng.seed(7);
  (void)g.shell.rng.randi();
  const uint64_t state = g.shell.rng.state();
  g.run = RunState{};
  EXPECT_EQ(g.shell.rng.state(), state);
}

TEST(RootState, ScreenIdsConvertAtTheBoundary) {
  int count = 0;
  for (int i = 1; i <= SCREEN_ID_COUNT; ++i) {
    const auto id = static_cast<ScreenId>(i);
    EXPECT_EQ(screen_id_from_name(screen_id_name(id)), id);
    ++count;
  }
  EXPECT_EQ(count, 31);
  EXPECT_EQ(screen_id_from_name("no_such_screen"), ScreenId::none);
  EXPECT_EQ(screen_id_from_name(""), ScreenId::none);
  EXPECT_EQ(screen_id_name(ScreenId::none), "");
}

}  // namespace
}  // namespace qv

// The achievement service handing its unlocks to the real Steam service over the in-process
// platform: what the player has unlocked reaches the platform's store once its stats arrive, new
// unlocks follow within a frame, a failed store is sent again when the stats come back, and a build
// without Steam tells the platform nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/config_file.h"
#include "game/game.h"
#include "online/inprocess/inprocess_steam.h"
#include "online/steam_service.h"
#include "profile/achievement_service.h"
#include "profile/profile_fixture.h"
#include "support/headless_driver.h"

namespace qv::test {
namespace {

using Names = std::set<std::string>;

struct PlatformRun : ::testing::Test {
  void SetUp() override {
    dir = fresh_test_dir("achievement_platform");
    path = (dir / "quorvale_achievements.cfg").string();
    // Two unlocks from earlier sessions.
    ConfigFile cfg;
    cfg.set_value("achievements", "version", 1);
    cfg.set_value("achievements", "unlocked",
                  Value{{"NEW_ACHIEVEMENT_1_4", true}, {"NEW_ACHIEVEMENT_2_0", true}});
    ASSERT_TRUE(cfg.save(path));
  }
  void TearDown() override {
    if (achievements) achievements->set_hand_over(nullptr, false);
    std::filesystem::remove_all(dir);
  }
  // Steam's service under the tree, on a member of the in-process platform, and the achievement
  // service handing over to it with end-of-frame work as the program schedules it.
  void start(bool steam_enabled) {
    Distribution d;
    d.STEAM_ENABLED = steam_enabled;
    ProjectSettings settings;
    settings.steam_app_id = 480;
    auto api = net.make_member("me");
    member = api.get();
    steam = driver.root()->add_child(std::make_unique<SteamService>(d, settings, std::move(api)));
    achievements = std::make_unique<AchievementService>(path);
    achievements->set_scheduler(
        [this](std::function<void()> fn) { driver.tree().call_deferred(std::move(fn)); });
    achievements->set_hand_over(steam, steam_enabled);
    achievements->start_local_tracking();
  }
  Names stored() const { return {member->achievements().begin(), member->achievements().end()}; }

  std::filesystem::path dir;
  std::string path;
  HeadlessDriver driver;
  InProcessSteamNetwork net{11};
  InProcessSteamApi* member = nullptr;
  SteamService* steam = nullptr;
  std::unique_ptr<AchievementService> achievements;
};

TEST_F(PlatformRun, EarlierAndNewUnlocksReachThePlatformOnceItsStatsArrive) {
  start(true);
  ASSERT_TRUE(steam->initialized());
  EXPECT_FALSE(steam->stats_ready());
  driver.step();  // the full sync at the end of the frame, and the stats' answer
  driver.step();
  ASSERT_TRUE(steam->stats_ready());
  EXPECT_EQ(stored(), (Names{"NEW_ACHIEVEMENT_1_4", "NEW_ACHIEVEMENT_2_0"}));
  EXPECT_TRUE(steam->pending_achievements.empty());

  const int stores = member->store_calls();
  achievements->record_run_start("witch", 0);  // the first run started
  EXPECT_TRUE(achievements->is_unlocked(1));
  driver.step();
  EXPECT_EQ(stored(), (Names{"NEW_ACHIEVEMENT_1_0", "NEW_ACHIEVEMENT_1_4", "NEW_ACHIEVEMENT_2_0"}));
  EXPECT_EQ(member->store_calls(), stores + 1);
  // An unlock already held hands nothing over again.
  achievements->record_run_start("witch", 0);
  driver.pump(2);
  EXPECT_EQ(member->store_calls(), stores + 1);
}

TEST_F(PlatformRun, AFailedStoreIsSentAgainWhenTheStatsComeBack) {
  start(true);
  driver.pump(2);
  member->faults.stats_stored_result = 2;  // the platform's store fails for a while
  achievements->record_run_start("witch", 0);
  driver.pump(2);
  EXPECT_EQ(stored().count("NEW_ACHIEVEMENT_1_0"), 0u);
  EXPECT_EQ(steam->pending_achievements, std::vector<std::string>{"NEW_ACHIEVEMENT_1_0"});

  member->faults.stats_stored_result = RESULT_OK;
  member->raise(UserStatsReceived{480, 2, 0});  // the stats lost...
  driver.step();
  EXPECT_FALSE(steam->stats_ready());
  member->raise(UserStatsReceived{480, RESULT_OK, 0});  // ...and received again
  driver.pump(2);
  EXPECT_EQ(stored().count("NEW_ACHIEVEMENT_1_0"), 1u);
  EXPECT_TRUE(steam->pending_achievements.empty());
}

TEST_F(PlatformRun, WithoutSteamThePlatformHearsNothing) {
  start(false);
  driver.pump(2);
  achievements->record_run_start("witch", 0);
  driver.pump(2);
  EXPECT_TRUE(achievements->is_unlocked(1));
  EXPECT_TRUE(stored().empty());
  EXPECT_TRUE(steam->pending_achievements.empty());
  EXPECT_EQ(member->store_calls(), 0);
}

}  // namespace
}  // namespace qv::test

// The Steam service: start-up, the pump under the pause, rich presence with its back-off, and the
// achievement queue.
#include <gtest/gtest.h>

#include <memory>

#include "game/game.h"
#include "online/inprocess/inprocess_steam.h"
#include "online/steam_api_offline.h"
#include "online/steam_rich_presence.h"
#include "online/steam_service.h"
#include "support/headless_driver.h"

namespace qv::test {
namespace {

// Runs SteamService against an in-process Steam network, on a headless driver whose frames and
// clock the tests move by hand. make() puts a service in the driver's tree and keeps a raw pointer
// to its API object, through which a test sets faults and counts calls. The answer to an
// achievement store comes in with a driver frame, so the queue tests call, step, then look at the
// pending and in-flight lists. The presence builder is tested apart, on a bare Game.
struct SteamFixture : ::testing::Test {
  SteamService* make(bool enabled = true, int64_t app_id = 480) {
    Distribution d;
    d.STEAM_ENABLED = enabled;
    ProjectSettings s;
    s.steam_app_id = app_id;
    auto api = net.make_member("me");
    // Taken before the move below: the service then owns the object, so the pointer is good only
    // while that service lives.
    member = api.get();
    // Entering the tree also starts the service: the pump test finds it initialized without
    // calling initialize() itself.
    return driver.root()->add_child(std::make_unique<SteamService>(d, s, std::move(api)));
  }
  HeadlessDriver driver;
  InProcessSteamNetwork net{3};
  InProcessSteamApi* member = nullptr;
};

TEST_F(SteamFixture, StartUpOutcomes) {
  Distribution on;
  on.STEAM_ENABLED = true;
  struct Case {
    bool enabled;
    int64_t app_id;
    bool offline;
    bool ok;
    std::string message;
    int signals;
  };
  // Each failing row trips one check alone: the disabled row has a good AppID, and the offline row
  // is enabled with one. Only the disabled row ends without a signal.
  const Case cases[] = {
      {false, 480, false, false, "Steam is disabled for this distribution.", 0},
      {true, 0, false, false, "Steam AppID is not configured.", 1},
      {true, 480, true, false, "Steam is not running.", 1},
      {true, 480, false, true, "Steam initialized for AppID 480.", 1},
  };
  for (const Case& c : cases) {
    Distribution d;
    d.STEAM_ENABLED = c.enabled;
    ProjectSettings s;
    s.steam_app_id = c.app_id;
    std::unique_ptr<SteamApi> api;
    if (c.offline) {
      api = std::make_unique<OfflineSteamApi>();
    } else {
      api = net.make_member("m");
    }
    // Built outside the tree so that the listener is connected before initialize() runs; through
    // make() the start-up would already be over.
    SteamService service(d, s, std::move(api));
    int signals = 0;
    service.initialization_completed.connect([&](bool, std::string) { ++signals; });
    EXPECT_EQ(service.initialize(), c.ok);
    EXPECT_EQ(service.initialization_message(), c.message);
    EXPECT_EQ(signals, c.signals);
    // A failure is final: no retry, no second signal.
    EXPECT_EQ(service.initialize(), c.ok);
    // This holds for the success row too: the second call returns true again and the count stays
    // at 1.
    EXPECT_EQ(signals, c.signals);
  }
}

TEST_F(SteamFixture, PumpStopsWhilePausedAndDeliversAfter) {
  SteamService* s = make();
  ASSERT_TRUE(s->initialized());
  driver.step();  // the stats arrive
  EXPECT_TRUE(s->stats_ready());
  driver.tree().set_paused(true);
  s->queue_achievement("FIRST_WIN");
  // The stats are ready, so the store goes out at once even under the pause; only its answer needs
  // the pump.
  EXPECT_EQ(member->store_calls(), 1);
  int uploaded = 0;
  s->achievement_uploaded.connect([&](std::string) { ++uploaded; });
  driver.pump(5);
  EXPECT_EQ(uploaded, 0);
  EXPECT_EQ(s->inflight_achievements.size(), 1u);
  driver.tree().set_paused(false);
  driver.step();
  EXPECT_EQ(uploaded, 1);
  EXPECT_TRUE(s->inflight_achievements.empty());
}

TEST_F(SteamFixture, AchievementQueue) {
  SteamService* s = make();
  // This makes the store's answer a failure, after the call itself was accepted.
  // refuse_achievements below instead turns away a single id before the store.
  member->faults.stats_stored_result = 2;
  s->queue_achievement("A");
  // A repeated id is not queued twice: the list stays A, B.
  s->queue_achievement("A");
  s->queue_achievement("B");
  EXPECT_EQ(s->pending_achievements, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(member->store_calls(), 0);  // stats not ready yet
  driver.step();
  EXPECT_EQ(member->store_calls(), 1);  // one store for both
  EXPECT_EQ(s->inflight_achievements, (std::vector<std::string>{"A", "B"}));
  driver.step();  // the store's answer
  // The failed store returns them; a refusal waits for the next trigger.
  EXPECT_EQ(s->pending_achievements, (std::vector<std::string>{"A", "B"}));
  member->faults.stats_stored_result = RESULT_OK;
  member->faults.refuse_achievements = {"B"};
  int failed = 0;
  s->achievement_upload_failed.connect([&](std::string) { ++failed; });
  // C is the trigger that retries the whole list. A, B and C are tried, B is refused and goes back
  // to pending, and A and C are in flight. The failure signal comes inside this call, with no
  // frame between.
  s->queue_achievement("C");
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(s->inflight_achievements, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(s->pending_achievements, (std::vector<std::string>{"B"}));
  EXPECT_FALSE(s->queue_achievement(""));
}

TEST_F(SteamFixture, RichPresenceSendsChangesAndBacksOff) {
  SteamService* s = make();
  std::map<std::string, std::string> values = {
      {"activity", "map"}, {"hero", "witch"}, {"steam_display", "#Status_Run"}};
  ASSERT_TRUE(s->update_rich_presence(values));
  const int calls = member->rich_presence_calls();
  ASSERT_TRUE(s->update_rich_presence(values));
  EXPECT_EQ(member->rich_presence_calls(), calls);  // nothing changed, nothing sent
  values.erase("hero");
  values["activity"] = "combat";
  values["steam_display"] = "#Status_Menu";
  member->faults.refuse_rich_presence = true;
  EXPECT_FALSE(s->update_rich_presence(values));
  // Lifted before the next update, so that its false can come only from the back-off.
  member->faults.refuse_rich_presence = false;
  EXPECT_EQ(member->rich_presence().at("steam_display"), "#Status_Run");  // withheld after a failure
  EXPECT_FALSE(s->update_rich_presence(values));                          // backing off
  // The back-off runs on the driver's clock, so no real time passes here.
  driver.clock().advance_seconds(5.1);
  EXPECT_TRUE(s->update_rich_presence(values));
  // A key missing from the new map is removed on the Steam side, not left at its old value.
  EXPECT_EQ(member->rich_presence().count("hero"), 0u);
  EXPECT_EQ(member->rich_presence().at("steam_display"), "#Status_Menu");
}

TEST(RichPresenceBuild, ScreensAndRunKeys) {
  Game g;
  struct Case {
    ScreenId screen;
    bool run_active;
    std::string context;
    std::string activity;
    bool run_keys;
  };
  // Only the combat screen takes its activity from combat_context: boss gives boss there, while
  // settings ignores it. The two settings rows differ in run_active alone, which decides the run
  // keys.
  const Case cases[] = {
      {ScreenId::main_menu, false, "combat", "menu", false},
      {ScreenId::settings, true, "combat", "settings", true},
      {ScreenId::settings, false, "combat", "settings", false},
      {ScreenId::combat, true, "boss", "boss", true},
      {ScreenId::event_remove, true, "combat", "event", true},
      {ScreenId::studio_splash, false, "combat", "menu", false},
      {ScreenId::multiplayer_lobby, false, "combat", "matchmaking", false},
  };
  for (const Case& c : cases) {
    g.shell.current_screen = c.screen;
    g.run.run_active = c.run_active;
    g.combat.combat_context = c.context;
    // Set in every row, so a missing hero shows that run_active, not an empty character, held it
    // back.
    g.run.selected_character = "witch";
    auto p = SteamRichPresence::build(g, nullptr);
    EXPECT_EQ(p.at("activity"), c.activity) << screen_id_name(c.screen);
    EXPECT_EQ(p.count("hero"), c.run_keys ? 1u : 0u);
    EXPECT_EQ(p.at("steam_display"), c.run_keys ? "#Status_Run" : "#Status_Menu");
    EXPECT_EQ(p.count("steam_player_group"), 0u);
  }
}

}  // namespace
}  // namespace qv::test

/*
 * Checks which upkeep steps a game frame runs, in what order and under what conditions. The
 * fixture replaces the game's hooks with recorders that append to one list, so a test compares
 * that list with the expected sequence. Some tests call process_game_frame directly to choose the
 * elapsed time; others step the driver, where pausing and the deferred freeing of nodes matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/panel.h"
#include "shell/frame_loop.h"
#include "shell_fixture.h"

namespace qv {
namespace {

struct FrameLoop : ::testing::Test {
  test::StartedGame s{false};
  std::vector<std::string> calls;
  void SetUp() override {
    ShellHooks& h = s.game.hooks;
    auto rec = [this](const char* what) { return [this, what](Game&) { calls.emplace_back(what); }; };
    h.update_controller_feedback = rec("feedback");
    h.push_rich_presence = rec("presence");
    h.ensure_card_queue = rec("queue");
    h.update_active_drag_card = rec("drag");
    // Recorded in whole milliseconds, so the order test also sees the elapsed time the watchdog
    // was given.
    h.process_multiplayer_combat_watchdog = [this](Game&, double d) {
      calls.push_back("watchdog " + std::to_string(static_cast<int>(d * 1000)));
    };
    h.update_meta_talent_preview_pointer = rec("forge");
    h.update_controller_navigation = rec("navigate");
    h.ensure_controller_focus = rec("focus");
    calls.clear();
  }
};

TEST_F(FrameLoop, NineStepsInOrder) {
  s.game.shell.current_screen = ScreenId::combat;
  s.game.shell.controller_connected = true;
  process_game_frame(s.game, 0.016);
  // In combat with a controller, seven hooks are called. On the map without one, the queue,
  // navigation and focus calls drop out and the rest keep their order.
  EXPECT_EQ(calls, (std::vector<std::string>{"feedback", "queue", "drag", "watchdog 16", "forge", "navigate",
                                             "focus"}));
  calls.clear();
  s.game.shell.current_screen = ScreenId::map;
  s.game.shell.controller_connected = false;
  // A negative elapsed time reaches the watchdog as 0, so its clock cannot run backwards.
  process_game_frame(s.game, -1.0);
  EXPECT_EQ(calls, (std::vector<std::string>{"feedback", "drag", "watchdog 0", "forge"}));
}

TEST_F(FrameLoop, NothingBeforeInitialisationAndItRunsWhilePaused) {
  s.game.shell.game_initialized = false;
  s.driver.pump(1);
  EXPECT_TRUE(calls.empty());
  s.game.shell.game_initialized = true;
  s.driver.tree().set_paused(true);
  s.driver.pump(1);
  EXPECT_FALSE(calls.empty()) << "the root's upkeep runs while the game is paused";
}

TEST_F(FrameLoop, RichPresenceFirstFrameThenEveryHalfSecond) {
  s.game.distribution.STEAM_ENABLED = true;
  // A full interval already counted, so the very first frame pushes. The push starts the count
  // again: four frames of 0.1 reach 0.4 and stay quiet, and the fifth reaches 0.5 and pushes.
  s.game.shell.steam_presence_elapsed = 0.5;
  auto pushes = [this] { return std::count(calls.begin(), calls.end(), "presence"); };
  process_game_frame(s.game, 0.1);
  EXPECT_EQ(pushes(), 1) << "the timer starts full";
  for (int i = 0; i < 4; ++i) process_game_frame(s.game, 0.1);
  EXPECT_EQ(pushes(), 1);
  process_game_frame(s.game, 0.1);
  EXPECT_EQ(pushes(), 2);
  // Without Steam it only counts.
  s.game.distribution.STEAM_ENABLED = false;
  for (int i = 0; i < 10; ++i) process_game_frame(s.game, 0.1);
  EXPECT_EQ(pushes(), 2);
  // Ten frames of 0.1 after the last push add up to 1.0, past the interval, which shows that the
  // count is not reset while Steam is off.
  EXPECT_NEAR(s.game.shell.steam_presence_elapsed, 1.0, 1e-9);
}

TEST_F(FrameLoop, PopupsFollowTheirSourceAndCloseOnceItIsGone) {
  int placed = 0;
  s.game.hooks.position_card_keyword_help = [&](Game&, Control&) { ++placed; };
  auto* card = s.root()->make_child<Control>("Card");
  auto* popup = s.root()->make_child<Control>("KeywordPopup");
  s.game.screen_refs.card_keyword_popup = popup;
  // The same card is the source of both popups, so freeing it once must close both.
  s.game.screen_refs.card_keyword_source = card;
  auto* preview = s.root()->make_child<Control>("UpgradePreview");
  s.game.screen_refs.upgrade_preview_card = preview;
  s.game.screen_refs.upgrade_preview_source = card;
  s.driver.step();
  EXPECT_EQ(placed, 1);
  // queue_free takes effect at the end of the frame, so the upkeep of the next step still finds
  // the card alive.
  card->queue_free();
  s.driver.step();  // the card goes at the end of this frame
  s.driver.step();  // and the popups close on the next
  EXPECT_EQ(s.game.screen_refs.card_keyword_popup.get(), nullptr);
  EXPECT_EQ(s.game.screen_refs.upgrade_preview_card.get(), nullptr);
  s.driver.step();
  // The references are already empty one step earlier; the nodes themselves are looked up a frame
  // later, once their own deferred freeing has run.
  EXPECT_EQ(s.root()->find_child("KeywordPopup", false), nullptr);
  EXPECT_EQ(s.root()->find_child("UpgradePreview", false), nullptr);
}

}  // namespace
}  // namespace qv

// The run intro and the opening comic on a fake clock: their timing at every animation speed, and
// the late callbacks (tween ends, auto-advances, skip-button hides) that must stay harmless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "front_end/main_menu.h"
#include "front_end/opening_comic.h"
#include "front_end/run_intro.h"
#include "front_end/run_start.h"
#include "front_end_fixture.h"
#include "platform/input_event.h"
#include "render/ink_canvas.h"
#include "shell/page_turn.h"

namespace qv {
namespace {

using test::FrontEndGame;

// Length of one simulated frame, in seconds. The time tolerances below are multiples of it,
// because a callback can only be seen at a frame boundary: 3 * kDelta allows 0.015 s.
constexpr double kDelta = 0.005;
// The margin over the turn is deliberately small: 0.6 s still falls inside the comic's 0.65 s
// fade-in, which one test below relies on.
constexpr double kTurn = 0.6;  // a page turn at speed 1 lasts 0.56 s

// Gives the first ink canvas whose kind matches, or null when no control does. Controls of other
// types fail the cast and are passed over.
InkCanvas* canvas_of_kind(FrontEndGame& f, std::string_view kind) {
  Control* c = f.find([kind](Control* c) {
    auto* ink = c->as<InkCanvas>();
    return ink && ink->kind() == kind;
  });
  return c ? c->as<InkCanvas>() : nullptr;
}

// Frames until `done` holds (at most `limit` seconds); returns the seconds pumped.
double pump_until(FrontEndGame& f, const std::function<bool()>& done, double limit) {
  // The condition is tested before each step, so one that already holds returns 0. Reaching the
  // limit is not reported as a failure; callers must check the returned time or the state
  // afterwards.
  double t = 0;
  while (!done() && t < limit) {
    f.driver.step();
    t += f.driver.delta();
  }
  return t;
}

int count(const std::vector<ScreenId>& screens, ScreenId id) {
  return int(std::count(screens.begin(), screens.end(), id));
}

// Passing true makes the game play its animations. The headless test below default-constructs the
// same fixture, and there the intro is skipped altogether.
struct Intro : ::testing::Test {
  FrontEndGame f{true, kDelta};
  void begin() {
    f.game.run.selected_character = "witch";
    f.game.run.selected_difficulty = 3;
    // Cleared just before the intro starts, so the counts cover this intro alone even when a test
    // calls begin() several times on one game.
    f.screens.clear();
    play_run_intro(f.game);
  }
};

TEST_F(Intro, PicturesMoveOnTheirScheduleWhateverTheSpeed) {
  // One schedule is checked against all three speeds: the intro ignores the animation speed,
  // unlike the comic's pages further down.
  for (double speed : {0.75, 1.0, 1.5}) {
    SCOPED_TRACE(speed);
    f.game.settings.animation_speed = speed;
    begin();
    ASSERT_EQ(f.game.shell.current_screen, ScreenId::run_intro);
    InkCanvas* tower = canvas_of_kind(f, "tower_intro");
    InkCanvas* walker = canvas_of_kind(f, "witch");
    InkCanvas* door = canvas_of_kind(f, "seal");
    ASSERT_TRUE(tower && walker && door);
    // These are the starting values, read before a single frame has been stepped.
    EXPECT_NEAR(tower->get_modulate().a, 0.28f, 1e-4);
    EXPECT_NEAR(door->get_scale().x, 0.72f, 1e-4);
    EXPECT_NEAR(door->get_modulate().a, 0.16f, 1e-4);
    EXPECT_NE(f.find_text("难度3"), nullptr);
    EXPECT_NE(f.find_text("小女巫走入塔门，新的攀登即将开始"), nullptr);

    double t = 0;
    // Steps to an absolute time counted from the start of the intro, not by a duration. The 1e-9
    // slack keeps rounding in the summed frames from adding an extra frame.
    auto to = [&](double when) {
      while (t < when - 1e-9) {
        f.driver.step();
        t += kDelta;
      }
    };
    to(0.275 + kDelta);
    EXPECT_NEAR(tower->get_modulate().a, 0.64f, 0.02f);
    to(1.425 + kDelta);
    EXPECT_NEAR(walker->get_position().x, 337.0f, 3.0f);
    // By now the door has grown from 0.72 to full size and its alpha has risen from 0.16 to 0.34.
    // The two extra frames let the tween land on its end values.
    to(2.52 + 2 * kDelta);
    EXPECT_NEAR(door->get_scale().x, 1.0f, 1e-3);
    EXPECT_NEAR(door->get_modulate().a, 0.34f, 1e-3);
    to(3.0 + 2 * kDelta);
    EXPECT_NEAR(walker->get_scale().x, 0.16f, 1e-3);
    EXPECT_NEAR(walker->get_modulate().a, 0.0f, 1e-3);
    // The walker has already shrunk and faded out, yet the map must wait for the intro's full
    // length.
    EXPECT_EQ(count(f.screens, ScreenId::map), 0);
    const double left = pump_until(
        f, [&] { return count(f.screens, ScreenId::map) > 0; }, 1.0);
    // t is about 3.01 s here, and `left` adds the frames until the map appeared, so the sum is the
    // whole intro, within 0.0125 s.
    EXPECT_NEAR(t + left, RUN_INTRO_SECONDS, 2.5 * kDelta);
    f.driver.pump(10);
    EXPECT_EQ(count(f.screens, ScreenId::map), 1);
  }
}

TEST_F(Intro, SkipShowsTheMapOnceAndTheLaterTweenEndDoesNothing) {
  begin();
  f.driver.pump_seconds(1.0);
  f.click(f.find_text("跳过动画"));
  EXPECT_EQ(f.screens.back(), ScreenId::map);
  f.driver.pump_seconds(3.0);
  EXPECT_EQ(count(f.screens, ScreenId::map), 1);
  finish_run_intro(f.game);  // off the intro: nothing
  EXPECT_EQ(count(f.screens, ScreenId::map), 1);
}

TEST_F(Intro, AStaleFinishDoesNothing) {
  begin();
  // The generation tells one playing of the intro from another. A finish carrying the previous
  // number is ignored, and the same call with the current number goes through.
  finish_run_intro(f.game, f.game.screens.run_intro_generation - 1);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::run_intro);
  finish_run_intro(f.game, f.game.screens.run_intro_generation);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
}

TEST(IntroHeadless, RunStartGoesStraightToTheMap) {
  FrontEndGame f;
  start_run_with_character(f.game, "witch");
  // Comparing the whole list also shows that the intro screen was never entered on the way.
  EXPECT_EQ(f.screens, std::vector<ScreenId>{ScreenId::map});
}

struct Comic : ::testing::Test {
  FrontEndGame f{true, kDelta};
  void begin(double speed = 1.0) {
    f.game.settings.animation_speed = speed;
    f.driver.pump_seconds(1.0);  // let the menu's page turn end
    f.screens.clear();
    play_opening_comic(f.game);
    // A fatal assertion in a helper leaves only the helper, so the calling test goes on after a
    // failure here.
    ASSERT_EQ(f.game.shell.current_screen, ScreenId::opening_comic);
  }
  // Past the page turn from the menu, which holds navigation input back while it plays.
  void past_turn() {
    // Long enough at speed 1 only. The test that runs at other speeds waits on
    // page_navigation_blocked instead.
    f.driver.pump_seconds(kTurn);
    ASSERT_FALSE(page_navigation_blocked(f.game));
  }
  int64_t page() const { return f.game.screens.opening_comic_page; }
  Control* skip() { return f.game.screen_refs.opening_comic_skip_button.get(); }
  // The button is looked up afresh on every call because each page builds its own. A missing
  // button counts as hidden.
  bool skip_visible() { return skip() && skip()->is_visible(); }
  void click_page() { f.click_at(Vec2(400, 300)); }
};

TEST_F(Comic, PagesTurnByThemselvesAtTheSpeedsPace) {
  // Page time is inversely proportional to speed: 0.75 * 10.04 and 1.5 * 5.02 both give the 7.53 s
  // of speed 1.
  const std::pair<double, double> cases[] = {{0.75, 10.04}, {1.0, 7.53}, {1.5, 5.02}};
  for (auto [speed, seconds] : cases) {
    SCOPED_TRACE(speed);
    EXPECT_NEAR(opening_comic_page_seconds(speed), seconds, 0.005);
    FrontEndGame g{true, kDelta};
    g.game.settings.animation_speed = speed;
    g.driver.pump_seconds(1.0);
    play_opening_comic(g.game);
    const double t = pump_until(
        g, [&] { return g.game.screens.opening_comic_page == 1; }, 12.0);
    EXPECT_NEAR(t, seconds, 3 * kDelta);
  }
}

TEST_F(Comic, TheWholeComicLastsSevenPagesThenTheHub) {
  begin();
  const double t = pump_until(
      f, [&] { return f.game.shell.current_screen == ScreenId::game_hub; }, 60.0);
  // Seven pages of 7.53 s make 52.71 s, with three frames of tolerance for each page.
  EXPECT_NEAR(t, 52.71, 7 * 3 * kDelta);
  EXPECT_TRUE(f.game.settings.opening_comic_seen);
  EXPECT_EQ(f.settings_saved, 1);
  EXPECT_EQ(count(f.screens, ScreenId::game_hub), 1);
}

TEST_F(Comic, AnAdvanceDuringTheFadeInMakesThatPagesAutoAdvanceStale) {
  begin();
  past_turn();  // still within the 0.65 s fade-in
  f.key(key::right);
  EXPECT_EQ(page(), 1);
  EXPECT_NE(f.find_text("02 / 07"), nullptr);
  // This brings the comic to about 7.63 s, past page 0's 7.53 s, while page 1 is only 7.03 s old.
  // A page turn in this span could only come from page 0's leftover timer.
  f.driver.pump_seconds(7.53 - kTurn + 0.1);  // page 0's hold would have ended here
  EXPECT_EQ(page(), 1);
  f.key(key::space);
  EXPECT_EQ(page(), 2);
  f.input()->dispatch(InputEvent::make_key(key::enter, true, /*echo=*/true));
  EXPECT_EQ(page(), 2) << "a key repeat does not turn the page";
  click_page();
  EXPECT_EQ(page(), 2) << "a click never turns the page";
}

TEST_F(Comic, RightOnTheLastPageCompletes) {
  begin();
  past_turn();
  // Pages count from 0, so six presses reach page 6, labelled 07, and the seventh press ends the
  // comic.
  for (int i = 0; i < 6; ++i) f.key(key::right);
  EXPECT_EQ(page(), 6);
  EXPECT_NE(f.find_text("07 / 07"), nullptr);
  f.key(key::right);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::game_hub);
  EXPECT_TRUE(f.game.settings.opening_comic_seen);
}

TEST_F(Comic, TheSkipButtonShowsThreeSecondsUnextendedAtEverySpeed) {
  for (double speed : {0.75, 1.5}) {
    SCOPED_TRACE(speed);
    FrontEndGame g{true, kDelta};
    g.game.settings.animation_speed = speed;
    g.driver.pump_seconds(1.0);
    play_opening_comic(g.game);
    pump_until(
        g, [&] { return !page_navigation_blocked(g.game); }, 2.0);
    auto visible = [&] {
      Control* b = g.game.screen_refs.opening_comic_skip_button.get();
      return b && b->is_visible();
    };
    EXPECT_FALSE(visible());
    g.click_at(Vec2(400, 300));
    EXPECT_TRUE(visible());
    g.driver.pump_seconds(1.0);
    g.click_at(Vec2(400, 300));  // consumed, not extended
    const double left = pump_until(
        g, [&] { return !visible(); }, 5.0);
    // The second click came after 1 s, so about 2 s should remain. Had it restarted the timer, the
    // sum would be 4 s instead of 3.
    EXPECT_NEAR(1.0 + left, OPENING_COMIC_SKIP_VISIBLE_SECONDS, 2 * kDelta);
    g.click_at(Vec2(400, 300));
    EXPECT_TRUE(visible()) << "a fresh reveal after it hid";
    const double fresh = pump_until(
        g, [&] { return !visible(); }, 5.0);
    EXPECT_NEAR(fresh, OPENING_COMIC_SKIP_VISIBLE_SECONDS, 2 * kDelta);
  }
}

TEST_F(Comic, ARevealedButtonSurvivesAPageChangeAndHidesOnTime) {
  begin();
  past_turn();
  click_page();
  f.driver.pump_seconds(1.0);
  f.key(key::right);
  EXPECT_EQ(page(), 1);
  EXPECT_TRUE(skip_visible()) << "the next page builds its button visible";
  const double left = pump_until(
      f, [&] { return !skip_visible(); }, 5.0);
  // The hide timer runs on from the click across the page change: 1 s on page 0 and about 2 s on
  // page 1.
  EXPECT_NEAR(1.0 + left, 3.0, 2 * kDelta);
  // When the hidden button's text is not found, the click goes to the button reference itself.
  f.click(f.find_text("跳过序章") ? f.find_text("跳过序章") : skip());
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::opening_comic) << "a hidden button cannot be pressed";
  click_page();
  f.click(skip());
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::game_hub);
  EXPECT_FALSE(f.game.screens.opening_comic_skip_revealed);
}

TEST_F(Comic, EscapeDuringTheOpeningTurnCompletes) {
  f.driver.pump_seconds(1.0);
  f.game.settings.opening_comic_seen = false;
  start_game_from_main_menu(f.game);
  ASSERT_EQ(f.game.shell.current_screen, ScreenId::opening_comic);
  f.driver.step();
  EXPECT_TRUE(page_navigation_blocked(f.game)) << "the page turn from the menu is still playing";
  // Escape gets through while the turn still blocks navigation, so a player can leave the comic at
  // once.
  f.key(key::escape);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::game_hub);
  EXPECT_TRUE(f.game.settings.opening_comic_seen);
}

TEST_F(Comic, AnotherScreenReplacingTheComicLeavesEveryCallbackHarmless) {
  begin();
  past_turn();
  click_page();
  f.key(key::right);
  f.show(ScreenId::settings);
  f.screens.clear();
  // Twelve seconds outlast both a page's 7.53 s and the button's 3 s, so whatever timer was still
  // pending would have fired by now.
  f.driver.pump_seconds(12.0);
  EXPECT_TRUE(f.screens.empty());
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::settings);
  // Being replaced is not completing: the flag stays false, which is why the next start plays the
  // comic again.
  EXPECT_FALSE(f.game.settings.opening_comic_seen);
  EXPECT_EQ(f.game.screens.opening_comic_tween, nullptr);
  // The next start plays it again from the first page.
  f.show(ScreenId::main_menu);
  // The menu's own turn has to end first, since starting the game during a turn is ignored.
  f.driver.pump_seconds(1.0);
  start_game_from_main_menu(f.game);
  EXPECT_EQ(page(), 0);
  EXPECT_FALSE(skip_visible());
}

TEST_F(Comic, AnIndexOutsideThePagesCompletes) {
  begin();
  // Valid pages are 0 to 6, so these are one below, one above and one far outside.
  for (int64_t bad : {-1, 7, 99}) {
    // Reset each round because from the second index on the hub is already showing, and the flag
    // is then what proves completion.
    f.game.settings.opening_comic_seen = false;
    f.game.screens.opening_comic_page = bad;
    render_opening_comic_page(f.game);
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::game_hub) << bad;
    EXPECT_TRUE(f.game.settings.opening_comic_seen);
  }
}

}  // namespace
}  // namespace qv

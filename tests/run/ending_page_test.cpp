// The ending: what it records before the page, the unlock line, the defeat's floor, the run save
// gone for good, and the buttons by mode.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "combat/combat_outcome.h"
#include "platform/controls/button.h"
#include "profile/profile_services.h"
#include "profile/run_save.h"
#include "run/ending_page.h"
#include "shell/screens.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// The line depends on two numbers: the run's difficulty and the highest one unlocked so far.
// Winning 14 with 14 as the highest gives 15; winning 15 gives 0 because the ladder ends there,
// winning 3 with 5 open gives 0, and so does losing 5 at 5.
TEST(EndingPage, UnlockLineOnlyAtTheHighestLevelBelowFifteen) {
  struct Case {
    int64_t difficulty;
    int64_t highest;
    bool victory;
    int64_t unlocked;  // 0: no line
  };
  const Case cases[] = {
      {0, 0, true, 1}, {14, 14, true, 15}, {15, 15, true, 0}, {3, 5, true, 0}, {5, 5, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.difficulty) + "/" + std::to_string(c.highest) +
                 (c.victory ? " won" : " lost"));
    // A fresh fixture for each row, since the check for exactly one finished run below would fail
    // if rows shared the recorded list.
    RunFixture f;
    begin_test_run(f.game, "witch", "", c.difficulty);
    f.game.profile.highest_unlocked_difficulty = c.highest;
    // An earlier unlock of this process is not shown by a defeat.
    f.game.profile.newly_unlocked_difficulty = 4;
    f.game.run.current_row = 57;
    render_ending(f.game, c.victory);
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::ending);
    EXPECT_EQ(f.game.profile.newly_unlocked_difficulty, c.unlocked);
    // Searched without its number, so a leftover "4" would be found as well in the rows that
    // expect no line.
    Control* line = f.find_text("已解锁难度");
    ASSERT_EQ(line != nullptr, c.unlocked > 0);
    if (line) {
      EXPECT_NE(f.find_text("已解锁难度" + std::to_string(c.unlocked)), nullptr);
    }
    // Stops the row here if nothing was recorded, because the next checks read element 0.
    ASSERT_EQ(f.services.runs_finished.size(), 1u);
    EXPECT_EQ(f.services.runs_finished[0].victory, c.victory);
    EXPECT_EQ(f.services.runs_finished[0].difficulty, c.difficulty);
    // The default of false lets a defeat pass whether the key is missing or stored as false.
    EXPECT_EQ(f.game.profile.character_unlock_progress.value("final_boss_defeated", false), c.victory);
    EXPECT_FALSE(f.game.run.run_active);
    EXPECT_EQ(f.game.run.ending_victory, c.victory);
  }
}

TEST(EndingPage, ADefeatNamesTheFloor) {
  RunFixture f;
  begin_test_run(f.game, "swordsman");
  f.game.run.current_row = 23;
  f.game.run.battles_won = 12;
  f.game.run.elites_won = 2;
  f.game.run.cards_played = 140;
  render_ending(f.game, false);
  EXPECT_NE(f.find_text("墨迹中断"), nullptr);
  EXPECT_NE(f.find_text("这一次攀登停在了第 23 层"), nullptr);
  EXPECT_NE(f.find_text("战斗胜利  12    精英击破  2    打出卡牌  140"), nullptr);
  // Read after the page is drawn, so the ending must leave the deck in the run and print its size.
  const std::string deck_line = "最终牌组  " + std::to_string(f.game.run.deck.size()) + "    收集印记  0";
  EXPECT_NE(f.find_text(deck_line), nullptr);
}

TEST(EndingPage, TheRunSaveIsGoneAndStaysGone) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("quorvale_ending_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  RunFixture f;
  install_profile(f.game);
  f.game.save_paths.run = (dir / "run.cfg").string();
  begin_test_run(f.game, "witch");
  // These two asserts prove a save existed first; without them the missing file below would prove
  // nothing.
  ASSERT_TRUE(f.game.hooks.save_run_game(f.game));
  ASSERT_TRUE(has_save_game(f.game));
  render_ending(f.game, false);
  EXPECT_FALSE(std::filesystem::exists(f.game.save_paths.run));
  // Quitting on the page saves nothing either.
  EXPECT_FALSE(f.game.hooks.save_run_game(f.game));
  // Asked again after the refused save, so a refusal that still wrote a file would be caught.
  EXPECT_FALSE(has_save_game(f.game));
  std::filesystem::remove_all(dir);
}

TEST(EndingPage, ButtonsByMode) {
  struct Case {
    bool coop;
    bool victory;
    std::vector<std::string> buttons;
    Color first_accent;
  };
  const Case cases[] = {
      {false, true, {"再次攀登", "返回主菜单"}, Palette::RED},
      {false, false, {"再次攀登", "返回主菜单"}, Palette::INK},
      {true, true, {"离开队伍"}, Palette::BLUE_GRAY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coop) + std::to_string(c.victory));
    RunFixture f;
    begin_test_run(f.game, "witch");
    std::vector<std::string> progress;
    // Replaces the hook with a recorder of the screen name alone, so the later comparison shows
    // both how often progress was sent and for which screen.
    f.game.hooks.update_progress = [&](Game&, const std::string&, int64_t, int64_t, int64_t,
                                       std::string_view screen, int64_t, bool,
                                       bool) { progress.emplace_back(screen); };
    if (c.coop) f.game.run.game_mode = "multiplayer";
    render_ending(f.game, c.victory);
    f.step();
    std::vector<std::string> texts;
    Button* first = nullptr;
    for (Button* b : f.all<Button>()) {
      // Buttons without text are left out; the rest keep their order, so the list comparison also
      // fixes which button comes first.
      if (b->get_text().empty()) continue;
      if (!first) first = b;
      texts.push_back(b->get_text());
    }
    EXPECT_EQ(texts, c.buttons);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_theme_color("font_color"), c.first_accent);
    // Co-op reports the ending exactly once, while a single run reports nothing.
    EXPECT_EQ(progress, c.coop ? std::vector<std::string>{"ending"} : std::vector<std::string>{});
    if (c.coop) {
      // Leaving the party must reset the mode to single as well as change the screen.
      f.click(first);
      EXPECT_EQ(f.game.run.game_mode, "single");
      EXPECT_FALSE(f.game.run.run_active);
      EXPECT_EQ(f.game.shell.current_screen, ScreenId::game_hub);
    }
  }
}

}  // namespace
}  // namespace qv

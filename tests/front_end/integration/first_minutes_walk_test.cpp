// A newcomer's first minutes, played on the real program as a player plays them, in a window on the
// suite's X server: the settings (a window size and the music), the opening comic, the hub and its
// tour, the tower, character select, difficulty select, the starting buff and its redraw, the run
// intro and the map; then the window closed, the settings file read, and a second start on the
// same folder that goes straight to the hub. Input goes through XTest only; every step waits for
// the game's log lines and is photographed (render_out/first_minutes_walk/).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/config_file.h"
#include "core/files.h"
#include "core/value.h"
#include "front_end/integration/program_walk.h"
#include "shell/tutorial.h"
#include "support/consent_file.h"
#include "support/own_x_server.h"

namespace qv {
namespace {

using test::OwnXServer;
using test::ProgramWalk;

// The tour's two buttons at the foot of a step's panel.
Vec2 tour_next(const TutorialStep& step) {
  const Rect2& p = step.panel;
  return Vec2(p.position.x + p.size.x - 126 + 54, p.position.y + p.size.y - 48 + 20);
}
Vec2 tour_skip(const TutorialStep& step) {
  const Rect2& p = step.panel;
  return Vec2(p.position.x + p.size.x - 250 + 58, p.position.y + p.size.y - 48 + 20);
}

// Clicks a context's tour through "下一步" to "完成", photographing its last step.
void complete_tour(ProgramWalk& g, const char* context) {
  const auto& steps = tutorial_steps(context);
  ASSERT_FALSE(steps.empty()) << context;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i + 1 == steps.size()) g.shot(std::string(context) + "_tour_last_step");
    const Vec2 at = tour_next(steps[i]);
    g.click(at.x, at.y);
    g.settle(350);
  }
}

// The option list's row `index` (the popup opens under the list at `list`, rows of a 17 pt font).
Vec2 option_row(const Rect2& list, int index) {
  const float row = 17 * 1.45f + 10;
  return Vec2(list.position.x + list.size.x / 2,
              list.end().y + 2 + 6 + row * (static_cast<float>(index) + 0.5f));
}

TEST(FirstMinutesWalk, FromTheSplashToTheMapAndBackToTheHubOnASecondStart) {
  if (!OwnXServer::available()) GTEST_SKIP() << "no X server (Xvfb not installed?)";
  if (!test::have_tool("xdotool") || !test::have_tool("import"))
    GTEST_SKIP() << "xdotool and imagemagick are needed";

  test::WalkFolder data("quorvale_first_minutes");
  // The consent dialog has tests of its own; this walk begins where an accepted policy leaves off.
  test::write_valid_consent(data.path);
  ProgramWalk g("first_minutes_walk", data.path);
  ASSERT_TRUE(g.start(QV_PROGRAM));

  // 1. The splash, skipped.
  ASSERT_TRUE(g.wait_for("screen: studio_splash")) << g.text;
  ASSERT_TRUE(g.wait_for("first frame presented")) << g.text;
  ASSERT_TRUE(g.find_window()) << "no window of the game";
  g.settle(600);  // the logo fades in
  EXPECT_EQ(g.geometry.width, 1280);
  EXPECT_EQ(g.geometry.height, 720);
  g.shot("splash");
  ASSERT_TRUE(g.go(
      "main_menu", [&] { g.key("space"); }, false))
      << g.text;
  g.settle(500);
  g.shot("main_menu");

  // 2. Settings: a larger window, quieter music, back.
  ASSERT_TRUE(g.go("settings", [&] { g.click(950, 395); })) << g.text;
  g.shot("settings");
  const Rect2 sizes(Vec2(650, 169), Vec2(260, 42));
  g.click(sizes.center().x, sizes.center().y);
  g.settle(400);
  g.shot("settings_sizes_open");
  // On a 1920x1080 screen: 1024x576, 1280x720, 1366x768, 1600x900, 1920x1080.
  const Vec2 row = option_row(sizes, 3);
  g.click(row.x, row.y);
  g.settle(800);
  const test::WindowGeometry resized = g.read_geometry();
  EXPECT_EQ(resized.width, 1600);
  EXPECT_EQ(resized.height, 900);
  EXPECT_EQ(resized.x, (1920 - 1600) / 2) << "centred";
  EXPECT_EQ(resized.y, (1080 - 900) / 2) << "centred";
  ASSERT_TRUE(g.map_window());
  g.shot("settings_1600x900");
  g.click(520 + 175 * 0.4f, 332);  // the music slider, near 40 %
  g.settle(300);
  g.shot("settings_music_moved");
  ASSERT_TRUE(g.go("main_menu", [&] { g.click(790, 659); })) << g.text;  // 返回

  // 3. The opening comic: the turn into it, page 0 turning by itself, Right, the skip button.
  const size_t turns = g.count("page turn finished: opening_comic\n");
  g.click(950, 321);  // 开始游戏
  ASSERT_TRUE(g.wait_for("screen: opening_comic\n")) << g.text;
  g.settle(320);
  g.shot("turn_into_comic");
  ASSERT_TRUE(g.wait_for("page turn finished: opening_comic\n", turns + 1, 10)) << g.text;
  g.settle(900);
  g.shot("comic_page_0");
  ASSERT_TRUE(g.wait_for("screen: opening_comic\n", 2, 20)) << "page 0 turns by itself\n" << g.text;
  g.settle(400);
  g.shot("comic_page_1_by_itself");
  ASSERT_TRUE(g.go(
      "opening_comic", [&] { g.key("Right"); }, false))
      << g.text;
  g.settle(300);
  g.shot("comic_page_2");
  ASSERT_TRUE(g.skip_opening_comic("comic_skip_revealed")) << g.text;

  // 4. The hub: its tour, the tower's frame, the tower choice and the new game.
  g.shot("hub_tour");
  complete_tour(g, "game_hub");
  g.move(825, 271);
  g.settle(700);
  g.shot("hub_tower_hovered");
  g.click(825, 271);
  g.settle(400);
  g.shot("tower_choice_no_save");
  g.click(640, 384);  // 开始新游戏
  g.settle(400);
  g.shot("new_game_confirmation");
  ASSERT_TRUE(g.go("character_select", [&] { g.click(670, 443); })) << g.text;  // 确认并开始

  // 5. Character select: the tour skipped, the locked priest, back to the witch, "出战".
  g.shot("character_select_tour");
  const Vec2 skip = tour_skip(tutorial_steps("character_select")[0]);
  g.click(skip.x, skip.y);
  g.settle(400);
  g.shot("character_select_witch");
  ASSERT_TRUE(g.go(
      "character_select", [&] { g.key("Right"); }, false))
      << g.text;
  g.move(640, 670);  // 出战, disabled, with the requirement as its tooltip
  g.settle(1400);
  g.shot("character_select_priest_locked");
  ASSERT_TRUE(g.go(
      "character_select", [&] { g.key("Left"); }, false))
      << g.text;
  g.settle(300);
  ASSERT_TRUE(g.go("difficulty_select", [&] { g.click(640, 670); })) << g.text;

  // 6. Difficulty select: the tour, the locked level 1's tooltip, level 0.
  complete_tour(g, "difficulty_select");
  g.move(640, 104 + 86 + 39);
  g.settle(1400);
  g.shot("difficulty_level_1_locked");
  ASSERT_TRUE(g.go("buff_select", [&] { g.click(640, 104 + 39); })) << g.text;

  // 7. The starting buff: the tour, a signature card's tooltip, one redraw, the middle card.
  complete_tour(g, "buff_select");
  g.move(200, 443);
  g.settle(1400);
  g.shot("buff_select_signature_card");
  ASSERT_TRUE(g.go(
      "buff_select", [&] { g.click(640, 557); }, false))
      << g.text;
  g.move(640, 700);
  g.settle(400);
  g.shot("buff_select_redrawn");

  // 8. The run intro and the map.
  const size_t intros = g.count("screen: run_intro\n");
  g.click(640, 262);
  ASSERT_TRUE(g.wait_for("screen: run_intro\n", intros + 1)) << g.text;
  const auto intro_start = std::chrono::steady_clock::now();
  for (double when : {0.3, 1.5, 2.8}) {
    std::this_thread::sleep_until(intro_start + std::chrono::duration<double>(when));
    char name[32];
    std::snprintf(name, sizeof name, "run_intro_%.1fs", when);
    g.shot(name);
  }
  ASSERT_TRUE(g.wait_for("screen: map\n", 1, 15)) << g.text;
  g.settle(900);
  g.shot("map");
  const size_t started = g.text.find("Run started: character witch, buff '");
  ASSERT_NE(started, std::string::npos) << g.text;
  const std::string line = g.text.substr(started, g.text.find('\n', started) - started);
  EXPECT_NE(line.find("difficulty 0"), std::string::npos) << line;
  EXPECT_EQ(line.find("buff ''"), std::string::npos) << "a buff was chosen: " << line;
  if (!tutorial_steps("map").empty()) complete_tour(g, "map");
  g.shot("map_after_tour");

  // 9. The window closed: a clean exit and the settings on disk.
  EXPECT_EQ(g.close_window(), 0) << g.text;
  EXPECT_EQ(g.text.find("LeakSanitizer"), std::string::npos) << g.text;
  const std::string settings_path = (data.path / "quorvale_settings.cfg").string();
  const std::string file_text = read_file(settings_path).value_or("");
  ASSERT_FALSE(file_text.empty()) << settings_path;
  size_t last = 0;
  for (const char* section :
       {"[controls]", "[display]", "[combat]", "[audio]", "[general]", "[story]", "[tutorial]"}) {
    const size_t at = file_text.find(section);
    ASSERT_NE(at, std::string::npos) << section << "\n" << file_text;
    EXPECT_GE(at, last) << section << " in order\n" << file_text;
    last = at;
  }
  ConfigFile cfg;
  ASSERT_TRUE(cfg.load(settings_path)) << file_text;
  EXPECT_EQ(cfg.get_value("story", "opening_comic_seen"), Value(true)) << file_text;
  for (const char* context : {"game_hub", "character_select", "difficulty_select", "buff_select", "map"})
    EXPECT_EQ(cfg.get_value("tutorial", context), Value(true)) << context << "\n" << file_text;
  const std::optional<IntPair> size = as_int_pair(cfg.get_value("display", "resolution"));
  ASSERT_TRUE(size.has_value()) << file_text;
  EXPECT_EQ(size->x, 1600);
  EXPECT_EQ(size->y, 900);
  const Value volume = cfg.get_value("audio", "music_volume");
  ASSERT_TRUE(volume.is_number_float()) << file_text;
  const double music = volume.get<double>();
  EXPECT_GT(music, 0.25) << file_text;
  EXPECT_LT(music, 0.55) << file_text;

  // 10. A second start on the same folder: the window at the chosen size, the hub at once.
  ProgramWalk again("first_minutes_walk_again", data.path);
  ASSERT_TRUE(again.start(QV_PROGRAM));
  ASSERT_TRUE(again.wait_for("screen: studio_splash")) << again.text;
  ASSERT_TRUE(again.find_window());
  EXPECT_EQ(again.geometry.width, 1600);
  EXPECT_EQ(again.geometry.height, 900);
  ASSERT_TRUE(again.go(
      "main_menu", [&] { again.key("space"); }, false))
      << again.text;
  again.settle(500);
  ASSERT_TRUE(again.go("game_hub", [&] { again.click(950, 321); })) << again.text;
  again.settle(500);
  again.shot("hub_without_tour");
  EXPECT_EQ(again.count("screen: opening_comic"), 0u) << "the comic is not shown again";
  EXPECT_EQ(again.close_window(), 0) << again.text;
}

}  // namespace
}  // namespace qv

// A player's first minute, played on the real program in a window of its own X server: the splash
// skipped, the menu, the opening comic turning by itself, a key, the skip button, the hub and its
// tour, the tower and its two overlays, and run setup. Input goes through XTest (xdotool), each
// step waits for the game's "screen:" log line and is photographed (render_out/front_end_walk/).
#include <gtest/gtest.h>

#include <string>

#include "front_end/integration/program_walk.h"
#include "shell/tutorial.h"
#include "support/consent_file.h"
#include "support/own_x_server.h"

namespace qv {
namespace {

using test::OwnXServer;

TEST(FrontEndWalk, FromTheSplashThroughTheComicAndTheHubToRunSetup) {
  if (!OwnXServer::available()) GTEST_SKIP() << "no X server (Xvfb not installed?)";
  if (!test::have_tool("xdotool") || !test::have_tool("import"))
    GTEST_SKIP() << "xdotool and imagemagick are needed";

  test::WalkFolder data("quorvale_walk");
  // A player who accepted the privacy policy once: the walk starts at the splash.
  test::write_valid_consent(data.path);
  test::ProgramWalk g("front_end_walk", data.path);
  ASSERT_TRUE(g.start(QV_PROGRAM));

  ASSERT_TRUE(g.wait_for("screen: studio_splash")) << g.text;
  ASSERT_TRUE(g.find_window()) << "no window of the game";
  g.shot("splash");
  g.key("space");
  ASSERT_TRUE(g.wait_for("screen: main_menu")) << g.text;
  g.settle();
  g.shot("main_menu");

  g.click(950, 321);  // 开始游戏
  ASSERT_TRUE(g.wait_for("screen: opening_comic")) << g.text;
  g.settle();
  g.shot("comic_page_1");
  // The first page turns by itself after its fade-in and hold.
  ASSERT_TRUE(g.wait_for("screen: opening_comic", 2, 20)) << g.text;
  g.settle(400);
  g.shot("comic_page_2_by_itself");
  g.key("space");
  ASSERT_TRUE(g.wait_for("screen: opening_comic", 3)) << g.text;
  g.settle(400);
  g.shot("comic_page_3");
  ASSERT_TRUE(g.skip_opening_comic("comic_skip_revealed")) << g.text;
  g.settle();
  g.shot("hub_tour");

  // The hub's tour, clicked through to its last button.
  const auto& steps = tutorial_steps("game_hub");
  for (size_t i = 0; i < steps.size(); ++i) {
    const Rect2& p = steps[i].panel;
    g.click(p.position.x + p.size.x - 126 + 54, p.position.y + p.size.y - 48 + 20);
    g.settle(400);
    if (i + 2 == steps.size()) g.shot("hub_tour_last_step");
  }
  g.move(825, 271);  // over the tower
  g.settle(400);
  g.shot("hub_tower_hovered");
  g.click(825, 271);
  g.settle(500);
  g.shot("tower_choice");
  g.click(640, 384);  // 开始新游戏
  g.settle(500);
  g.shot("new_game_confirmation");
  g.click(670, 443);  // 确认并开始
  ASSERT_TRUE(g.wait_for("screen: character_select")) << g.text;
  g.settle();
  g.shot("character_select");

  const int code = g.close_window();
  EXPECT_EQ(code, 0) << g.text;
  EXPECT_EQ(g.text.find("LeakSanitizer"), std::string::npos) << g.text;
}

}  // namespace
}  // namespace qv

// A player's first minute, played on the real program in a window of its own X server: the splash
// skipped, the menu, the opening comic turning by itself, a key, the skip button, the hub and its
// tour, the tower and its two overlays, and run setup. Input goes through XTest (xdotool), each
// step waits for the game's "screen:" log line and is photographed (render_out/front_end_walk/).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/tutorial.h"
#include "support/consent_file.h"
#include "support/own_x_server.h"

extern char** environ;

namespace qv {
namespace {

using test::OwnXServer;

[[maybe_unused]] auto* const kXServer = ::testing::AddGlobalTestEnvironment(new OwnXServer("1920x1080x24"));

// Runs a command, returns its standard output ("" when it failed).
std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  if (pclose(p) != 0) return "";
  return out;
}

bool have(const char* tool) {
  return !run(std::string("command -v ") + tool + " 2>/dev/null").empty();
}

struct Game {
  pid_t pid = -1;
  int out = -1;
  std::string text;
  std::string window;
  float scale = 1, off_x = 0, off_y = 0;
  std::string shots;
  int shot_index = 0;

  bool read_some(int timeout_ms) {
    pollfd p{out, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(out, buf, sizeof buf);
    if (n <= 0) return false;
    text.append(buf, static_cast<size_t>(n));
    return true;
  }
  size_t count(const std::string& needle) const {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
  }
  // Waits until `needle` was logged `times` times.
  bool wait_for(const std::string& needle, size_t times = 1, int seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (count(needle) < times) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
              .count();
      if (left <= 0) return false;
      read_some(static_cast<int>(std::min<long long>(left, 200)));
    }
    return true;
  }
  // Reads what arrives for a while (the page turn after a screen change, an overlay's build).
  void settle(int ms = 900) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) read_some(50);
  }
  bool find_window() {
    for (int i = 0; i < 100 && window.empty(); ++i) {
      std::istringstream ids(
          run("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
      ids >> window;
      if (window.empty()) settle(100);
    }
    if (window.empty()) return false;
    std::istringstream geo(run("xdotool getwindowgeometry --shell " + window));
    float w = 0, h = 0;
    for (std::string line; std::getline(geo, line);) {
      if (line.rfind("WIDTH=", 0) == 0) w = std::stof(line.substr(6));
      if (line.rfind("HEIGHT=", 0) == 0) h = std::stof(line.substr(7));
    }
    if (w <= 0 || h <= 0) return false;
    scale = std::min(w / 1280.0f, h / 720.0f);
    off_x = (w - 1280 * scale) / 2;
    off_y = (h - 720 * scale) / 2;
    run("xdotool windowfocus --sync " + window + " 2>/dev/null");
    return true;
  }
  // A page point (1280x720) in window coordinates.
  std::string at(float x, float y) const {
    return std::to_string(int(off_x + x * scale)) + " " + std::to_string(int(off_y + y * scale));
  }
  void move(float x, float y) { run("xdotool mousemove --window " + window + " " + at(x, y)); }
  void click(float x, float y) {
    move(x, y);
    settle(120);
    run("xdotool click 1");
  }
  void key(const char* name) { run(std::string("xdotool key ") + name); }
  void shot(const std::string& name) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d_", ++shot_index);
    const std::string file = shots + "/" + prefix + name + ".png";
    run("import -window root " + file);
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
  int finish() {
    if (out >= 0) {
      while (read_some(30000)) {
      }
      close(out);
    }
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      usleep(10000);
    }
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
};

TEST(FrontEndWalk, FromTheSplashThroughTheComicAndTheHubToRunSetup) {
  if (!OwnXServer::available()) GTEST_SKIP() << "no X server (Xvfb not installed?)";
  if (!have("xdotool") || !have("import")) GTEST_SKIP() << "xdotool and imagemagick are needed";

  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("quorvale_walk_" + std::to_string(getpid()));
  std::filesystem::create_directories(data);
  setenv("QUORVALE_USER_DIR", data.c_str(), 1);
  // A player who accepted the privacy policy once: the walk starts at the splash.
  test::write_valid_consent(data);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const char* out_root = std::getenv("QV_RENDER_OUT");
  Game g;
  g.shots = std::string(out_root ? out_root : "render_out") + "/front_end_walk";
  std::filesystem::create_directories(g.shots);

  std::string program = QV_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  ASSERT_EQ(posix_spawn(&g.pid, QV_PROGRAM, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  g.out = fds[0];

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
  g.click(400, 300);  // reveals the skip button
  g.settle(400);
  g.shot("comic_skip_revealed");
  g.click(1110, 630);  // 跳过序章
  ASSERT_TRUE(g.wait_for("screen: game_hub")) << g.text;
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

  kill(g.pid, SIGTERM);
  const int code = g.finish();
  EXPECT_EQ(code, 0) << g.text;
  EXPECT_EQ(g.text.find("LeakSanitizer"), std::string::npos) << g.text;
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
}

}  // namespace
}  // namespace qv

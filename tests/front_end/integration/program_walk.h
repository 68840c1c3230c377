#pragma once
// The real program driven as a player drives it, for the walks of this suite: started on the
// suite's X server with its output read back, its window found and mapped (page points to window
// pixels through the window's geometry and the page transform), input through XTest (xdotool),
// screenshots of the X screen (imagemagick's import), and waits on the game's log lines.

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
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace qv::test {

// Runs a command, returns its standard output ("" when it failed).
inline std::string run_command(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  if (pclose(p) != 0) return "";
  return out;
}

inline bool have_tool(const char* tool) {
  return !run_command(std::string("command -v ") + tool + " 2>/dev/null").empty();
}

// A fresh data folder for one walk, removed at the end.
struct WalkFolder {
  explicit WalkFolder(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::filesystem::create_directories(path);
  }
  ~WalkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

struct ProgramWalk {
  pid_t pid = -1;
  int out = -1;
  std::string text;  // everything the program wrote so far
  std::string window;
  WindowGeometry geometry;
  float scale = 1, off_x = 0, off_y = 0;
  std::string shots;  // folder of the screenshots
  int shot_index = 0;

  ProgramWalk(const std::string& shot_folder, const std::filesystem::path& data) {
    const char* out_root = std::getenv("QV_RENDER_OUT");
    shots = std::string(out_root ? out_root : "render_out") + "/" + shot_folder;
    std::filesystem::create_directories(shots);
    setenv("QUORVALE_USER_DIR", data.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ~ProgramWalk() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (out >= 0) close(out);
  }
  ProgramWalk(const ProgramWalk&) = delete;
  ProgramWalk& operator=(const ProgramWalk&) = delete;

  // Starts the program with its standard output and error read back here.
  bool start(const char* program) {
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    const int rc = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out = fds[0];
    text.clear();
    window.clear();
    return rc == 0;
  }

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
  // Reads what arrives for a while (an overlay's build, a hover's tooltip delay).
  void settle(int ms = 900) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) read_some(50);
  }

  // Does `act`, then waits for the next "screen: <screen>" line and, when the change turns the
  // page, for the turn's end; then a few frames for the page to be drawn.
  bool go(const std::string& screen, const std::function<void()>& act, bool turns = true) {
    const size_t shown = count("screen: " + screen + "\n");
    const size_t turned = count("page turn finished: " + screen + "\n");
    act();
    if (!wait_for("screen: " + screen + "\n", shown + 1)) return false;
    if (turns && !wait_for("page turn finished: " + screen + "\n", turned + 1, 10)) return false;
    settle(250);
    return true;
  }

  // Reveals the opening comic's skip button with a click on the page, shoots it, and presses it.
  // On a loaded machine the first click can land before the page takes input, so this reveals and
  // presses again until the hub opens; a click on the page only ever reveals, it never turns it.
  bool skip_opening_comic(const std::string& revealed_shot) {
    const size_t shown = count("screen: game_hub\n");
    const size_t turned = count("page turn finished: game_hub\n");
    for (int attempt = 0; attempt < 5; ++attempt) {
      click(400, 300);
      settle(400);
      if (attempt == 0) shot(revealed_shot);
      click(1110, 630);  // 跳过序章
      if (!wait_for("screen: game_hub\n", shown + 1, 5)) continue;
      if (!wait_for("page turn finished: game_hub\n", turned + 1, 10)) return false;
      settle(250);
      return true;
    }
    return false;
  }

  WindowGeometry read_geometry() const {
    WindowGeometry g;
    std::istringstream geo(run_command("xdotool getwindowgeometry --shell " + window));
    for (std::string line; std::getline(geo, line);) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      if (key == "X") g.x = value;
      if (key == "Y") g.y = value;
      if (key == "WIDTH") g.width = value;
      if (key == "HEIGHT") g.height = value;
    }
    return g;
  }
  // Finds the game's window and its page transform (the 1280x720 page fitted and centred).
  bool find_window() {
    for (int i = 0; i < 100 && window.empty(); ++i) {
      std::istringstream ids(
          run_command("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
      ids >> window;
      if (window.empty()) settle(100);
    }
    if (window.empty()) return false;
    return map_window();
  }
  // Reads the window's geometry again (after a resize).
  bool map_window() {
    geometry = read_geometry();
    if (geometry.width <= 0 || geometry.height <= 0) return false;
    const float w = static_cast<float>(geometry.width), h = static_cast<float>(geometry.height);
    scale = std::min(w / 1280.0f, h / 720.0f);
    off_x = (w - 1280 * scale) / 2;
    off_y = (h - 720 * scale) / 2;
    run_command("xdotool windowfocus --sync " + window + " 2>/dev/null");
    return true;
  }
  // A page point (1280x720) in window coordinates.
  std::string at(float x, float y) const {
    return std::to_string(int(off_x + x * scale)) + " " + std::to_string(int(off_y + y * scale));
  }
  void move(float x, float y) { run_command("xdotool mousemove --window " + window + " " + at(x, y)); }
  void click(float x, float y) {
    move(x, y);
    settle(120);
    run_command("xdotool click 1");
  }
  void key(const char* name) { run_command(std::string("xdotool key ") + name); }
  void shot(const std::string& name) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d_", ++shot_index);
    const std::string file = shots + "/" + prefix + name + ".png";
    run_command("import -window root " + file);
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
  // Sends the close (SIGTERM, the path a window close takes) and returns the exit code.
  int close_window() {
    kill(pid, SIGTERM);
    return finish();
  }
  int finish() {
    if (out >= 0) {
      while (read_some(30000)) {
      }
      close(out);
      out = -1;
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

}  // namespace qv::test

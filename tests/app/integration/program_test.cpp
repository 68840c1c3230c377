// The game program itself, started as a player starts it: headless and in a window of its own X
// server, closed the way a window close arrives (SIGTERM becomes the window's quit event). In the
// sanitizer build the leak checker runs at the child's exit, so "exits 0" also means "frees
// everything it owns" there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/own_x_server.h"

extern char** environ;

namespace qv {
namespace {

using test::OwnXServer;

[[maybe_unused]] auto* const kXServer = ::testing::AddGlobalTestEnvironment(new OwnXServer("1280x720x24"));

struct Child {
  pid_t pid = -1;
  int out = -1;  // stdout and stderr together
  std::string text;

  // Reads what the child wrote until `wanted` shows up or the time is over.
  bool wait_for(const std::string& wanted, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (text.find(wanted) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) return false;
    }
    return true;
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

  // The exit code, or -signal when a signal ended it; the rest of the output is read first. A
  // child that never started answers -1; one still running after a minute is killed (-SIGKILL).
  int finish() {
    if (out >= 0) {
      while (read_some(30000)) {
      }
      close(out);
      out = -1;
    }
    if (pid <= 0) return -1;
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

// A profile folder of the test's own, so a run never touches the player's saves.
struct ScratchHome {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quorvale_program_test_" + std::to_string(getpid()));
  ScratchHome() {
    std::filesystem::create_directories(dir);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
  }
  ~ScratchHome() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

Child start(const std::vector<std::string>& args) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "opengl", 0);
  std::vector<std::string> all{QV_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  Child c;
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe for the program's output";
    return c;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  const int rc = posix_spawn(&c.pid, QV_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << QV_PROGRAM;
    c.pid = -1;
    close(fds[0]);
    return c;
  }
  c.out = fds[0];
  return c;
}

TEST(Program, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {{"--headless", "--frames", "5"}, 0, "screen: main_menu"},
      {{"--version"}, 0, "The Quorvale"},
      {{"--help"}, 0, "--headless"},
      {{"--frames", "many"}, 2, "--headless"},  // usage after the error
      {{"--no-such-flag"}, 2, "--headless"},
      {{"--headless", "--online", "offline", "--frames", "30"}, 0, "Steam is not running."},
      {{"--headless", "--frames", "5", "+connect_lobby=123"}, 0, "screen: main_menu"},
      {{"--headless", "--online", "lan:nowhere"}, 2, "--online"},
  };
  ScratchHome home;
  for (const Case& k : cases) {
    Child c = start(k.args);
    const int code = c.finish();
    std::string line;
    for (const std::string& a : k.args) line += a + " ";
    EXPECT_EQ(code, k.code) << line << "\n" << c.text;
    EXPECT_NE(c.text.find(k.says), std::string::npos) << line << "\n" << c.text;
  }
}

TEST(Program, BuildDefaultsStartNoPlatform) {
  ScratchHome home;
  Child c = start({"--headless", "--frames", "5"});
  EXPECT_EQ(c.finish(), 0) << c.text;
  EXPECT_EQ(c.text.find("Steam"), std::string::npos) << c.text;
}

TEST(Program, InAWindowShowsTheSplashThenTheMainPageAndClosesCleanly) {
  if (!OwnXServer::available()) GTEST_SKIP() << "no X server (Xvfb not installed?)";
  ScratchHome home;
  Child c = start({});
  ASSERT_TRUE(c.wait_for("screen: main_menu", std::chrono::seconds(60))) << c.text;
  EXPECT_NE(c.text.find("screen: studio_splash"), std::string::npos) << c.text;
  EXPECT_LT(c.text.find("screen: studio_splash"), c.text.find("screen: main_menu"));
  kill(c.pid, SIGTERM);
  const int code = c.finish();
  EXPECT_EQ(code, 0) << c.text;
  EXPECT_NE(c.text.find("Stopped after"), std::string::npos) << c.text;
  EXPECT_EQ(c.text.find("LeakSanitizer"), std::string::npos) << c.text;
}

}  // namespace
}  // namespace qv
